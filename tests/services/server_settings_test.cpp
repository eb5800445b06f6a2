/*
 * Runs the remote settings download against a loopback HTTP server, then checks the parser and the
 * id rule directly. A download case puts a reply on the server and builds a Launch, which boots an
 * engine with both managers; RunToEnd then steps frames until the request stops and gathers the
 * results in one Outcome. The address, limits and receivers are set through static accessors, so
 * they have to be in place before the first Step sends the request. The last two tests call the
 * parsing functions with neither engine nor server.
 */
#include "services/server_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/sdl/http_curl.h"
#include "services/loopback_server.h"
#include "services/manager_app.h"
#include "support/game_env.h"

namespace {

using testing_support::LoopbackServer;
using testing_support::Reply;
using WumoLibs::DataServerParams;
using WumoLibs::ManagerApp;
using WumoLibs::ManagerServer;

// The last part of this path is the id that Launch gives to settingsID_Android. Change both
// together, or the request misses the prepared reply.
constexpr const char* kSettingsPath = "/games/settings/popride_test";

// The total limit of 400 ms lies well under the 3000 ms delay of the timeout case, so that case
// ends by the limit and not by the late reply.
engine::HttpLimits QuickLimits() {
  engine::HttpLimits l;
  l.connectTimeoutMs = 2000;
  l.totalTimeoutMs = 400;
  return l;
}

// The counters tell a receiver that was called with an empty node from one that was not called at
// all, which the stored nodes alone do not show.
struct Outcome {
  DataServerParams params;
  int otherAppsCalls = 0;
  int testsCalls = 0;
  engine::JsonNode otherApps;
  engine::JsonNode tests;
  int warnings = 0;
  int errors = 0;
};

// One launch of the managers against `baseUrl`, run frame by frame until the download is over.
class Launch {
 public:
  explicit Launch(const std::string& baseUrl, engine::HttpLimits limits = QuickLimits())
      : e(env.Boot(
            {.seed = 0, .camera = "", .recordAudio = false, .quietInfo = true, .capture = false})) {
    e.SetHttpClient(&http);
    // Config and the receivers are static, so each Launch overwrites what the one before it left.
    // The lambdas capture this object, which therefore has to stay in place while its engine
    // steps.
    ManagerServer::Config() = {baseUrl, limits};
    ManagerServer::Receivers().otherApps = [this](const WumoLibs::SettingsNode& n) {
      ++out.otherAppsCalls;
      out.otherApps = n;
    };
    ManagerServer::Receivers().tests = [this](const WumoLibs::SettingsNode& n) {
      ++out.testsCalls;
      out.tests = n;
    };
    managers = env.Root()->CreateChild("Managers");
    managers->AddComponent<ManagerApp>()->settingsID_Android = "popride_test";
    server = managers->AddComponent<ManagerServer>();
    e.Step(1 / 60.f);  // Start: the request goes out
  }

  // Frames go on while the transfer runs, as in the game; the wall-clock bound only guards
  // against a hang.
  Outcome& RunToEnd() {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The transfer runs in real time, so the loop sleeps 2 ms between frames to give it time. The
    // test of `server` covers a component that has been destroyed, whose Ref reads as null.
    while (server && server->IsRequestRunning() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      e.Step(1 / 60.f);
    }
    // Reaching the 30 s bound fails here instead of hanging, and the outcome is still filled in,
    // so the caller's own checks report too.
    EXPECT_FALSE(server && server->IsRequestRunning());
    out.params = ManagerApp::ServerParams();
    out.warnings = engine::LogCount(engine::LogLevel::Warning);
    out.errors = engine::LogCount(engine::LogLevel::Error);
    return out;
  }

