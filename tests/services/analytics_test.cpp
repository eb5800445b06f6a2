/*
 * Drives the analytics components inside a booted engine and checks what they record, what they
 * write to disk and what they post over HTTP. A test makes a `TempDir` first and an `Analytics` on
 * top of it, so the engine is gone before the folder is deleted. The sinks are set up by the first
 * engine step, and tests that change the configuration beforehand pass `start=false` and step by
 * hand. Results are read back through `Sent` from the event log, through `ReadLines` from the
 * local file, or from a loopback server. The components are reached through static calls, so just
 * one `Analytics` is alive at a time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/store.h"
#include "platform/core/world.h"
#include "platform/sdl/http_curl.h"
#include "services/loopback_server.h"
#include "services/manager_analytics.h"
#include "services/manager_app.h"
#include "services/server_settings.h"
#include "support/game_env.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using WumoLibs::ManagerAnalytics;
using WumoLibs::ManagerAnalyticsCustom;

// A temporary user folder, removed at the end.
struct TempDir {
  TempDir() {
    std::string t = (fs::temp_directory_path() / "popride-analytics-XXXXXX").string();
    // `mkdtemp` replaces the X's inside `t` itself, so `t` holds the real name only after the call
    // succeeded; on failure `path` stays empty.
    if (::mkdtemp(t.data())) path = t;
  }
  ~TempDir() {
    // The overload with an error code is used so that a failed removal is not thrown out of a
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

// An app with the two analytics components in a user folder, on the game clock (whole seconds
// of the clock are the epoch's plus game time's).
struct Analytics {
  // `e` binds to the result of `Boot`, so `env` has to be declared before it. With `start` false
  // the nodes exist but no step has run, which is the moment to change `Config()` or set an HTTP
  // client.
  explicit Analytics(const std::string& dir, bool start = true)
      : e(env.Boot({.seed = 0,
                    .clock = engine::ClockSource::Game,
                    .camera = "",
                    .recordAudio = false,
                    .userDir = dir,
                    .store = false,
                    .quietInfo = true})) {
    node = env.Root()->CreateChild("ManagerAnalytics");
    node->AddComponent<ManagerAnalytics>();
    node->AddComponent<ManagerAnalyticsCustom>();
    if (start) e.Step(kDt);
  }
  // Game time runs on to `t` seconds.
  void StepTo(double t) {
    while (e.Time().time < t - 1e-9) e.Step(float(std::min(kDt, t - e.Time().time)));
  }
  // An empty `name` selects every analytics event. The result is a copy in log order, so indexes
  // into it stay valid while further events are logged.
  std::vector<json> Sent(const std::string& name = "") const {
    std::vector<json> out;
    for (auto& ev : events)
      if (ev["type"] == "analytics" && (name.empty() || ev["name"] == name)) out.push_back(ev);
    return out;
  }
  static constexpr double kDt = 0.1;
  popride::test::GameEnv env;
  engine::Engine& e;
  engine::Node* node = nullptr;
  // Initialised after `e`, in declaration order, so `Boot` has already run when the log is asked
  // for its events. Being a reference, it shows later events without another call.
  const std::vector<json>& events = env.Log().Events();
};

// In the order the keys were written.
std::vector<nlohmann::ordered_json> ReadLines(const fs::path& p) {
  // `ordered_json` is needed here: the plain `json` type sorts its keys, and a wrong key order in
  // the file would go unnoticed.
  std::vector<nlohmann::ordered_json> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);)
    out.push_back(nlohmann::ordered_json::parse(line));
  return out;
}

// The start call arrives while `Ready()` is still false, so no ride is on record. The exit and the
// completion come after setup and would be sent if a ride were open; the empty log shows that a
// ride missed at its start is not picked up halfway.
TEST(AnalyticsRide, ARideStartedBeforeTheSinksAreReadySendsNoRideEvents) {
  TempDir dir;
  Analytics a(dir.path, /*start=*/false);
  EXPECT_FALSE(ManagerAnalytics::Ready());
  ManagerAnalyticsCustom::Analytics_GameStarted("Safari", "letters", "p");
  a.e.Step(0.1f);  // the sinks are set up now
  ASSERT_TRUE(ManagerAnalytics::Ready());
  ManagerAnalyticsCustom::Analytics_GameExit(1, "Sizes");
  ManagerAnalyticsCustom::Analytics_GameComplete();
  EXPECT_TRUE(a.Sent().empty());
}

