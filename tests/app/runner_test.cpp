/*
 * Tests the program from its command line inwards. The first two parts call the option parser and
 * the touch script parser directly and compare their results or error texts. The rest starts the
 * built program as a child process in a temporary folder, then judges it by its exit status, its
 * stderr and the files it leaves: event log, recording, screenshot and store. Those runs rely on
 * game time, which in a headless run advances by fixed frames regardless of the clock. The last
 * part uses this to show that a recording, replayed with the same seed and options, gives the same
 * events.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/script.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::RawTouchKind;

// --- Options ----------------------------------------------------------------------------------

struct GoodCase {
  std::vector<std::string> args;
  // A function per row lets a case look at just the fields its arguments concern.
  std::function<void(const Options&)> check;
};

TEST(Options, GoodCommandLines) {
  const GoodCase cases[] = {
      {{},
       [](const Options& o) {
         EXPECT_FALSE(o.headless);
         // A width of 0 is how the options say that no size was given.
         EXPECT_EQ(o.width, 0);
       }},
      {{"--headless", "--size", "640x480"},
       [](const Options& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.width, 640);
         EXPECT_EQ(o.height, 480);
       }},
      {{"--size=800x600", "--frames=5"},
       [](const Options& o) {
         // The form with an equals sign must give the same result as name and value in two
         // arguments.
         EXPECT_EQ(o.width, 800);
         EXPECT_EQ(o.frames, 5);
       }},
      {{"--seconds", "2.5", "--seed", "18446744073709551615"},
       [](const Options& o) {
         EXPECT_DOUBLE_EQ(o.seconds, 2.5);
         // This is 2^64 - 1, the largest seed that fits. The table of bad lines holds the number
         // one above it.
         EXPECT_EQ(o.seed, 18446744073709551615ull);
       }},
      {{"--headless", "--seconds", "2", "--screenshot", "out.png", "--at", "2"},
       [](const Options& o) {
         EXPECT_EQ(o.screenshot, "out.png");
         // A screenshot exactly at the end of the run is still allowed: 2 of 2 seconds passes,
         // while 1.5 of 1 is refused below.
         EXPECT_DOUBLE_EQ(o.screenshotAt, 2);
       }},
      {{"--assets", "a", "--assets", "b", "--user-dir", "u", "--script", "s", "--record", "r",
        "--events", "e", "--fullscreen"},
       [](const Options& o) {
         // --assets may be repeated and keeps its order, where a repeated --seed or --lang is an
         // error.
         EXPECT_EQ(o.assetDirs, (std::vector<std::string>{"a", "b"}));
         EXPECT_EQ(o.userDir, "u");
         EXPECT_EQ(o.script, "s");
         EXPECT_EQ(o.record, "r");
         EXPECT_EQ(o.events, "e");
         EXPECT_TRUE(o.fullscreen);
       }},
      {{"-h"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
      {{"--scene", "TestScene"}, [](const Options& o) { EXPECT_EQ(o.scene, "TestScene"); }},
      // The minigame test scene: --world and --set say what it is built with.
      {{"--minigame", "Boxes", "--set", "letters", "--airborne", "--world", "Jungle"},
       [](const Options& o) {
         EXPECT_EQ(o.minigame, "Boxes");
         EXPECT_EQ(o.set, "letters");
         EXPECT_EQ(o.world, "Jungle");
         EXPECT_TRUE(o.airborne);
         // The parser leaves the scene empty here and does not fill in the test scene's name
         // itself.
         EXPECT_EQ(o.scene, "");
       }},
      {{"--scene", "MinigameTest", "--minigame", "dinoeggs", "--set", "Dino"},
       [](const Options& o) {
         EXPECT_EQ(o.scene, "MinigameTest");
         EXPECT_EQ(o.set, "Dino");
         EXPECT_FALSE(o.airborne);
       }},
      {{"--minigame", "CrackEggs", "--world", "Dino", "--autoplay", "--seed", "3"},
       [](const Options& o) {
         EXPECT_TRUE(o.autoplay);
         // --world and --autoplay exclude each other in a plain run, but go together when a
         // minigame is named.
         EXPECT_EQ(o.world, "Dino");
       }},
      // The desktop entry passes the link it was opened with.
      {{"--kiosk", "popride://ride?f=s&t=7"},
       [](const Options& o) {
         EXPECT_TRUE(o.kiosk);
         EXPECT_EQ(o.link, "popride://ride?f=s&t=7");
       }},
      {{}, [](const Options& o) { EXPECT_FALSE(o.kiosk); }},
  };
  for (const auto& c : cases) {
    ParseResult r = ParseOptions(c.args);
    // Stops at the first line that fails to parse, since checking the fields of a refused command
    // line would only add noise.
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(c.args) << ": " << r.error;
    c.check(r.options);
  }
}

// Each row pairs a command line with a fragment its error must contain, so the full wording stays
// free to change. Some rows sit right at a limit: 18446744073709551616 is 2^64, one more than a
// seed can hold, and 30 frames at 60 a second last 0.5 s, so a screenshot at 0.6 s comes too late.
// Others check combinations in which each option would be valid alone.
TEST(Options, BadCommandLinesNameTheProblem) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"stray"}, "unexpected argument"},
      {{"--size"}, "--size needs WxH"},
      {{"--size", "640"}, "WIDTHxHEIGHT"},
      {{"--size", "640x"}, "WIDTHxHEIGHT"},
      {{"--size", "8x8"}, "from 16 to"},
      {{"--size", "-640x480"}, "WIDTHxHEIGHT"},
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "1.5"}, "--frames"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seed", "0"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "12abc"}, "--seed"},
      {{"--at", "-0.5", "--screenshot", "x.png"}, "--at"},
      {{"--frames", "3", "--seconds", "1"}, "not both"},
      {{"--screenshot", "x.png"}, "needs --at"},
      {{"--at", "1"}, "needs --screenshot"},
      {{"--seconds", "1", "--screenshot", "x.png", "--at", "1.5"}, "after the end"},
      {{"--frames", "30", "--screenshot", "x.png", "--at", "0.6"}, "after the end"},
      {{"--headless", "--fullscreen"}, "--fullscreen"},
      {{"--seed", "1", "--seed", "2"}, "given twice"},
      {{"--headless=yes"}, "takes no value"},
      {{"--script", "t.txt", "--record", "t.txt"}, "overwrite"},
      {{"--user-dir="}, "must not be empty"},
      {{"--scene", "../scenes/Main"}, "--scene wants"},
      {{"--scene", ""}, "--scene wants"},
      {{"--scene", "TestScene", "--world", "Safari"}, "not both"},
      {{"--set", "letters"}, "--set needs --world"},
      {{"--preview"}, "--preview needs --world"},
      {{"--world", "Safari", "--preview", "--set", "letters"}, "not both"},
      {{"--world", "Safari", "--set", "../letters"}, "--set wants"},
      {{"--world", "Safari", "--set", "nosuchset"}, "--set wants one of letters, numbers"},
      {{"--world", "Safari", "--set", "Jungle"}, "--set wants one of letters"},
      {{"--autoplay", "--play-set", "nosuchset"}, "--play-set wants one of letters"},
      {{"--world", "Safari", "--autoplay"}, "not both"},
      {{"--play-world", "Safari"}, "need --autoplay"},
      {{"--autoplay", "--play-world", "Mars"}, "--play-world wants"},
      {{"--autoplay", "--play-rides", "0"}, "--play-rides"},
      {{"--autoplay", "--play-exit", "lobby"}, "--play-exit wants"},
      {{"--autoplay", "--play-exit", "ride", "--play-no-exit"}, "not both"},
      {{"--minigame", "Nope"}, "--minigame wants one of Sizes, ColorsSize"},
      {{"--minigame", "sizes"}, "--minigame wants one of"},
      {{"--minigame", "../minigames/Sizes"}, "--minigame wants one of"},
      {{"--minigame", ""}, "--minigame wants one of"},
      {{"--minigame", "Sizes", "--minigame", "Boxes"}, "given twice"},
      {{"--minigame", "Sizes", "--set", "alphabet"}, "--set with --minigame wants one of letters"},
      {{"--minigame", "Sizes", "--set", "../letters"}, "--set wants"},
      {{"--minigame", "Sizes", "--world", "Classic"}, "--world with --minigame wants"},
      {{"--minigame", "Sizes", "--world", "Mars"}, "--world wants"},
      {{"--minigame", "Sizes", "--world", "Jungle", "--preview"}, "not both"},
      {{"--airborne"}, "--airborne needs --minigame"},
      {{"--lang", "xx"}, "--lang wants one of en, sp, pt, fr, de, ru"},
      {{"--lang", "../local_en"}, "--lang wants"},
      {{"--lang", "EN"}, "--lang wants"},
      {{"--lang", "en", "--lang", "ru"}, "given twice"},
      {{"--scene", "MinigameTest", "--airborne"}, "--airborne needs --minigame"},
      {{"--scene", "MinigameTest", "--set", "letters"}, "--set needs --world"},
      {{"popride://a", "popride://b"}, "only one popride: link"},
      {{"popride://a\x01b"}, "outside ASCII"},
      {{"popride://caf\xc3\xa9"}, "outside ASCII"},
      {{"popride://a b"}, "a space"},
      {{"popride://" + std::string(2100, 'a')}, "longer than 2048"},
      {{"http://example.org"}, "unexpected argument"},
      {{"--kiosk", "--kiosk"}, "given twice"},
  };
  for (const auto& [args, message] : cases) {
    ParseResult r = ParseOptions(args);
    EXPECT_FALSE(r.ok()) << ::testing::PrintToString(args);
    // Searches for the fragment anywhere in the error, and prints the whole error if it is not
    // there.
    EXPECT_NE(r.error.find(message), std::string::npos)
        << ::testing::PrintToString(args) << " gave: " << r.error;
  }
}

TEST(Options, UsageListsEveryOptionAndTheScriptFormat) {
  std::string u = Usage("popride");
  // Walks the parser's own table, so an option added there without appearing in the usage text
  // fails here.
  for (const auto& spec : OptionTable())
    EXPECT_NE(u.find(spec.name), std::string::npos) << spec.name;
  EXPECT_NE(u.find("<time> <action> <finger> <fx> <fy>"), std::string::npos);
}

// --- Touch scripts ----------------------------------------------------------------------------

TEST(Script, ParsesLinesCommentsAndTaps) {
  // The input mixes what the parser has to put up with: comments, an empty line, a Windows line
  // ending and a last line without a newline. Finger 31 is the highest accepted, as 32 is refused
  // in the next test.
  Script s = ParseScript(
      "# a comment line\n"
      "\n"
      "0.5 down 1 0.25 0.75   # trailing comment\n"
      "0.5 tap 0 0 1\n"
      "0.51 move 1 0.3 0.7\r\n"
      "1 up 1 1 0\n"
      "2 cancel 31 0.5 0.5",
      "t.txt");
  // The streamed message is evaluated only on failure, so errors[0] is not read from an empty
  // list.
  ASSERT_TRUE(s.ok()) << s.errors[0];
  // The single tap line becomes two touches. Its lift belongs after the move at 0.51 although the
  // tap was written before it, so the parser has to sort by time and not just append.
  const std::vector<ScriptTouch> expected = {
      {0.5, RawTouchKind::Down, 1, 0.25f, 0.75f},
      {0.5, RawTouchKind::Down, 0, 0.0f, 1.0f},
      {0.51, RawTouchKind::Move, 1, 0.3f, 0.7f},
      {0.5 + kTapSeconds, RawTouchKind::Up, 0, 0.0f, 1.0f},  // the tap's lift, in time order
      {1, RawTouchKind::Up, 1, 1.0f, 0.0f},
      {2, RawTouchKind::Cancel, 31, 0.5f, 0.5f},
  };
  EXPECT_EQ(s.touches, expected);
}

// Each row gives a script, the start of the expected message and a word from it. Comments and
// blank lines count towards the line number, which is why the bad line after "# c" and an empty
// line is reported as t:3. Times may not run backwards, neither between touches nor between frame
// lines, and a script that uses frame lines has to begin with one.
TEST(Script, BadLinesAreReportedWithTheirNumbers) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"0 tap 0 0.5\n", "t:1:", "fields"},
      {"# c\n\nx tap 0 0.5 0.5\n", "t:3:", "time"},
      {"-1 tap 0 0.5 0.5\n", "t:1:", "time"},
      {"0 poke 0 0.5 0.5\n", "t:1:", "unknown action 'poke'"},
      {"0 tap 32 0.5 0.5\n", "t:1:", "finger"},
      {"0 tap -1 0.5 0.5\n", "t:1:", "finger"},
      {"0 tap 0 1.5 0.5\n", "t:1:", "fx"},
      {"0 tap 0 0.5 -0.1\n", "t:1:", "fy"},
      {"0 tap 0 0.5 0.5x\n", "t:1:", "fy"},
      {"2 tap 0 0.5 0.5\n1 tap 0 0.5 0.5\n", "t:2:", "backwards"},
      {"0.1 frame\n", "t:1:", "fields"},
      {"0.1 frame 0.1 2 3\n", "t:1:", "fields"},
      {"0.1 frame -0.01\n", "t:1:", "length"},
      {"0.1 frame 1.5\n", "t:1:", "length"},
      {"0.1 frame nan\n", "t:1:", "length"},
      {"0.1 frame 0.1 0\n", "t:1:", "count"},
      {"0.1 frame 0.1 1.5\n", "t:1:", "count"},
      {"0.1 frame 0.1 100000001\n", "t:1:", "count"},
      {"0.2 frame 0.1\n0.1 frame 0.1\n", "t:2:", "backwards"},
      {"0 tap 0 0.5 0.5\n0.1 frame 0.1\n", "t:2:", "starts with one"},
  };
  for (const auto& [text, where, what] : cases) {
    Script s = ParseScript(text, "t");
    // Exactly one error, so a bad line must not set off further complaints about the same text.
    ASSERT_EQ(s.errors.size(), 1u) << text;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(s.errors[0].rfind(where, 0), 0u) << s.errors[0];
    EXPECT_NE(s.errors[0].find(what), std::string::npos) << s.errors[0];
  }
  // Every bad line is reported, not just the first.
  Script s = ParseScript("0 tap 0 0.5 0.5\nbad\n1 tap 0 0.5 0.5\nworse\n", "t");
  // The good line between the two bad ones adds no error, and the parser picks up again after a
  // failure.
  ASSERT_EQ(s.errors.size(), 2u);
  EXPECT_EQ(s.errors[0].rfind("t:2:", 0), 0u);
  EXPECT_EQ(s.errors[1].rfind("t:4:", 0), 0u);
}

// Frame lines give the frames' lengths; each touch reaches the last frame counted before it, and
// a tap's lift the frame after, whatever the times say.
TEST(Script, FrameLinesGiveTheFramesAndTheTouchesTheirFrame) {
  // Frames are numbered from 0. The first line gives frame 0 and the second frames 1 and 2, so the
  // down and the tap that follow belong to frame 2. The tap's lift goes to frame 3, and the up
  // comes after the fourth frame was counted, so it is on frame 3 too.
  Script s = ParseScript(
      "0.0167 frame 0.0166666675\n"
      "0.0500 frame 0.0166666675 2   # frames 1 and 2\n"
      "0.0500 down 1 0.2 0.3\n"
      "0.0500 tap 0 0.5 0.5\n"
      "0.1500 frame 0.1\n"
      "0.1500 up 1 0.2 0.3\n",
      "t");
  ASSERT_TRUE(s.ok()) << s.errors[0];
  EXPECT_TRUE(s.HasFrames());
  // The count adds up the repeats: 1 + 2 + 1 = 4, though there are three frame lines.
  EXPECT_EQ(s.frameCount, 4);
  // The text 0.0166666675 has to read back as exactly the float 1 / 60.f, because the comparison
  // is exact.
  EXPECT_EQ(s.frames, (std::vector<ScriptFrames>{{1 / 60.f, 1}, {1 / 60.f, 2}, {0.1f, 1}}));
  std::vector<std::pair<RawTouchKind, int64_t>> got;
  for (const ScriptTouch& t : s.touches) got.push_back({t.kind, t.frame});
  EXPECT_EQ(got, (std::vector<std::pair<RawTouchKind, int64_t>>{
                     {RawTouchKind::Down, 2},
                     {RawTouchKind::Down, 2},
                     {RawTouchKind::Up, 3},  // the tap's lift, one frame on
                     {RawTouchKind::Up, 3}}));
  // A plain script (a recording from before frame lines) keeps its touches on their times.
  EXPECT_EQ(ParseScript("0.5 tap 0 0.5 0.5\n", "t").touches[0].frame, -1);
  // HasFrames is what tells the two kinds of script apart: without frame lines a touch has frame
  // -1 and is placed by its time.
  EXPECT_FALSE(ParseScript("0.5 tap 0 0.5 0.5\n", "t").HasFrames());
}

TEST(Script, FormattedFramesReadBackToTheSameLengths) {
  // The lengths include zero, a very small one and one with no short decimal form, since a fixed
  // number of decimals would lose digits in some of them.
  for (float length : {1 / 60.f, 0.0171234567f, 0.1f, 0.0f, 1e-7f}) {
    for (int64_t count : {int64_t(1), int64_t(360000)}) {
      const ScriptFrames f{length, count};
      Script s = ParseScript(FormatFrames(12.5, f), "t");
      ASSERT_TRUE(s.ok()) << FormatFrames(12.5, f);
      // Compared without tolerance. A length that came back slightly different would let game time
      // in a replay drift away from the recorded run.
      EXPECT_EQ(s.frames, std::vector<ScriptFrames>{f}) << FormatFrames(12.5, f);
    }
  }
}

TEST(Script, FormattedTouchesParseBackToThemselves) {
  // 0.125 and 0.875 are exact in binary, so the positions lose nothing however they are printed.
  // The time has few decimals, and it must return as the same double.
  const ScriptTouch t{1.2345, RawTouchKind::Move, 3, 0.125f, 0.875f};
  Script s = ParseScript(FormatTouch(t), "t");
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0], t);
}

// --- The binary ------------------------------------------------------------------------------

struct Binary : ::testing::Test {
  fs::path dir;
  // mkdtemp writes the real name over the X's in the string, so the pattern must be a modifiable
  // buffer and holds the folder's path afterwards.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "popride-runner-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  // Takes the logs, screenshots and stores of the test with it, so a failure has to print what it
  // needs before this runs.
  void TearDown() override { fs::remove_all(dir); }

  // Runs popride with the arguments; returns its exit status, stderr in *err.
  int Run(const std::string& args, std::string* err = nullptr, const std::string& env = "") {
    // The output files have fixed names and are overwritten by each run, so read them before
    // starting the next.
    fs::path errFile = dir / "stderr.txt";
    // The environment text stands in front of the command, where the shell takes it as assignments
    // for that command alone. The arguments are passed to the shell unquoted, so paths in them
    // have to be quoted by the caller, which is what P is for.
    std::string cmd = env + " '" + POPRIDE_BINARY + "' " + args + " >'" +
                      (dir / "stdout.txt").string() + "' 2>'" + errFile.string() + "'";
    int rc = std::system(cmd.c_str());
    if (err) *err = Read(errFile);
    // Anything but a normal exit gives -1, which cannot be mistaken for a real exit status from 0
    // to 255.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // A file that does not exist reads as an empty string. The signal test relies on this when it
  // polls for an event log the child has not created yet.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Quoted for the shell. Code in the test itself opens the same file as dir / name, without
  // quotes.
  std::string P(const char* name) { return "'" + (dir / name).string() + "'"; }
};

// Status 2 stands for input that was refused, so these runs must stop before playing anything.
TEST_F(Binary, BadOptionsAndBadScriptsExitWithStatus2) {
  std::string err;
  EXPECT_EQ(Run("--headless --frames 0", &err), 2);
  EXPECT_NE(err.find("--frames"), std::string::npos) << err;
  EXPECT_NE(err.find("usage:"), std::string::npos) << err;

  // The temporary stream is closed at the end of the statement, so the script is complete on disk
  // before the program starts. Its second line has fx = 2, outside the range 0 to 1.
  std::ofstream(dir / "bad.txt") << "0 tap 0 0.5 0.5\n0.5 tap 0 2 0.5\n";
  EXPECT_EQ(Run("--headless --frames 1 --script " + P("bad.txt"), &err), 2);
  // The message names the file as well as the line, so a user can go straight to the bad entry.
  EXPECT_NE(err.find("bad.txt:2:"), std::string::npos) << err;

  EXPECT_EQ(Run("--headless --frames 1 --script " + P("missing.txt"), &err), 2);
  EXPECT_EQ(Run("--headless --frames 1 --assets " + P("nowhere"), &err), 2);

  // A folder is no script (it used to run as an empty one).
  fs::create_directory(dir / "folder");
  EXPECT_EQ(Run("--headless --frames 1 --script " + P("folder"), &err), 2);
  EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
  // An unknown set is refused before anything opens, not seconds into the run.
  EXPECT_EQ(Run("--headless --world Safari --set nosuchset --events " + P("none.jsonl"), &err), 2);
  EXPECT_NE(err.find("--set wants one of"), std::string::npos) << err;
  // A missing event file is the proof that the refusal came before any output was opened.
  EXPECT_FALSE(fs::exists(dir / "none.jsonl"));
}

// Decodes a PNG and counts its distinct colours.
int DistinctColours(const fs::path& png, int* w = nullptr, int* h = nullptr) {
  // A file that cannot be decoded gives -1, which also fails the callers' check for more than 10
  // colours.
  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  if (!loaded) return -1;
  // Converting to four bytes per pixel lets the loop below read a pixel as one 32-bit number,
  // whatever format the PNG was loaded in.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return -1;
  std::set<uint32_t> colours;
  for (int y = 0; y < s->h; ++y) {
    // Rows are found through pitch, which is in bytes and may be larger than four times the width
    // because of padding.
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) colours.insert(row[x]);
  }
  if (w) *w = s->w;
  if (h) *h = s->h;
  SDL_FreeSurface(s);
  return int(colours.size());
}

// Expects one JSON object per line, and a line that is not valid JSON throws and so fails the
// test. A missing file gives an empty list, so callers check for that before they use front or
// back.
std::vector<nlohmann::json> ReadEvents(const fs::path& p) {
  std::vector<nlohmann::json> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST_F(Binary, HeadlessRunRendersTheTestSceneToPng) {
  std::string err;
  ASSERT_EQ(Run("--headless --scene TestScene --size 640x480 --seconds 2 --screenshot " +
                    P("out.png") + " --at 1 --events " + P("events.jsonl"),
                &err),
            0)
      << err;
  int w = 0, h = 0;
  // A blank picture would have a single colour, so more than 10 shows that the scene was really
  // drawn.
  EXPECT_GT(DistinctColours(dir / "out.png", &w, &h), 10);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);

  auto events = ReadEvents(dir / "events.jsonl");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["type"], "run_start");
  EXPECT_EQ(events.back()["type"], "run_end");
  // Two seconds at 60 frames a second make 120 frames.
  EXPECT_EQ(events.back()["frames"], 120);
  bool shot = false;
  for (auto& e : events) {
    if (e["type"] == "screenshot") {
      shot = true;
      // The tolerance of 1 ms is far smaller than a frame of about 16.7 ms, so a screenshot one
      // frame early or late fails.
      EXPECT_NEAR(e["t"].get<double>(), 1.0, 1e-3);
    }
    if (e["type"] == "log") {
      EXPECT_NE(e["level"], "error") << e.dump();
    }
  }
  // The check on the time sits inside the loop and would be passed over if no screenshot event
  // existed.
  EXPECT_TRUE(shot);
}

TEST_F(Binary, ReplayingARecordingReproducesTheRun) {
  // The script mixes two taps and a drag with a move by a finger that is not down. That stray move
  // has to be missing from the recording, so the replay starts from a cleaned script.
  std::ofstream(dir / "touches.txt") << "0.1 tap 0 0.5 0.5\n"
                                        "0.2 move 2 0.5 0.5\n"  // never down: dropped
                                        "0.3 down 1 0.2 0.8\n"
                                        "0.35 move 1 0.4 0.6\n"
                                        "0.5 up 1 0.4 0.6\n"
                                        "0.7 tap 0 0.9 0.1\n";
  std::string err;
  ASSERT_EQ(Run("--headless --scene TestScene --seed 7 --frames 60 --script " + P("touches.txt") +
                    " --record " + P("rec.txt") + " --events " + P("a.jsonl"),
                &err),
            0)
      << err;
  // Same seed, scene and frame count as the first run, with the recording in place of the original
  // script.
  ASSERT_EQ(Run("--headless --scene TestScene --seed 7 --frames 60 --script " + P("rec.txt") +
                    " --events " + P("b.jsonl"),
                &err),
            0)
      << err;
  std::string a = Read(dir / "a.jsonl"), b = Read(dir / "b.jsonl");
  // The logs are compared as text, times and random picks included, so both runs must log no path
  // or clock time that differs.
  EXPECT_EQ(a, b);
  // The recording holds the taps as their down and up, and only touches that make sense.
  Script rec = LoadScript((dir / "rec.txt").string());
  ASSERT_TRUE(rec.ok());
  // Two taps give 2 x 2 touches and the drag gives down, move and up: 4 + 3 = 7.
  EXPECT_EQ(rec.touches.size(), 7u);
  int touchEvents = 0, sceneSaw = 0;
  for (auto& e : ReadEvents(dir / "a.jsonl")) {
    // The comparison adds 1 when it is true and 0 otherwise.
    touchEvents += e["type"] == "touch";
    sceneSaw += e["type"] == "test_touch";  // the test scene's answer, with a random pick
  }
  EXPECT_EQ(touchEvents, 7);
  // Three fingers go down in the script, the two taps and the drag, and the scene answers three
  // times.
  EXPECT_EQ(sceneSaw, 3);
}

// The game itself: the splash, then the lobby, and one launch more in the store per run.
TEST_F(Binary, TheGameShowsTheSplashThenTheLobbyAndCountsEachLaunch) {
  // Both passes share one user folder, so the second must find the count left by the first. The
  // event logs have names of their own.
  for (int run = 1; run <= 2; ++run) {
    std::string err;
    const std::string log = "game" + std::to_string(run) + ".jsonl";
    ASSERT_EQ(
        Run("--headless --seconds 6 --user-dir " + P("user") + " --events " + P(log.c_str()), &err),
        0)
        << err;
    std::vector<std::string> shown;
    // Stays -1 if no app_params event turns up, which cannot equal the run number.
    int sessions = -1;
    for (auto& e : ReadEvents(dir / log)) {
      if (e["type"] == "scene" && e["shown"] == true) shown.push_back(e["scene"]);
      if (e["type"] == "app_params") sessions = e["sessionCount"];
      if (e["type"] == "log") {
        EXPECT_NE(e["level"], "error") << e.dump();
      }
    }
    // The whole list is compared, so an extra scene or the same scene shown twice also fails.
    EXPECT_EQ(shown, (std::vector<std::string>{"SPLASH", "LOBBY"}));
    EXPECT_EQ(sessions, run);
  }
}

// `--minigame` opens the test scene straight into that minigame, with the world and the set
// asked for; a bad id is refused before anything opens.
TEST_F(Binary, MinigameOpensTheTestSceneStraightIntoIt) {
  std::string err;
  ASSERT_EQ(Run("--headless --seed 4 --minigame Sizes --set numbers --world Air --seconds 3 "
                "--events " +
                    P("events.jsonl"),
                &err),
            0)
      << err;
  int played = 0;
  for (auto& e : ReadEvents(dir / "events.jsonl")) {
    if (e["type"] == "minigame_preview_play") {
      ++played;
      EXPECT_EQ(e["minigame"], "Sizes");
      EXPECT_EQ(e["set"], "numbers");
      EXPECT_EQ(e["world"], "Air");
      // --airborne is not on the command line, so the value has to come from the chosen world.
      EXPECT_EQ(e["airborne"], true) << "the world's flag";
    }
    // The minigame is to be opened by itself, without a ride around it.
    EXPECT_NE(e["type"], "ride_start");
    if (e["type"] == "log") {
      EXPECT_NE(e["level"], "error") << e.dump();
    }
  }
  EXPECT_EQ(played, 1);

  // The id is matched against a list and not used as a path, so a name that would lead to a valid
  // minigame through ".." is refused too.
  EXPECT_EQ(Run("--headless --frames 1 --minigame Boxes/../Sizes", &err), 2);
  EXPECT_NE(err.find("--minigame wants one of"), std::string::npos) << err;
  EXPECT_EQ(Run("--headless --frames 1 --minigame Sizes --set everything", &err), 2);
  EXPECT_NE(err.find("--set with --minigame"), std::string::npos) << err;
  EXPECT_EQ(Run("--help", &err), 0);
  // Help is a success and goes to stdout, while the usage text after a bad option is looked for in
  // stderr.
  EXPECT_NE(Read(dir / "stdout.txt").find("--minigame ID"), std::string::npos);
}

// The window path of the runner, over SDL's dummy video driver (no display needed).
// A world and a set on the command line go straight into that ride, past the map and the
// selection, and it plays as if chosen there.
TEST_F(Binary, WorldAndSetStartThatRide) {
  std::string err;
  // Twenty seconds of game time leave room for the start-up scenes before the ride begins.
  ASSERT_EQ(Run("--headless --seed 2 --world Classic --set colors --seconds 20 --events " +
                    P("events.jsonl"),
                &err),
            0)
      << err;
  int rides = 0;
  for (auto& e : ReadEvents(dir / "events.jsonl")) {
    if (e["type"] == "ride_start") {
      ++rides;
      EXPECT_EQ(e["world"], "Classic");
      EXPECT_EQ(e["set"], "colors");
    }
    if (e["type"] == "log") {
      EXPECT_NE(e["level"], "error") << e.dump();
    }
  }
  // Exactly one ride: none would mean the options were ignored, two that the request was carried
  // out again.
  EXPECT_EQ(rides, 1);
}

// What the store says while it loads (a bad file moved aside) reaches the event log too.
TEST_F(Binary, TheStoresStartUpMessagesReachTheEventLog) {
  fs::create_directory(dir / "user");
  // Deliberately broken JSON, which the store has to survive: the run is still expected to exit
  // with 0.
  std::ofstream(dir / "user" / "prefs.json") << "{ not json";
  std::string err;
  ASSERT_EQ(
      Run("--headless --frames 2 --user-dir " + P("user") + " --events " + P("events.jsonl"), &err),
      0)
      << err;
  auto events = ReadEvents(dir / "events.jsonl");
  ASSERT_FALSE(events.empty());
  // The store speaks while it loads, yet run_start must still be the first line, so its messages
  // have to come after that event.
  EXPECT_EQ(events.front()["type"], "run_start");
  int movedAside = 0;
  for (auto& e : events)
    if (e["type"] == "log" && e["level"] == "error" &&
        e["message"].get<std::string>().find("moved aside") != std::string::npos)
      ++movedAside;
  // One message and no more: it must be neither lost before the log opens nor passed on twice.
  EXPECT_EQ(movedAside, 1) << Read(dir / "events.jsonl");
}

// --lang is for one run: the game runs in it and the language kept in the store stays.
TEST_F(Binary, ALanguageGivenOnTheCommandLineIsNotKept) {
  fs::create_directory(dir / "user");
  // The stored language differs from the one on the command line, so writing the wrong one back
  // would show.
  std::ofstream(dir / "user" / "prefs.json") << R"({"langID": "de"})";
  std::string err;
  ASSERT_EQ(Run("--headless --seconds 6 --lang ru --user-dir " + P("user") + " --events " +
                    P("events.jsonl"),
                &err),
            0)
      << err;
  // Looks for the exact text, including the space after the colon, in the file as the run leaves
  // it.
  EXPECT_NE(Read(dir / "user" / "prefs.json").find("\"langID\": \"de\""), std::string::npos)
      << Read(dir / "user" / "prefs.json");
  // The welcome is said in Russian.
  bool russian = false;
  // Many events have no clip, and value() then supplies an empty string instead of failing.
  for (auto& e : ReadEvents(dir / "events.jsonl"))
    if (e["type"] == "sound" && e.value("clip", "").find("voice_ru/") != std::string::npos)
      russian = true;
  EXPECT_TRUE(russian);
}

// A set chosen long ago that the selection no longer offers: --world alone still rides, with the
// selection's first set, and logs no error.
TEST_F(Binary, WorldWithAStaleStoredSetRidesTheFirstSet) {
  fs::create_directory(dir / "user");
  // Puts a set name in the store that the selection does not offer, as an old store could hold.
  std::ofstream(dir / "user" / "prefs.json") << R"({"ContentID": "retired_set"})";
  std::string err;
  ASSERT_EQ(Run("--headless --seed 2 --world Classic --seconds 20 --user-dir " + P("user") +
                    " --events " + P("events.jsonl"),
                &err),
            0)
      << err;
  int rides = 0;
  for (auto& e : ReadEvents(dir / "events.jsonl")) {
    if (e["type"] == "ride_start") {
      ++rides;
      // With no --set given, the stored name is passed over and the ride takes the first set on
      // offer.
      EXPECT_EQ(e["set"], "letters");
    }
    if (e["type"] == "log") {
      EXPECT_NE(e["level"], "error") << e.dump();
    }
  }
  EXPECT_EQ(rides, 1);
}

// Ctrl-C and SIGTERM end a run as its end does: the run's end logged, the store saved, the
// temporary user folder gone; then the program ends by that signal.
TEST_F(Binary, ASignalStopsTheRunCleanly) {
  // The signal number goes into the names of the temporary folder and the event log, so the second
  // pass cannot be satisfied by what the first left behind.
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    const fs::path tmp = dir / ("tmp" + std::to_string(sig));
    const fs::path events = dir / ("events" + std::to_string(sig) + ".jsonl");
    const fs::path user = dir / "user";
    // The folder must exist before the child starts, because it becomes the child's TMPDIR. Being
    // otherwise empty, it shows whether the run made its user folder there and removed it again.
    fs::create_directories(tmp);
    // SIGINT on a run that keeps its store, SIGTERM on one with a temporary user folder.
    std::vector<std::string> args = {POPRIDE_BINARY, "--headless", "--autoplay",
                                     "--seed",       "3",          "--seconds",
                                     "100000",       "--events",   events.string()};
    if (sig == SIGINT) args.insert(args.end(), {"--user-dir", user.string()});
    // Started by hand and not through Run, since the test needs the process id to send the signal
    // and the plain wait status to see how the program ended. A shell in between would obscure
    // both.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Set after the fork, so it changes the child's environment and leaves the test's own alone.
      setenv("TMPDIR", tmp.c_str(), 1);
      std::freopen((dir / "child.txt").c_str(), "w", stderr);
      std::vector<char*> argv;
      // The pointers lead into the strings of args, which must not change until execv has taken
      // them. The list has to end with a null pointer.
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only if execv fails. _exit leaves at once, so the copy of the test process neither
      // runs on into the checks nor removes the fixture's folder.
      _exit(127);
    }
    // Well into the run: the game is up and playing.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls until the first scene event is in the log, because a signal sent earlier would test
    // the start-up and not a running game. After 60 s it goes on regardless, so a child that hangs
    // cannot block the test here.
    while (Read(events).find("\"scene\"") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (sig == SIGTERM) {
      EXPECT_FALSE(fs::is_empty(tmp)) << "the run's temporary user folder";
    }
    kill(pid, sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The program must die by the signal itself. An ordinary exit, even with a status that hints
    // at a signal, would not tell the parent that it was interrupted.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status << "\n" << Read(dir / "child.txt");
    EXPECT_EQ(WTERMSIG(status), sig);
    // For SIGTERM this shows the temporary user folder was removed. For SIGINT the store has its
    // own folder, so nothing should have appeared here.
    EXPECT_TRUE(fs::is_empty(tmp)) << "the temporary user folder is left behind";
    auto log = ReadEvents(events);
    ASSERT_FALSE(log.empty());
    // run_end as the last line shows that the run was closed in the usual way before the signal
    // took effect.
    EXPECT_EQ(log.back()["type"], "run_end");
    if (sig == SIGINT) {
      std::ifstream prefs(user / "prefs.json");
      nlohmann::json stored = nlohmann::json::parse(prefs, nullptr, false);
      // The folder was new, so one launch gives 1. The default of 0 makes a store without the key
      // fail.
      EXPECT_EQ(stored.value("SessionCount", 0), 1) << "the store was saved";
    }
  }
}

TEST_F(Binary, WindowedRunOpensAWindowAndDrawsIntoIt) {
  std::string err;
  // The size, the frame count and the screenshot time are kept small because a windowed run goes
  // by real frames.
  ASSERT_EQ(Run("--scene TestScene --size 320x240 --frames 20 --user-dir " + P("user") +
                    " --screenshot " + P("win.png") + " --at 0.2 --events " + P("events.jsonl"),
                &err, "SDL_VIDEODRIVER=dummy"),
            0)
      << err;
  EXPECT_GT(DistinctColours(dir / "win.png"), 10);
  auto events = ReadEvents(dir / "events.jsonl");
  ASSERT_FALSE(events.empty());
  // Proves that the window path was taken and the run did not fall back to headless.
  EXPECT_EQ(events.front()["headless"], false);
  EXPECT_EQ(events.back()["frames"], 20);
}

// The saved switch (or --kiosk) opens the toddler-safe window; a headless run keeps to its
// command line.
TEST_F(Binary, TheSavedKioskSwitchOrKioskOpensTheToddlerSafeWindow) {
  struct Case {
    const char* prefs;
    const char* args;
    bool kiosk;
  };
  // The saved switch counts as a number or as the text "true". --kiosk wins over a saved 0, a
  // store that cannot be read means off, and --headless ignores a saved 1.
  const Case cases[] = {
      {R"({"kiosk": 1})", "", true},  {R"({"kiosk": "true"})", "", true},
      {R"({"kiosk": 0})", "", false}, {R"({"kiosk": 0})", "--kiosk", true},
      {"not json", "", false},        {R"({"kiosk": 1})", "--headless", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefs) + " " + c.args);
    // A folder per case, so that a store saved by one run cannot influence the next.
    const fs::path user = dir / ("user" + std::to_string(++n));
    fs::create_directories(user);
    std::ofstream(user / "prefs.json") << c.prefs;
    std::string err;
    ASSERT_EQ(
        Run(std::string("--scene TestScene --size 320x240 --frames 3 ") + c.args + " --user-dir '" +
                user.string() + "' --events " + P("events.jsonl") + " --record " + P("touches.txt"),
            &err, "SDL_VIDEODRIVER=dummy"),
        0)
        << err;
    bool kiosk = false;
    // Any one message that mentions kiosk mode is enough, and events without a message count as an
    // empty text.
    for (auto& e : ReadEvents(dir / "events.jsonl"))
      kiosk |= e.value("message", "").find("kiosk mode") != std::string::npos;
    EXPECT_EQ(kiosk, c.kiosk);
    // Its recording says how to replay it: with the exit button there.
    const std::string header = Read(dir / "touches.txt");
    // Only the first line of the recording is searched, as that is where the command for a replay
    // stands.
    EXPECT_EQ(header.substr(0, header.find('\n')).find("--kiosk") != std::string::npos, c.kiosk);
  }
}

// --- Game time and exact replays ---------------------------------------------------------------

// The X that leaves a ride, as a fraction of a 4:3 screen (top left).
constexpr const char* kExitX = "0.046387 0.149740";
// Shared by recording and replay, which must agree on world, set and seed to have a chance of
// giving the same events.
constexpr const char* kRide = "--world Classic --set colors --seed 3";

// Two tap lines on the exit button, times in seconds. With 6.0 and 6.3 the lines start with
// 6.000000 and 6.300000, and the parser turns them into four touches.
std::string DoubleTap(double first, double second) {
  return std::to_string(first) + " tap 0 " + kExitX + "\n" + std::to_string(second) + " tap 0 " +
         kExitX + "\n";
}

// Adds 1 for each event of the type, so a result of 0 is a meaningful answer too.
int CountType(const std::vector<nlohmann::json>& events, const char* type) {
  int n = 0;
  for (auto& e : events) n += e["type"] == type;
  return n;
}

// A headless run goes far faster than real time: the double tap is timed in game time.
TEST_F(Binary, TheXLeavesARideOnlyForTwoTapsWithinASecondOfGameTime) {
  // 0.3 s lies within the allowed second and gives one exit, 1.2 s lies outside and gives none.
  for (auto [gap, exits] : {std::pair{0.3, 1}, std::pair{1.2, 0}}) {
    SCOPED_TRACE(gap);
    // The first tap comes at 6 s, when the ride has started. The run lasts until 7.5 s, which
    // leaves time for the later second tap at 7.2 s and its lift.
    std::ofstream(dir / "taps.txt") << DoubleTap(6.0, 6.0 + gap);
    std::string err;
    ASSERT_EQ(Run(std::string("--headless ") + kRide + " --seconds 7.5 --script " + P("taps.txt") +
                      " --events " + P("events.jsonl"),
                  &err),
              0)
        << err;
    auto events = ReadEvents(dir / "events.jsonl");
    ASSERT_EQ(CountType(events, "ride_start"), 1);
    // Both taps must arrive as down and up in either case. Otherwise a ride that goes on could be
    // due to lost touches and not to the gap.
    EXPECT_EQ(CountType(events, "touch"), 4);
    EXPECT_EQ(CountType(events, "ride_exit"), exits);
  }
}

// What a replay must reproduce: every event but the run's own description of its platform, the
// window's word on how it paces itself and draws, and where each run keeps its saved state.
std::vector<nlohmann::json> GameEvents(const fs::path& p) {
  std::vector<nlohmann::json> out;
  for (auto& e : ReadEvents(p)) {
    if (e["type"] == "run_start") continue;
    // A window's measurements of its own drawing and frame times.
    if (e["type"] == "render" || e["type"] == "frame_times") continue;
    if (e["type"] == "log") {
      const std::string m = e["message"].get<std::string>();
      // The pacing message is recognised by a word anywhere in it, the user folder message by its
      // beginning. Other log messages stay in and have to match between the runs.
      if (m.find("vsync") != std::string::npos || m.rfind("user folder", 0) == 0) continue;
    }
    out.push_back(e);
  }
  return out;
}

// A windowed run (its frames as long as they really were) is recorded with a slow double tap on
// the X, then replayed headless with what the recording's first line says: the same events, in
// the same frames, at the same game times.
void RecordWindowedThenReplayHeadless(Binary& b, const std::string& env) {
  // The taps are 1.2 s apart, so the ride must go on. A replay that got the times wrong could
  // bring them within a second and would then show a ride_exit.
  std::ofstream(b.dir / "taps.txt") << DoubleTap(6.0, 7.2);
  std::string err;
  ASSERT_EQ(b.Run(std::string(kRide) + " --size 512x384 --seconds 7.6 --script " + b.P("taps.txt") +
                      " --record " + b.P("rec.txt") + " --user-dir " + b.P("user") + " --events " +
                      b.P("window.jsonl"),
                  &err, env),
            0)
      << err;
  auto window = GameEvents(b.dir / "window.jsonl");
  EXPECT_EQ(CountType(window, "ride_start"), 1);
  EXPECT_EQ(CountType(window, "touch"), 4);
  EXPECT_EQ(CountType(window, "ride_exit"), 0) << "1.2 s of game time apart";

  Script rec = LoadScript((b.dir / "rec.txt").string());
  ASSERT_TRUE(rec.ok()) << rec.errors[0];
  // More than one distinct frame length shows that the recording holds measured frames. With equal
  // lengths throughout, the replay would prove little about keeping to them.
  std::set<float> lengths;
  for (const ScriptFrames& f : rec.frames) lengths.insert(f.seconds);
  EXPECT_GT(lengths.size(), 1u) << "a window's frames are not all alike";
  const std::string header = Binary::Read(b.dir / "rec.txt");
  // Takes the option from the recording's header instead of repeating 512x384, so the replay uses
  // the size that was recorded. "--size " is 7 characters long, so the search for the end starts
  // behind its space and stops at the next blank or line end.
  const size_t size = header.find("--size ");
  ASSERT_NE(size, std::string::npos) << header;
  const std::string sizeArg = header.substr(size, header.find_first_of(" \n", size + 7) - size);

  // No --seconds is given, because the frame lines of the recording determine how long the replay
  // runs. The environment for the display is left out as well, since a headless run needs none.
  ASSERT_EQ(b.Run("--headless " + std::string(kRide) + " " + sizeArg + " --script " +
                      b.P("rec.txt") + " --events " + b.P("replay.jsonl"),
                  &err),
            0)
      << err;
  auto replay = GameEvents(b.dir / "replay.jsonl");
  ASSERT_FALSE(replay.empty());
  // The events are compared one by one up to the shorter length, so a failure names the first that
  // differs. The sizes are compared afterwards, which catches a log that merely stops early.
  for (size_t i = 0; i < std::min(window.size(), replay.size()); ++i)
    ASSERT_EQ(window[i], replay[i]) << "event " << i << " differs";
  EXPECT_EQ(window.size(), replay.size());
}

// SDL's own display with no screen: the window's loop, paced by hand, always available.
TEST_F(Binary, AWindowedRecordingReplaysHeadlessFrameForFrame) {
  // The sound driver is a dummy too, so the test does not depend on an audio device.
  RecordWindowedThenReplayHeadless(*this, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
}

// A virtual X display, as a desktop has one (a GL renderer, vsync): skipped where none starts.
struct VirtualDisplay {
  // Positive only while a server started here is running, which is what the destructor goes by.
  pid_t pid = -1;
  int number = -1;

  bool Start() {
    // Tries the display numbers 91 to 99 in turn and ends as soon as one server is up. It returns
    // false if Xvfb cannot be started or no number works.
    for (int n = 91; n < 100 && pid < 0; ++n) {
      // A socket with this number means that the display is taken, and waiting for it below would
      // mistake another server for ours.
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
      const std::string display = ":" + std::to_string(n);
      posix_spawn_file_actions_t io;
      posix_spawn_file_actions_init(&io);
      // Sends the server's stdout and stderr to /dev/null, so its messages do not mix with the
      // test output.
      posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
      std::vector<std::string> args = {"Xvfb",        display,     "-screen", "0",
                                       "1280x960x24", "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      pid_t child;
      const int rc = posix_spawnp(&child, "Xvfb", &io, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&io);
      if (rc != 0) return false;       // no Xvfb here
      for (int i = 0; i < 100; ++i) {  // up to 5 s for its socket
        int status;
        // WNOHANG makes this a look and not a wait: it returns the child's id only if the child
        // has already ended.
        if (waitpid(child, &status, WNOHANG) == child) break;  // it gave up (display taken)
        // The socket appears when the server can accept connections, so the number is handed out
        // no earlier than that.
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
          pid = child;
          number = n;
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (pid < 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
      }
    }
    return pid > 0;
  }
  ~VirtualDisplay() {
    // The guard matters: kill with -1 would send the signal to every process the user may signal.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Waits for the server to end, so it does not remain as a zombie of the test process.
    waitpid(pid, nullptr, 0);
  }
};

TEST_F(Binary, ARecordingMadeOnAVirtualDisplayReplaysHeadlessFrameForFrame) {
  VirtualDisplay x;
  // A machine without Xvfb is no fault of the program, so the test is skipped and does not fail.
  // The display lives in this scope and therefore lasts until the comparison is over.
  if (!x.Start()) GTEST_SKIP() << "no virtual display (Xvfb) could be started";
  RecordWindowedThenReplayHeadless(
      *this, "DISPLAY=:" + std::to_string(x.number) + " SDL_AUDIODRIVER=dummy");
}

}  // namespace
}  // namespace app