  engine::CurlHttpClient http;  // outlives the engine
  popride::test::GameEnv env;
  // Refers to the engine that `env` owns, so `env` has to be declared above it and must not be
  // booted again during a launch.
  engine::Engine& e;
  engine::Node* managers = nullptr;
  engine::Ref<ManagerServer> server;
  Outcome out;
};

// The defaults are false, false and 0. Replies that must be refused carry DL_On true, so that
// applying one by mistake shows up here.
void ExpectDefaults(const DataServerParams& p) {
  EXPECT_FALSE(p.dynamicLinkOn);
  EXPECT_FALSE(p.nativeRate);
  EXPECT_EQ(p.shareState, 0);
}

// Ties each key to its target: DL_On, NativeR and ShareState fill the record, while "o" and "Test"
// go whole to the otherApps and tests receivers.
TEST(ManagerServer, AGoodFileSetsTheRecordAndFeedsBothReceivers) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  server.Set(kSettingsPath, Reply(200, R"({
    "o": {"state": 1, "order": [{"appid": "app.one", "try": 2, "t": [{"id": "a", "p": 1}]}]},
    "Test": {"tID": "exp1", "v": 3},
    "DL_On": true, "NativeR": true, "ShareState": 2})"));
  Launch launch(server.Base());
  Outcome& out = launch.RunToEnd();
  EXPECT_EQ(server.Hits(kSettingsPath), 1);
  EXPECT_TRUE(out.params.dynamicLinkOn);
  EXPECT_TRUE(out.params.nativeRate);
  EXPECT_EQ(out.params.shareState, 2);
  ASSERT_EQ(out.otherAppsCalls, 1);
  EXPECT_EQ(out.otherApps["state"].AsInt(), 1);
  EXPECT_EQ(out.otherApps["order"][0]["appid"].AsString(), "app.one");
  EXPECT_EQ(out.otherApps["order"][0]["t"][0]["id"].AsString(), "a");
  ASSERT_EQ(out.testsCalls, 1);
  EXPECT_EQ(out.tests["tID"].AsString(), "exp1");
  EXPECT_EQ(out.tests["v"].AsInt(), 3);
  EXPECT_EQ(out.warnings, 0);
}

// Missing keys are no fault: nothing is logged, and each receiver gets an empty node. A receiver
// therefore cannot take being called as proof that there is data.
TEST(ManagerServer, AnEmptyObjectKeepsDefaultsAndStillCallsBothReceivers) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  server.Set(kSettingsPath, Reply(200, "{}"));
  Launch launch(server.Base() + "/");  // a trailing slash on the address is fine
  Outcome& out = launch.RunToEnd();
  EXPECT_EQ(server.Hits(kSettingsPath), 1);
  ExpectDefaults(out.params);
  EXPECT_EQ(out.otherAppsCalls, 1);
  EXPECT_TRUE(out.otherApps.IsEmpty());
  EXPECT_EQ(out.testsCalls, 1);
  EXPECT_TRUE(out.tests.IsEmpty());
  EXPECT_EQ(out.warnings, 0);
}

// Every way a download can fail: the defaults stay, no receiver hears of it, one log line.
TEST(ManagerServer, FailuresKeepTheDefaultsWithOneLogLine) {
  // Valid JSON of 24 + 262144 + 2 = 262170 bytes, so its size is the only reason to refuse it.
  const std::string padded = R"({"DL_On": true, "pad": ")" + std::string(256 * 1024, 'x') + R"("})";
  struct Case {
    const char* name;
    Reply reply;
  };
  // The error replies carry a usable body too, so the status alone must stop it from being
  // applied. A chunked reply announces no length, so the size cap has to work on the bytes as they
  // arrive. The redirect points back at its own path and would go on without end.
  const Case cases[] = {
      {"bad json", {200, R"({"DL_On": tru)"}},
      {"not an object", {200, R"([{"DL_On": true}])"}},
      {"empty body", {200, ""}},
      {"404", {404, R"({"DL_On": true})"}},
      {"500", {500, R"({"DL_On": true})"}},
      {"timeout", Reply(200, R"({"DL_On": true})").Delay(3000)},
      {"oversized body", {200, padded}},
      {"oversized chunked body", Reply(200, padded).Chunked()},
      {"redirect loop", Reply::Redirect(kSettingsPath)},
  };
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Set(kSettingsPath, c.reply);
    Launch launch(server.Base());
    Outcome& out = launch.RunToEnd();
    ExpectDefaults(out.params);
    EXPECT_EQ(out.otherAppsCalls, 0);
    EXPECT_EQ(out.testsCalls, 0);
    // One warning per case holds only if the count starts afresh with each Launch, and if a
    // redirect loop logs once and not for every hop.
    EXPECT_EQ(out.warnings, 1);
    EXPECT_EQ(out.errors, 0);
  }
}

