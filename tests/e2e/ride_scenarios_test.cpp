// Whole rides as a child plays them: the real program, headless, with the real assets, driven
// only by the autoplay player's touches. Each scenario reads the run's event log and checks what
// a player would notice (the scenes in order, the minigames played, the finish and its
// celebration, the lobby music back) and what a cleared ride must not leave behind (the
// player's own check after every ride: no live balloon, minigame or vehicle, the pool whole).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Played {
  int status = -1;
  std::vector<json> events;
  std::string stderrText;

  std::vector<json> Of(const std::string& type) const {
    std::vector<json> out;
    for (const json& e : events)
      if (e.value("type", "") == type) out.push_back(e);
    return out;
  }
  // Index of the first event of that type (and name, for sounds) at or after `from`; -1: none.
  int Find(const std::string& type, size_t from = 0, const std::string& name = "") const {
    for (size_t i = from; i < events.size(); ++i) {
      const json& e = events[i];
      if (e.value("type", "") != type) continue;
      if (!name.empty() && e.value("name", "") != name) continue;
      return int(i);
    }
    return -1;
  }
  std::vector<std::string> ScenesShown() const {
    std::vector<std::string> out;
    for (const json& e : Of("scene"))
      if (e.value("shown", false)) out.push_back(e.value("scene", ""));
    return out;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const json& e : Of("log"))
      if (e.value("level", "") == "error") out.push_back(e.value("message", ""));
    return out;
  }
};

class Scenario : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "popride-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  Played Play(const std::string& args) {
    const fs::path events = dir / "events.jsonl", err = dir / "stderr.txt";
    const std::string cmd = std::string("'") + POPRIDE_BINARY + "' --headless --autoplay " + args +
                            " --events '" + events.string() + "' >/dev/null 2>'" + err.string() +
                            "'";
    Played r;
    const int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) r.events.push_back(json::parse(line));
    std::ifstream e(err);
    r.stderrText.assign(std::istreambuf_iterator<char>(e), {});
    return r;
  }
};

void ExpectCleanRide(const Played& r, const std::string& what) {
  ASSERT_EQ(r.status, 0) << what << "\n" << r.stderrText;
  for (const std::string& m : r.Errors()) ADD_FAILURE() << what << ": error logged: " << m;
  const auto checks = r.Of("autoplay_check");
  ASSERT_FALSE(checks.empty()) << what << ": the ride never came back to the lobby";
  for (const json& c : checks) {
    EXPECT_EQ(c.value("liveBalloons", -1), 0) << what << ": " << c.dump();
    EXPECT_EQ(c.value("minigames", -1), 0) << what << ": " << c.dump();
    EXPECT_EQ(c.value("vehicles", -1), 0) << what << ": " << c.dump();
  }
  EXPECT_TRUE(r.Of("autoplay_fault").empty()) << what;
}

// The minigame ids that balloon sets list (assets/Data/DataLevel_<id>.json, "minigames/<Id>").
std::set<std::string> ListedMinigames(const std::vector<std::string>& sets) {
  std::set<std::string> out;
  for (const std::string& id : sets) {
    std::ifstream in(fs::path(POPRIDE_ASSET_DIR) / "Data" / ("DataLevel_" + id + ".json"));
    if (!in) continue;  // Classic has no set of its own
    const json level = json::parse(in);
    for (const json& t : level["dataMiniGames"]["arrayMiniGames"])
      out.insert(fs::path(t.get<std::string>()).filename().string());
  }
  return out;
}

struct RideCase {
  const char* world;
  const char* set;
};

std::vector<RideCase> EveryWorldAndSet() {
  std::vector<RideCase> out;
  for (const char* w : {"Classic", "Safari", "Jungle", "Dino", "Yard", "Farm", "Arctic", "Air",
                        "Sea", "UnderWater"})
    for (const char* s : {"letters", "numbers", "colors", "shapes", "pictures"})
      out.push_back({w, s});
  return out;
}

class FullRide : public Scenario, public ::testing::WithParamInterface<RideCase> {};

