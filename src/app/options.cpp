/*
 * Turns the command line into an Options record or one error message. OptionTable pairs each
 * option with its help and an apply function; ParseOptions walks the arguments, finds the entry
 * and runs apply, which checks the value and stores it. CheckCombinations runs last, so the rules
 * between options do not depend on their order. The first error ends the parse. Usage prints from
 * the same table, so a new entry there is parsed and documented at once.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "content/data_level.h"
#include "lib/local/local_texts.h"
#include "minigames/minigame_catalog.h"
#include "platform/core/http.h"
#include "ride/level_manager.h"

namespace app {
namespace {

// --- Value parsers: each returns "" or what is wrong ---------------------------------------------

template <class Int>
bool ParseWhole(std::string_view s, Int& out) {
  // from_chars would take a minus sign for signed types, so signs are refused up front: "+5", "-5"
  // and "" all fail, while "007" reads as 7.
  if (s.empty() || s[0] == '+' || s[0] == '-') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up: "12px" yields 12 but stops at 'p' and fails. A number too
  // large for Int sets ec and fails as well.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Unlike ParseWhole, this lets a minus sign through and leaves the range to the caller. from_chars
// also accepts "inf" and "nan", which isfinite then turns away.
bool ParseNumber(std::string_view s, double& out) {
  if (s.empty() || s[0] == '+') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

constexpr int kMaxSide = 16384;
constexpr int kMinSide = 16;

std::string ApplySize(Options& o, std::string_view v) {
  // Splits at the first 'x': "1024x768" gives 1024 and 768, while "1024x768x2" leaves "768x2",
  // which ParseWhole refuses. The options change only after both sides have passed.
  size_t x = v.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !ParseWhole(v.substr(0, x), w) ||
      !ParseWhole(v.substr(x + 1), h))
    return "--size wants WIDTHxHEIGHT in pixels, like 1024x768";
  if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide)
    return "--size: each side must be from " + std::to_string(kMinSide) + " to " +
           std::to_string(kMaxSide) + " pixels";
  o.width = w;
  o.height = h;
  return {};
}

std::string ApplyFrames(Options& o, std::string_view v) {
  int n = 0;
  if (!ParseWhole(v, n) || n < 1) return "--frames wants a whole number of frames, 1 or more";
  o.frames = n;
  return {};
}

std::string ApplySeconds(Options& o, std::string_view v) {
  double s = 0;
  // Zero is refused here because RunEnd would read a stored 0 as "not given".
  if (!ParseNumber(v, s) || s <= 0 || s > 1e7) return "--seconds wants a number of seconds > 0";
  o.seconds = s;
  return {};
}

std::string ApplySeed(Options& o, std::string_view v) {
  uint64_t s = 0;
  // One past the upper limit, 18446744073709551616, overflows uint64_t and already fails in
  // ParseWhole.
  if (!ParseWhole(v, s) || s == 0) return "--seed wants a whole number from 1 to 2^64-1";
  o.seed = s;
  return {};
}

std::string ApplyAt(Options& o, std::string_view v) {
  double s = 0;
  // Zero is a valid time here, unlike in ApplySeconds; CheckCombinations takes a negative
  // screenshotAt to mean that no time was given.
  if (!ParseNumber(v, s) || s < 0 || s > 1e7) return "--at wants a game time in seconds, >= 0";
  o.screenshotAt = s;
  return {};
}

constexpr size_t kMaxLinkLength = 2048;

// A popride: link: stored as given, never used as a path or a command.
std::string ApplyLink(Options& o, std::string_view v) {
  // Links bypass the table and the set of options already seen, so their duplicate check sits
  // here.
  if (!o.link.empty()) return "only one popride: link may be given";
  if (v.size() > kMaxLinkLength)
    return "the popride: link is longer than " + std::to_string(kMaxLinkLength) + " characters";
  // Keeps '!' to '~'. Where char is signed, the bytes of accented letters are negative and fail
  // the first test; where it is unsigned, they fail the second.
  for (char c : v)
    if (c <= ' ' || c > '~') return "the popride: link holds a space or a character outside ASCII";
  o.link = std::string(v);
  return {};
}

// A string option stored in a field of Options.
std::function<std::string(Options&, std::string_view)> Text(std::string Options::*field,
                                                            const char* what) {
  // Capturing the member pointer lets one lambda serve options that differ only in their field.
  // The what text is kept as a bare pointer, so it must live as long as the returned function; the
  // table passes string literals.
  return [field, what](Options& o, std::string_view v) -> std::string {
    if (v.empty()) return std::string(what) + " must not be empty";
    o.*field = std::string(v);
    return {};
  };
}

// The value can be ignored because ParseOptions refuses one for an entry without an argument
// before it calls apply.
std::function<std::string(Options&, std::string_view)> Flag(bool Options::*field) {
  return [field](Options& o, std::string_view) -> std::string {
    o.*field = true;
    return {};
  };
}

// The run's end in game seconds, or < 0 when neither --frames nor --seconds was given.
double RunEnd(const Options& o) {
  // A frame counts as 1/60 s, so 90 frames end at 1.5 s.
  if (o.frames > 0) return o.frames / 60.0;
  if (o.seconds > 0) return o.seconds;
  return -1;
}

// Rules between options, checked once every option is read.
std::string CheckCombinations(const Options& o) {
  // Because both cannot be set after this test, the order in which RunEnd looks at them does not
  // matter.
  if (o.frames > 0 && o.seconds > 0) return "give --frames or --seconds, not both";
  if (!o.screenshot.empty() && o.screenshotAt < 0) return "--screenshot needs --at S";
  if (o.screenshot.empty() && o.screenshotAt >= 0) return "--at needs --screenshot FILE";
  // The margin absorbs rounding, so --at may equal the end: with --frames 90, 1.5 passes and 1.6
  // does not. A run without a given end yields -1 and skips the test.
  if (double end = RunEnd(o); end >= 0 && o.screenshotAt > end + 1e-9)
    return "--at is after the end of the run";
  if (o.headless && o.fullscreen) return "--fullscreen has no meaning with --headless";
  // With a minigame, --world and --set are building material: each may be given alone, and the set
  // may be any known one. Without it, a set needs a world and must be a main set, as the other
  // branch checks.
  if (!o.minigame.empty()) {
    // The minigame test scene: --world and --set choose what it is built with.
    if (o.preview) return "give --minigame or --preview, not both";
    if (!o.world.empty() && !popride::IsMinigameWorld(o.world))
      return "--world with --minigame wants a world with minigames: " +
             popride::JoinIds(popride::MinigameWorldIds());
    if (!o.set.empty() && !popride::IsKnownSet(o.set))
      return "--set with --minigame wants one of " + popride::JoinIds(popride::KnownSetIds());
  } else {
    if (o.airborne) return "--airborne needs --minigame";
    if (!o.world.empty() && !o.scene.empty()) return "give --world or --scene, not both";
    if (!o.set.empty() && o.world.empty()) return "--set needs --world";
    if (!o.set.empty() && !popride::IsMainSet(o.set))
      return "--set wants one of " + popride::JoinIds(popride::MainSetIds());
    if (o.preview && o.world.empty()) return "--preview needs --world";
    if (o.preview && !o.set.empty()) return "give --preview or --set, not both";
    if (!o.world.empty() && o.autoplay) return "give --world or --autoplay, not both";
  }
  // Lists the field of each --play- option; a new one must be added here, or it would be accepted
  // without --autoplay.
  if (!o.autoplay && (!o.playWorld.empty() || !o.playSet.empty() || o.playNoExit ||
                      o.playRides > 0 || !o.playExit.empty() || o.playCloseSelection))
    return "the --play- options need --autoplay";
  if (o.playNoExit && !o.playExit.empty()) return "give --play-exit or --play-no-exit, not both";
  // The option's own apply checked only the form of the id, so whether it names a main set is
  // tested here.
  if (!o.playSet.empty() && !popride::IsMainSet(o.playSet))
    return "--play-set wants one of " + popride::JoinIds(popride::MainSetIds());
  if (!o.record.empty() && o.record == o.script)
    return "--record would overwrite the --script it replays";
  return {};
}

}  // namespace

// Built on the first call and shared afterwards. ParseOptions identifies options by the address of
// their entry, so the entries must not move once the table exists.
const std::vector<OptionSpec>& OptionTable() {
  // Static, so that the pointer c_str() hands to the table below stays valid after this call
  // returns.
  static const std::string kMinigameHelp =
      "open the minigame test scene (or --scene NAME) straight into that minigame, for "
      "screenshots and bug reports; the menu comes back when it is solved (" +
      popride::JoinIds(popride::KnownMinigameIds()) + ")";
  static const std::vector<OptionSpec> table = {
      {"--headless", nullptr, "run without a window or sound card, in fixed 1/60 s steps", false,
       Flag(&Options::headless)},
      {"--fullscreen", nullptr, "open the window fullscreen", false, Flag(&Options::fullscreen)},
      {"--size", "WxH", "window or picture size in pixels (windowed 1280x960, headless 1024x768)",
       false, ApplySize},
      {"--frames", "N", "stop after N frames", false, ApplyFrames},
      {"--seconds", "S",
       "stop after S seconds of game time (headless default: 10, or longer "
       "to reach --at and the script's last touch)",
       false, ApplySeconds},
      {"--seed", "N", "seed of the random source (default: from the clock)", false, ApplySeed},
      {"--user-dir", "DIR",
       "where saved state goes (windowed default: the per-user folder; headless default: a "
       "fresh temporary folder, removed at exit)",
       false, Text(&Options::userDir, "--user-dir")},
      {"--script", "FILE", "touches to inject (format below)", false,
       Text(&Options::script, "--script")},
      {"--record", "FILE", "write the run's touches in the script format", false,
       Text(&Options::record, "--record")},
      {"--events", "FILE", "write what happens as JSON lines (with game time and frame)", false,
       Text(&Options::events, "--events")},
      {"--screenshot", "FILE", "save the frame at game time --at as PNG", false,
       Text(&Options::screenshot, "--screenshot")},
      {"--at", "S", "game time of --screenshot, seconds", false, ApplyAt},
      {"--assets", "DIR", "an extra asset folder, searched before the built-in ones (repeatable)",
       true,
       [](Options& o, std::string_view v) -> std::string {
         if (v.empty()) return "--assets must not be empty";
         // Each use appends, so the folders keep the order of the command line.
         o.assetDirs.emplace_back(v);
         return {};
       }},
      {"--settings-url", "URL",
       "remote settings server, http:// or https:// (default: the build's, usually none)", false,
       [](Options& o, std::string_view v) -> std::string {
         if (!engine::IsAllowedHttpUrl(v))
           return "--settings-url wants an http:// or https:// address with a host";
         o.settingsUrl = std::string(v);
         return {};
       }},
      {"--world", "ID",
       "ride that world straight away, with the set chosen last or --set (Classic, "
       "Safari, Jungle, Dino, Yard, Farm, Arctic, Air, Sea, UnderWater); with --minigame, the "
       "world shown behind it, whose airborne flag it takes",
       false,
       [](Options& o, std::string_view v) -> std::string {
         // Only a known world: the id names a scene file.
         popride::LevelName level;
         // The parsed level is thrown away: only the success of the parse matters, and the id is
         // stored as typed.
         if (!popride::ParseLevelName(v, level))
           return "--world wants one of Classic, Safari, Jungle, Dino, Yard, Farm, Arctic, Air, "
                  "Sea, UnderWater";
         o.world = std::string(v);
         return {};
       }},
      {"--autoplay", nullptr,
       "a player that uses only touches plays the game: worlds, sets, balloons, minigames "
       "(repeatable with --seed); with --minigame, that minigame",
       false, Flag(&Options::autoplay)},
      {"--preview", nullptr,
       "with --world: only that world's landscape, scrolling at cruising speed, with its music",
       false, Flag(&Options::preview)},
      {"--set", "ID",
       "with --world: ride that world with this balloon set at once (letters, numbers, colors, "
       "shapes, pictures), as if chosen on the map; with --minigame, the set its elements come "
       "from (those or a world's own: Safari, Jungle, ...)",
       false,
       [](Options& o, std::string_view v) -> std::string {
         // Checks the form only, since the sets allowed depend on --minigame, which may come later
         // on the line; CheckCombinations settles that.
         if (!SavedConent::DataLevel::IsPlainId(v)) return "--set wants a set id";
         o.set = std::string(v);
         return {};
       }},
      {"--play-world", "ID", "with --autoplay: the world the player goes for", false,
       [](Options& o, std::string_view v) -> std::string {
         popride::LevelName level;
         if (!popride::ParseLevelName(v, level)) return "--play-world wants a world id";
         o.playWorld = std::string(v);
         return {};
       }},
      {"--play-set", "ID", "with --autoplay: the balloon set the player picks", false,
       [](Options& o, std::string_view v) -> std::string {
         if (!SavedConent::DataLevel::IsPlainId(v)) return "--play-set wants a set id";
         o.playSet = std::string(v);
         return {};
       }},
      {"--play-rides", "N", "with --autoplay: end the run once N rides are over and checked",
       false,
       [](Options& o, std::string_view v) -> std::string {
         double n = 0;
         // Read as a double, so "3.0" and "1e2" are accepted as 3 and 100, while the floor test
         // refuses 2.5. The upper bound keeps the cast to int in range.
         if (!ParseNumber(v, n) || n < 1 || n > 100000 || n != std::floor(n))
           return "--play-rides wants a whole number from 1";
         o.playRides = int(n);
         return {};
       }},
      {"--play-exit", "WHERE",
       "with --autoplay: leave the first ride through the X, in the \"ride\" or at its first "
       "\"minigame\"",
       false,
       [](Options& o, std::string_view v) -> std::string {
         if (v != "ride" && v != "minigame") return "--play-exit wants ride or minigame";
         o.playExit = std::string(v);
         return {};
       }},
      {"--play-close-selection", nullptr,
       "with --autoplay: close the first set selection instead of choosing", false,
       Flag(&Options::playCloseSelection)},
      {"--play-no-exit", nullptr, "with --autoplay: never leave a ride early", false,
       Flag(&Options::playNoExit)},
      {"--scene", "NAME",
       "open that scene (assets/scenes/NAME.json) instead of the game, e.g. TestScene", false,
       [](Options& o, std::string_view v) -> std::string {
         // A bare name: it becomes a resource path.
         bool ok = !v.empty() && v.size() <= 64;
         for (char c : v)
           ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-');
         if (!ok) return "--scene wants a scene name of letters, digits, '_' or '-'";
         o.scene = std::string(v);
         return {};
       }},
      {"--minigame", "ID", kMinigameHelp.c_str(), false,
       [](Options& o, std::string_view v) -> std::string {
         // Only a known id: it names a template file.
         if (!popride::IsKnownMinigame(v))
           return "--minigame wants one of " + popride::JoinIds(popride::KnownMinigameIds());
         o.minigame = std::string(v);
         return {};
       }},
      {"--lang", "ID",
       "the language of this run, not stored: en, sp, pt, fr, de or ru (default: the one chosen "
       "last)",
       false,
       [](Options& o, std::string_view v) -> std::string {
         if (WumoLibs::LangIndexOf(v) < 0) return "--lang wants one of en, sp, pt, fr, de, ru";
         o.lang = std::string(v);
         return {};
       }},
      {"--airborne", nullptr,
       "with --minigame: build it as in an airborne world (default: the world's flag, or on the "
       "ground)",
       false, Flag(&Options::airborne)},
      {"--kiosk", nullptr,
       "toddler-safe window: fullscreen and on top, keys pop balloons instead of working as "
       "shortcuts, and only the lobby's exit button (past the parental gate) leaves; also on "
       "when the grown-ups' settings switch it on",
       false, Flag(&Options::kiosk)},
      {"--help", nullptr, "show this text", false, Flag(&Options::help)},
  };
  return table;
}

// Options read before an error stay in the result, so a caller has to look at error before using
// them.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  const auto& table = OptionTable();
  std::set<const OptionSpec*> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Rewritten to the long name, so both forms share one table entry and giving the two together
    // counts as a duplicate.
    if (arg == "-h") arg = "--help";
    std::string_view name = arg, value;
    bool inlineValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const OptionSpec* spec = nullptr;
    for (auto& s : table)
      if (name == s.name) spec = &s;
    // Tried only after the table lookup, and on the full argument. The scheme must match exactly,
    // including upper and lower case.
    if (!spec && arg.substr(0, kLinkScheme.size()) == kLinkScheme) {
      if (std::string e = ApplyLink(r.options, arg); !e.empty()) {
        r.error = e;
        return r;
      }
      continue;
    }
    if (!spec) {
      r.error = arg.rfind("-", 0) == 0 ? "unknown option " + std::string(name)
                                       : "unexpected argument '" + std::string(arg) + "'";
      return r;
    }
    // insert reports false for an entry that is already in the set. A repeatable entry
    // short-circuits the test and is never recorded.
    if (!spec->repeatable && !seen.insert(spec).second) {
      r.error = std::string(spec->name) + " is given twice";
      return r;
    }
    if (spec->argument) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          r.error = std::string(spec->name) + " needs " + spec->argument;
          return r;
        }
        // The next argument is taken whatever it looks like, so a value may itself begin with '-'.
        // Advancing i keeps the loop from reading it again as an option.
        value = args[++i];
      }
    } else if (inlineValue) {
      r.error = std::string(spec->name) + " takes no value";
      return r;
    }
    // The entry's own message is passed on unchanged, so each apply has to name its option in the
    // text it returns.
    if (std::string e = spec->apply(r.options, value); !e.empty()) {
      r.error = e;
      return r;
    }
  }
  // A request for help skips the rules between options, so two clashing options do not stand in
  // its way; an error in a single option has already returned above.
  if (!r.options.help) r.error = CheckCombinations(r.options);
  return r;
}

std::string Usage(std::string_view program) {
  std::string u = "usage: " + std::string(program) +
                  " [options] [popride:LINK]\n"
                  "With no options, opens the game window. A popride: link (popride://open?f=s)\n"
                  "is the link the game was opened with.\n\noptions:\n";
  // The help starts after 22 characters and a line holds at most 79, which leaves 57 for text. A
  // longer word is not broken and runs past the edge.
  constexpr size_t kIndent = 22, kWidth = 79;
  for (auto& s : OptionTable()) {
    std::string line =
        std::string("  ") + s.name + (s.argument ? std::string(" ") + s.argument : "");
    // A label that fills the column goes on a line of its own, so it never touches the help. "
    // --size WxH" has 12 characters and is padded to 22, while "  --play-close-selection" has 24
    // and stands alone.
    if (line.size() < kIndent) {
      line.resize(kIndent, ' ');
    } else {
      u += line + "\n";
      line = std::string(kIndent, ' ');
    }
    // The help, wrapped at word boundaries under its column.
    std::string_view help = s.help;
    bool first = true;
    while (!help.empty()) {
      size_t space = help.find(' ');
      std::string_view word = help.substr(0, space);
      // The 1 is the space before the word: a line of 70 characters takes a word of 8, making 79,
      // but not one of 9. The first word of a line skips the test, so an overlong word cannot
      // cause endless empty lines.
      if (!first && line.size() + 1 + word.size() > kWidth) {
        u += line + "\n";
        line = std::string(kIndent, ' ');
        first = true;
      }
      line += (first ? "" : " ") + std::string(word);
      first = false;
      // When no space is left, this was the last word, and the empty view ends the loop. Otherwise
      // the word and its space are cut off.
      help = space == std::string_view::npos ? std::string_view() : help.substr(space + 1);
    }
    u += line + "\n";
  }
  u += "\ntouch scripts (--script, --record): one touch per line,\n"
       "  <time> <action> <finger> <fx> <fy>\n"
       "  time    game seconds, never less than the line before\n"
       "  action  tap (down, then up one frame later), down, move, up or cancel\n"
       "  finger  0 to 31 (0 is the mouse)\n"
       "  fx, fy  position as fractions of the screen: fx from the left, fy from the top\n"
       "  '#' starts a comment. Example:  1.5 tap 0 0.5 0.25\n"
       "  A recording also gives every frame's length, '<time> frame <seconds> [<count>]', so it\n"
       "  replays exactly: each touch reaches the frame counted before it, and the run ends\n"
       "  after the last frame.\n";
  return u;
}

}  // namespace app