// Four of the five values have the wrong type, yet NativeR is still applied and the four share a
// single warning. An "o" or "Test" of the wrong type reaches its receiver as an empty node, just
// like a missing one.
TEST(ManagerServer, ValuesOfTheWrongTypeAreSkippedOneByOne) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  server.Set(kSettingsPath, {200, R"({"o": [1, 2], "Test": "exp", "DL_On": "yes", "NativeR": true,
                       "ShareState": 1.5})"});
  Launch launch(server.Base());
  Outcome& out = launch.RunToEnd();
  EXPECT_FALSE(out.params.dynamicLinkOn);
  EXPECT_TRUE(out.params.nativeRate);
  EXPECT_EQ(out.params.shareState, 0);
  EXPECT_EQ(out.otherAppsCalls, 1);
  EXPECT_TRUE(out.otherApps.IsEmpty());
  EXPECT_EQ(out.testsCalls, 1);
  EXPECT_TRUE(out.tests.IsEmpty());
  EXPECT_EQ(out.warnings, 1);
}

TEST(ManagerServer, HostileIdsNeverReachTheReceivers) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  server.Set(kSettingsPath, Reply(200, R"({
    "o": {"state": 2, "order": [
      {"appid": "good.app-1", "try": 2,
       "t": [{"id": "v1", "p": 3}, {"id": "../v2", "p": 1}, {"id": "SessionCount", "p": 1},
             {"p": 1}]},
      {"appid": "SessionCount", "try": 1}, {"appid": "ContentID"}, {"appid": "index_letters"},
      {"appid": "TestDone42"}, {"appid": "promo_try"}, {"appid": "../../etc"},
      {"appid": "a/b"}, {"appid": ".."}, {"appid": ""}, {"appid": "a b"}, {"appid": 5},
      {"appid": ")" + std::string(65, 'a') +
                                           R"("}, {"try": 1}, "not an app",
      {"appid": "ok_2"}]},
    "Test": {"tID": "SoundOn", "v": 1}})"));
  Launch launch(server.Base());
  Outcome& out = launch.RunToEnd();
  ASSERT_EQ(out.otherAppsCalls, 1);
  EXPECT_EQ(out.otherApps["state"].AsInt(), 2);
  const engine::JsonNode order = out.otherApps["order"];
  // Sixteen entries go in and two come out. The survivors close up, so "ok_2" moves from index 15
  // to index 1.
  ASSERT_EQ(order.Size(), 2u);
  EXPECT_EQ(order[0]["appid"].AsString(), "good.app-1");
  // The filter reaches into the nested list as well: of four entries only "v1" stays, and its app
  // is kept.
  ASSERT_EQ(order[0]["t"].Size(), 1u);
  EXPECT_EQ(order[0]["t"][0]["id"].AsString(), "v1");
  EXPECT_EQ(order[1]["appid"].AsString(), "ok_2");
  EXPECT_EQ(out.testsCalls, 1);
  EXPECT_TRUE(out.tests.IsEmpty());  // the experiment is off for this run
  EXPECT_EQ(out.warnings, 1);
}

// An empty address means the download is switched off, which is not a failure and logs nothing.
// The server holds a reply that would change DL_On, so a stray request would show twice.
TEST(ManagerServer, NoAddressMeansNoRequest) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  server.Set(kSettingsPath, Reply(200, R"({"DL_On": true})"));
  Launch launch("");
  Outcome& out = launch.RunToEnd();
  EXPECT_EQ(server.TotalHits(), 0);
  ExpectDefaults(out.params);
  EXPECT_EQ(out.otherAppsCalls + out.testsCalls, 0);
  EXPECT_EQ(out.warnings, 0);
}