TEST_P(FullRide, FromTheLobbyToTheFinishAndBack) {
  const RideCase c = GetParam();
  const std::string what = std::string(c.world) + " with " + c.set;
  Played r = Play(std::string("--seed 7 --play-no-exit --play-rides 1 --play-world ") + c.world +
                  " --play-set " + c.set);
  ExpectCleanRide(r, what);

  const auto starts = r.Of("ride_start");
  ASSERT_EQ(starts.size(), 1u) << what;
  EXPECT_EQ(starts[0].value("world", ""), c.world);
  EXPECT_EQ(starts[0].value("set", ""), c.set);
  EXPECT_TRUE(r.Of("ride_exit").empty()) << what << ": the player never left early";

  // Splash, lobby, the ride, the lobby again.
  const std::vector<std::string> shown = r.ScenesShown();
  ASSERT_GE(shown.size(), 4u) << what;
  EXPECT_EQ(shown.front(), "SPLASH");
  EXPECT_EQ(shown[1], "LOBBY");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "GAME"), shown.end()) << what;
  EXPECT_EQ(shown.back(), "LOBBY");

  // Every minigame that started was solved; the classic world and a set without minigames
  // make no stop.
  const auto started = r.Of("minigame_started"), finished = r.Of("minigame_finished");
  EXPECT_EQ(started.size(), finished.size()) << what;
  const bool stops = std::string(c.world) != "Classic";
  if (stops)
    EXPECT_GE(started.size(), 2u) << what << ": stops along the way and one at the end";
  else
    EXPECT_TRUE(started.empty()) << what;

  // The stops play the games the two sets list, and, with a stop for each, every one of them.
  if (stops) {
    const std::set<std::string> listed = ListedMinigames({c.set, c.world});
    std::set<std::string> played;
    for (const json& e : started) played.insert(e.value("minigame", ""));
    if (listed.count("Sizes"))
      EXPECT_EQ(played, std::set<std::string>{"Sizes"}) << what << ": sizes plays at every stop";
    else
      EXPECT_EQ(played, listed) << what;
  }

  // The finish, its celebration, then the lobby music.
  const int finish = r.Find("ride_finish");
  ASSERT_GE(finish, 0) << what;
  const int cheer = r.Find("sound", size_t(finish), "fx_chearing2");
  EXPECT_GE(cheer, 0) << what << ": no celebration";
  EXPECT_GE(r.Find("sound", size_t(finish), "music_lobby"), 0) << what << ": no lobby music";

  // Before it, the full bar's party: the driver cheers (no driver in the classic world), the bar
  // jumps, the trophy, fireworks and the praise, 3 to 5 s in all.
  std::vector<std::string> steps;
  double start = -1, done = -1;
  for (const json& e : r.Of("ride_celebration")) {
    steps.push_back(e.value("step", ""));
    if (steps.back() == "start") start = e.value("t", 0.0);
    if (steps.back() == "done") done = e.value("t", 0.0);
  }
  std::vector<std::string> expected{"start",     "cheer",  "bar", "trophy",
                                    "fireworks", "praise", "done"};
  if (!stops) expected.erase(expected.begin() + 1);
  EXPECT_EQ(steps, expected) << what;
  EXPECT_GE(done - start, 3.0) << what;
  EXPECT_LE(done - start, 5.0) << what;
  const int party = r.Find("ride_celebration");
  ASSERT_GE(party, 0) << what;
  EXPECT_LT(party, finish) << what << ": the party comes before the map";
  EXPECT_GE(r.Find("sound", size_t(party), "fx_tx_well_done"), 0) << what << ": no praise";
}

INSTANTIATE_TEST_SUITE_P(EveryWorld, FullRide, ::testing::ValuesIn(EveryWorldAndSet()),
                         [](const ::testing::TestParamInfo<RideCase>& i) {
                           return std::string(i.param.world) + "_" + i.param.set;
                         });