// Each clock reading is cut to whole seconds before subtracting. The start at 10.8 counts as 10
// and the exit at 60.4 as 60, which gives 50, while cutting the difference of 49.6 would give 49.
TEST(AnalyticsRide, SecondsAreWholeSecondsOfEachReadingAndARideEndsOnce) {
  TempDir dir;
  Analytics a(dir.path);
  a.StepTo(10.8);
  ManagerAnalyticsCustom::Analytics_GameStarted("Safari", "letters", "p");
  a.StepTo(60.4);
  ManagerAnalyticsCustom::Analytics_GameExit(2, "Sizes");
  ManagerAnalyticsCustom::Analytics_GameComplete();  // the ride is over: nothing more
  ManagerAnalyticsCustom::Analytics_GameExit(2, "Sizes");

  auto started = a.Sent("g_s");
  ASSERT_EQ(started.size(), 1u);
  // Both sides are plain `json`, which ignores key order, so this compares names and values only;
  // the order is checked on the file further down.
  EXPECT_EQ(started[0]["params"],
            (json{{"l_id", "Safari"}, {"learn_id", "letters"}, {"type", "p"}}));
  auto exits = a.Sent("g_e");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0]["params"], (json{{"l_id", "Safari"},
                                      {"learn_id", "letters"},
                                      {"exit_ind", 2},
                                      {"mg_id", "Sizes"},
                                      {"sec", 50}}));
  // `Analytics_GameComplete` was called after the exit, so a ride closed by an exit must not be
  // reported as completed as well.
  EXPECT_TRUE(a.Sent("g_d").empty());
  // The parameters keep the listed order in the file.
  auto lines = ReadLines(fs::path(dir.path) / ManagerAnalytics::kFileName);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["event"], "g_e");
  // `dump` on the ordered type writes the keys as they were read, so the text comparison fails if
  // two parameters change places.
  EXPECT_EQ(lines.back()["params"].dump(),
            R"({"l_id":"Safari","learn_id":"letters","exit_ind":2,"mg_id":"Sizes","sec":50})");
}

// The six calls leave four events. `f=s` and `f=sg` both count as sharing, so the second sends
// nothing. The first link naming another app and a test gives `dl_inst` with both values, and
// `dl_er` carries the text of the link that has no query.
TEST(AnalyticsDeepLinks, SharedAndCrossPromotionLinksCountOncePerInstallation) {
  TempDir dir;
  {
    // The inner scope shuts this engine down before the next one boots on the same folder, as two
    // launches of one installation would.
    Analytics a(dir.path);
    ManagerAnalytics::HandleDeepLink("popride://open?f=s");
    ManagerAnalytics::HandleDeepLink("popride://open?f=sg");
    ManagerAnalytics::HandleDeepLink("popride://open?f=other&t=t2");
    ManagerAnalytics::HandleDeepLink("popride://open?f=other&t=t2");
    ManagerAnalytics::HandleDeepLink("popride://open");
    ManagerAnalytics::HandleDeepLink("");
    auto sent = a.Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0]["name"], "dl_share");
    EXPECT_EQ(sent[0]["params"], (json{{"f", "s"}}));
    EXPECT_EQ(sent[1]["name"], "dl_inst");
    EXPECT_EQ(sent[1]["params"], (json{{"aid", "other"}, {"tid", "t2"}}));
    EXPECT_EQ(sent[2]["name"], "dl_open");
    EXPECT_EQ(sent[3]["name"], "dl_er");
    EXPECT_EQ(sent[3]["params"], (json{{"er", "popride://open"}}));
    int props = 0;
    // The comparison adds 0 or 1. Six links leave the `dl` property set twice, so repeated links
    // do not set it again.
    for (auto& ev : a.events) props += ev["type"] == "analytics_property" && ev["name"] == "dl";
    EXPECT_EQ(props, 2);
  }
  // The next launch of the same installation: a shared link sends nothing any more.
  Analytics again(dir.path);
  ManagerAnalytics::HandleDeepLink("popride://open?f=s");
  EXPECT_TRUE(again.Sent().empty());
}