TEST(ManagerServer, DestroyedWhileDownloadingAppliesNothing) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  server.Set(kSettingsPath, Reply(200, R"({"DL_On": true})").Delay(800));
  // With the usual 400 ms the request would end before the reply at 800 ms, and the test would
  // prove nothing about a late reply.
  engine::HttpLimits patient = QuickLimits();
  patient.totalTimeoutMs = 5000;
  Launch launch(server.Base(), patient);
  ASSERT_TRUE(launch.server->IsRequestRunning());
  engine::Destroy(launch.managers);
  launch.e.Step(1 / 60.f);
  EXPECT_FALSE(launch.server);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the reply would be in by now
  // Frames after the wait give a finished transfer its chance to deliver, which is when a callback
  // into the destroyed component would run.
  for (int i = 0; i < 5; ++i) launch.e.Step(1 / 60.f);
  EXPECT_FALSE(ManagerApp::ServerParams().dynamicLinkOn);
  EXPECT_EQ(launch.out.otherAppsCalls, 0);
}

// About 200 KB, inside the download cap: refused while parsing, before any receiver or dump.
TEST(ServerSettings, DeepNestingIsRefusedWithOneLine) {
  engine::ResetSinks();
  engine::Sinks().echoInfoToStderr = false;
  std::vector<std::string> warnings;
  // The listener holds a reference to the local vector, so the sinks are reset again before the
  // test returns.
  engine::Sinks().listeners.push_back([&warnings](const nlohmann::json& e) {
    if (e.value("level", "") == "warning") warnings.push_back(e.value("message", ""));
  });
  // The brackets balance, so the text is valid JSON and only its depth, far over 64 levels, can be
  // the reason to refuse it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const char* key : {"o", "Test"}) {
    SCOPED_TRACE(key);
    warnings.clear();
    DataServerParams params;
    int calls = 0;
    WumoLibs::ServerSettingsReceivers receivers{[&](const auto&) { ++calls; },
                                                [&](const auto&) { ++calls; }};
    // DL_On stands before the deep value. That it stays at its default shows that nothing is
    // applied until the whole text has parsed.
    std::string text = std::string(R"({"DL_On": true, ")") + key + R"(": )" + deep + "}";
    EXPECT_FALSE(WumoLibs::ApplyServerSettings(text, params, receivers));
    ExpectDefaults(params);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "remote settings: not valid JSON (nested deeper than 64 levels); using the defaults");
  }
  engine::ResetSinks();
}

TEST(ServerSettings, RemoteIds) {
  struct Case {
    // A std::string keeps all three bytes of the case with a zero inside; a plain C string would
    // end at the "a".
    std::string id;
    bool valid;
  };
  // Ids of 64 characters pass and 65 fail. Refused names include whole words, anything starting
  // with "TestDone" and the ending "_try", while "exp_1" shows that an underscore alone is fine.
  const Case cases[] = {
      {"app.one", true},
      {"A-b_9.z", true},
      {std::string(64, 'a'), true},
      {"exp_1", true},
      {"", false},
      {std::string(65, 'a'), false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"a\\b", false},
      {"a b", false},
      {"caf\xc3\xa9", false},
      {std::string("a\0b", 3), false},
      {"SessionCount", false},
      {"ContentID", false},
      {"CustomDone", false},
      {"FinishGameCount", false},
      {"index_letters", false},
      {"langID", false},
      {"SoundOn", false},
      {"SoundOnEffects", false},
      {"SoundOnBackgrounds", false},
      {"IsFirstTime1", false},
      {"IsFirstTime2", false},
      {"inst_stats", false},
      {"TestDone", false},
      {"TestDoneX", false},
      {"app_try", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WumoLibs::IsValidRemoteId(c.id), c.valid) << c.id;
}

}  // namespace