// Leaving early through the X, in the middle of the ride or at a minigame: back to the lobby,
// with the lobby music, and nothing of the ride left.
TEST_F(Scenario, EarlyExitsReturnToTheLobbyAndClearTheRide) {
  struct Case {
    const char* where;
    bool inMinigame;
  };
  for (const Case c : {Case{"ride", false}, Case{"minigame", true}}) {
    SCOPED_TRACE(c.where);
    Played r = Play(std::string("--seed 3 --play-rides 1 --play-world Farm --play-set pictures "
                                "--play-exit ") +
                    c.where);
    ExpectCleanRide(r, std::string("exit in the ") + c.where);
    const auto exits = r.Of("ride_exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_TRUE(r.Of("ride_finish").empty());
    EXPECT_EQ(exits[0].value("world", ""), "Farm");
    const auto started = r.Of("minigame_started");
    EXPECT_EQ(started.size(), c.inMinigame ? 1u : 0u);
    EXPECT_TRUE(r.Of("minigame_finished").empty()) << "the minigame was left, not solved";
    const int exit = r.Find("ride_exit");
    EXPECT_GE(r.Find("sound", size_t(exit), "music_lobby"), 0) << "no lobby music after the exit";
    EXPECT_EQ(r.ScenesShown().back(), "LOBBY");
  }
}

void ExpectSelectionClosedThenRide(const Played& r) {
  ExpectCleanRide(r, "selection closed first");
  const int cleared = r.Find("ride_cleared");
  const int firstRide = r.Find("ride_start");
  ASSERT_GE(cleared, 0) << "the world shown behind the selection was not cleared";
  ASSERT_GT(firstRide, cleared) << "a ride started before the selection was closed";
  const int hidden = r.Find("scene", size_t(cleared));
  ASSERT_GE(hidden, 0);
  EXPECT_EQ(r.events[size_t(hidden)].value("scene", ""), "GAME");
  EXPECT_FALSE(r.events[size_t(hidden)].value("shown", true)) << "the ride is hidden again";
  EXPECT_EQ(r.Of("ride_level_loaded").size(), 2u) << "the world loads again for the ride";
  EXPECT_EQ(r.Of("ride_start").size(), 1u);
  EXPECT_EQ(r.Of("ride_start")[0].value("set", ""), "numbers");
  EXPECT_EQ(r.Of("ride_finish").size(), 1u);
}

// The set selection shows over the loaded world. Closing it clears that world and goes back to
// the map with no ride started; the next world chosen rides normally.
TEST_F(Scenario, ClosingTheSetSelectionStartsNoRide) {
  for (const char* world : {"Arctic", "Safari"}) {
    SCOPED_TRACE(world);
    Played r = Play(std::string("--seed 1 --play-rides 1 --play-set numbers --play-no-exit "
                                "--play-close-selection --play-world ") +
                    world);
    ExpectSelectionClosedThenRide(r);
  }
}

// Several rides in one process, with early exits and closed selections left to chance: each
// ride is cleared completely, whatever way it ended.
TEST_F(Scenario, RidesInARowWithEarlyExitsLeaveNothingBehind) {
  Played r = Play("--seed 11 --play-rides 4");
  ExpectCleanRide(r, "four rides");
  EXPECT_EQ(r.Of("autoplay_check").size(), 4u);
  const size_t ends = r.Of("ride_finish").size() + r.Of("ride_exit").size();
  EXPECT_GE(ends, 4u);
}

// A ride in each language speaks that language: every voice clip heard (a phrase "fx_tx_..." or
// an element's name "el_...") that the language's voice set (assets/Data/local_<id>.json) has
// comes from that set, and most of what is said does. The loading line is the language's too.
TEST_F(Scenario, ARideInEachLanguageSpeaksItsVoiceClips) {
  std::ifstream tableFile(fs::path(POPRIDE_ASSET_DIR) / "Data" / "LocalTexts.json");
  std::vector<std::string> loading;
  const json table = json::parse(tableFile);
  for (const json& t : table["arrayTexts"])
    if (t.value("key", "") == "loading")
      loading = t["arrayLocalTexts"].get<std::vector<std::string>>();
  ASSERT_EQ(loading.size(), 6u);
  int index = 0;
  for (const char* lang : {"en", "sp", "pt", "fr", "de", "ru"}) {
    SCOPED_TRACE(lang);
    std::ifstream in(fs::path(POPRIDE_ASSET_DIR) / "Data" /
                     (std::string("local_") + lang + ".json"));
    ASSERT_TRUE(in) << "no voice set";
    std::set<std::string> inSet;
    const json set = json::parse(in);
    for (const json& d : set["arraySounds"])
      inSet.insert(fs::path(d.value("sound", "")).filename().string());
    Played r = Play(std::string("--seed 7 --play-no-exit --play-rides 1 --play-world Safari ") +
                    "--play-set letters --lang " + lang);
    ExpectCleanRide(r, lang);
    int voices = 0, local = 0;
    for (const json& e : r.Of("sound")) {
      const std::string name = e.value("name", ""), clip = e.value("clip", "");
      const std::string file = fs::path(name).filename().string();
      if (e.value("action", "") != "play" || (file.rfind("fx_tx_", 0) && file.rfind("el_", 0)))
        continue;
      ++voices;
      const bool fromSet = clip.find(std::string("_") + lang + "/") != std::string::npos;
      local += fromSet;
      if (inSet.count(file)) EXPECT_TRUE(fromSet) << name << " was heard from " << clip;
    }
    EXPECT_GE(voices, 10) << "a ride with letters and minigames names many things";
    EXPECT_GE(local * 2, voices) << "most of what is said is in the language";
    const int shown = r.Find("loader");
    ASSERT_GE(shown, 0);
    EXPECT_EQ(r.events[size_t(shown)].value("message", ""), loading[size_t(index++)]);
  }
}

// The same seed plays the same game, to the frame.
TEST_F(Scenario, TheSameSeedRepeatsTheRun) {
  auto touches = [](const Played& r) {
    std::vector<std::string> out;
    for (const json& e : r.Of("touch")) out.push_back(e.dump());
    return out;
  };
  Played a = Play("--seed 5 --seconds 40");
  Played b = Play("--seed 5 --seconds 40");
  ASSERT_EQ(a.status, 0) << a.stderrText;
  ASSERT_FALSE(touches(a).empty());
  EXPECT_EQ(touches(a), touches(b));
}

}  // namespace