TEST(AnalyticsDeepLinks, TheParseSkipsMalformedPiecesDecodesAndCapsValues) {
  // `f` and `t` are the values expected in `property` and `testID`; an empty string means the
  // piece was absent or refused.
  struct Case {
    std::string link;
    bool hasQuery;
    std::string f, t;
  };
  // One value sits on the length cap and one just past it. The longer one is dropped by itself:
  // `t=2` in the same link is still read.
  const std::string long64(64, 'a'), long65(65, 'a');
  // A refused value leaves `hasQuery` true, because the query itself was found. It is false only
  // where the link as a whole is turned down: with a second question mark, or with 21 + 2100 =
  // 2121 characters, past the limit of 2048.
  const Case cases[] = {
      {"popride://open?f=s", true, "s", ""},
      {"popride://open?junk&f=x%20y&&t=1", true, "x y", "1"},  // a piece without "=" is skipped
      {"popride://open?=v&f=s&t", true, "s", ""},
      {"popride://open?f=" + long64, true, long64, ""},
      {"popride://open?f=" + long65 + "&t=2", true, "", "2"},     // over the cap: left out
      {"popride://open?f=%zz&t=%4", true, "", ""},                // broken escapes
      {"popride://open?f=a%0Ab", true, "", ""},                   // a control character
      {"popride://open?f=../../store", true, "../../store", ""},  // only ever a value
      {"popride://open?a?f=s", false, "", ""},
      {"popride://open?f=s&t=" + std::string(2100, 'x'), false, "", ""},  // over 2 KB
  };
  for (const Case& c : cases) {
    // The cut keeps the link of over two thousand characters from flooding a failure message.
    SCOPED_TRACE(c.link.substr(0, 60));
    WumoLibs::DeepLink d = ManagerAnalytics::ParseDeepLink(c.link);
    EXPECT_EQ(d.hasQuery, c.hasQuery);
    EXPECT_EQ(d.property, c.f);
    EXPECT_EQ(d.testID, c.t);
  }
}

TEST(AnalyticsDeepLinks, TheLinkTheAppWasOpenedWithIsHandledOnceReady) {
  TempDir dir;
  Analytics a(dir.path, /*start=*/false);
  // Set before the first step, because that step makes the sinks ready and then takes the link. It
  // is cleared afterwards, so a later step cannot count it again.
  ManagerAnalytics::Config().pendingLink = "popride://open?f=s";
  a.e.Step(0.1f);
  ASSERT_EQ(a.Sent("dl_share").size(), 1u);
  EXPECT_TRUE(ManagerAnalytics::Config().pendingLink.empty());
}

TEST(AnalyticsSinks, TheLocalFileIsCappedAndRotatedOnce) {
  TempDir dir;
  Analytics a(dir.path, /*start=*/false);
  // The cap is set before the step that sets up the sinks. Forty lines of at least 36 bytes come
  // to over 1400 bytes, more than two files of 400 can hold, so the oldest lines have to go.
  ManagerAnalytics::Config().maxFileBytes = 400;
  a.e.Step(0.1f);
  for (int i = 0; i < 40; ++i) ManagerAnalytics::Analytics_SimpleEvent("p_s_c", "id", i);
  const fs::path cur = fs::path(dir.path) / ManagerAnalytics::kFileName;
  const fs::path old = fs::path(dir.path) / ManagerAnalytics::kOldFileName;
  ASSERT_TRUE(fs::exists(cur));
  ASSERT_TRUE(fs::exists(old));
  EXPECT_LE(fs::file_size(cur), 400u);
  EXPECT_LE(fs::file_size(old), 400u);
  // The newest event is the last line of the current file; nothing is lost in it.
  auto lines = ReadLines(cur);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["params"]["id"], 39);
  EXPECT_EQ(a.Sent().size(), 40u);  // the event log has them all
  int files = 0;
  // `rfind` with position 0 tests only for a prefix. Exactly two matches mean that repeated
  // rotation reuses the one old file and does not pile up copies.
  for (auto& f : fs::directory_iterator(dir.path))
    files += f.path().filename().string().rfind("analytics", 0) == 0;
  EXPECT_EQ(files, 2);
}

TEST(AnalyticsSinks, TheCollectorGetsEventsOnlyWhileTheSwitchIsOn) {
  testing_support::LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  server.Set("/collect", testing_support::Reply(204));
  TempDir dir;
  // Declared before `Analytics` so that it is destroyed after the engine, which holds a plain
  // pointer to it.
  engine::CurlHttpClient http;
  Analytics a(dir.path, /*start=*/false);
  a.e.SetHttpClient(&http);
  ManagerAnalytics::Config().collectorUrl = server.Base() + "/collect";
  a.e.Step(0.1f);
  ASSERT_FALSE(ManagerAnalytics::ShareStats());  // off by default
  ManagerAnalytics::Analytics_SimpleEvent("p_set_s");
  // The collector address is already valid here, so the switch alone keeps the queue empty.
  EXPECT_EQ(ManagerAnalytics::Instance()->PendingPosts(), 0u);

  ManagerAnalytics::SetShareStats(true);
  ManagerAnalytics::Analytics_SimpleEvent("p_set_cl", "s", "0_1");
  ManagerAnalytics::Analytics_SetScene("p_set");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Posts finish on worker threads in real time and are collected while the engine steps, so the
  // loop needs both the sleep and the step. The deadline stops a stuck post from hanging the run.
  while (ManagerAnalytics::Instance()->PendingPosts() > 0 &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    a.e.Step(0.01f);
  }
  auto posts = server.Posts();
  ASSERT_EQ(posts.size(), 2u);
  std::vector<std::string> bodies{posts[0].body, posts[1].body};
  std::sort(bodies.begin(), bodies.end());  // two workers: either may arrive first
  EXPECT_EQ(json::parse(bodies[0])["event"], "p_set_cl");
  EXPECT_EQ(json::parse(bodies[0])["params"], (json{{"s", "0_1"}}));
  EXPECT_EQ(json::parse(bodies[1])["screen"], "p_set");
  EXPECT_EQ(posts[0].contentType, "application/json");
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 0);

  // Off again: nothing more leaves.
  ManagerAnalytics::SetShareStats(false);
  ManagerAnalytics::Analytics_SimpleEvent("p_set_s");
  EXPECT_EQ(ManagerAnalytics::Instance()->PendingPosts(), 0u);
}

TEST(AnalyticsSinks, StatisticsGoOnlyToAnEncryptedCollector) {
  TempDir dir;
  engine::CurlHttpClient http;
  Analytics a(dir.path, /*start=*/false);
  a.e.SetHttpClient(&http);
  // Sharing is on for the whole test, so only the address decides whether the collector is active.
  ManagerAnalytics::SetShareStats(true);
  struct Case {
    const char* url;
    bool active;
  };
  // Plain http passes only for the loopback address. The host that merely begins with `localhost`
  // must fail, which rules out a simple prefix comparison.
  for (const Case& c :
       {Case{"https://stats.example.org/c", true}, Case{"http://stats.example.org/c", false},
        Case{"http://127.0.0.1:9/c", true}, Case{"http://localhost.example.org/c", false},
        Case{"ftp://stats.example.org/c", false}, Case{"", false}}) {
    SCOPED_TRACE(c.url);
    ManagerAnalytics::Config().collectorUrl = c.url;
    EXPECT_EQ(ManagerAnalytics::CollectorActive(), c.active);
  }
  // From the remote settings (when the app parameters name none): https only.
  ManagerAnalytics::Config().collectorUrl.clear();
  auto& remote = WumoLibs::ManagerApp::ServerParams();
  // The same loopback address was accepted above from the app parameters; coming from the remote
  // settings it is refused, because that source has the stricter rule.
  WumoLibs::ApplyServerSettings(R"({"Collector": "http://127.0.0.1:9/c"})", remote, {});
  EXPECT_FALSE(ManagerAnalytics::CollectorActive());
  WumoLibs::ApplyServerSettings(R"({"Collector": "https://stats.example.org/c"})", remote, {});
  EXPECT_TRUE(ManagerAnalytics::CollectorActive());
  EXPECT_EQ(ManagerAnalytics::CollectorUrl(), "https://stats.example.org/c");
}

}  // namespace
