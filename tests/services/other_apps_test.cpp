/*
 * Exercises the promotion of other apps from its parts up to the real popups. The first tests
 * cover package reading, address and cache-name rules, the weighted draw and desktop entry parsing
 * in isolation. The manager tests then serve a data file and zipped artwork from a loopback
 * server, start a Launch, which downloads them, and ask what a lobby would advertise. The server
 * and user folder outlive each Launch, so a later one can show what the cache kept. The last test
 * swaps the recording hooks for the real popups template and checks what its nodes show.
 */
#include "services/other_apps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "lib/time/manager_time.h"
#include "lib/ui/grownup_popups.h"
#include "lib/ui/popups.h"
#include "lobby/other_apps_ui.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/template.h"
#include "platform/core/ui.h"
#include "platform/core/world.h"
#include "platform/sdl/http_curl.h"
#include "services/loopback_server.h"
#include "services/manager_analytics.h"
#include "services/manager_app.h"
#include "services/package_fixture.h"
#include "services/remote_package.h"
#include "support/game_env.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::LoopbackServer;
using testing_support::MakeZip;
using testing_support::PngHeader;
using testing_support::Reply;
using testing_support::ZipEntry;
using namespace WumoLibs;

// --- Packages -----------------------------------------------------------------------------------

// A real 1x1 PNG, so the renderer could load what the promotion shows.
std::string TinyPng() {
  static const unsigned char k[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
      0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
      0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The length is passed explicitly because the data contains zero bytes, at which a plain C
  // string conversion would stop.
  return std::string(reinterpret_cast<const char*>(k), sizeof k);
}

// totalId is the app id, an underscore and the variant id, such as app.one_a; the package path and
// all three picture names must use the same one.
std::string Artwork(const std::string& totalId) {
  return MakeZip({{"btn_" + totalId + ".png", TinyPng()},
                  {"icon_" + totalId + ".png", TinyPng()},
                  {"banner_" + totalId + ".png", TinyPng()}});
}

TEST(RemotePackage, ReadsAGoodPackageAndRefusesEachHostileForm) {
  const std::string good =
      MakeZip({{"sprites/", ""}, {"sprites/a.png", TinyPng()}, {"b.json", "{}"}});
  std::string why;
  auto p = ReadRemotePackage(good, {}, &why);
  ASSERT_TRUE(p) << why;
  ASSERT_EQ(p->files.size(), 2u);  // the folder entry is skipped
  ASSERT_NE(p->Find("sprites/a.png"), nullptr);
  EXPECT_EQ(p->Find("sprites/a.png")->bytes, TinyPng());

  // Each entry is tiny and validly named, so only the number of entries can cause the refusal.
  std::vector<ZipEntry> many;
  for (int i = 0; i < 65; ++i) many.push_back({"f" + std::to_string(i), "x"});
  struct Case {
    const char* what;
    std::string zip;
    const char* reason;
  };
  // Each case names a piece of the expected reason, so a package refused by the wrong check still
  // fails the test. Keep "bomb" at index 7, because the size check after the loop reads that
  // element; add new cases behind it.
  const std::vector<Case> cases = {
      {"empty", "", "empty"},
      {"not a zip", "PK\x03\x04 this is not an archive", "not a zip"},
      {"absolute", MakeZip({{"/etc/passwd", "x"}}), "entry name"},
      {"parent", MakeZip({{"a/../../x.png", "x"}}), "entry name"},
      {"backslash", MakeZip({{"..\\x.png", "x"}}), "entry name"},
      {"link", MakeZip({{"btn.png", "/etc/passwd", true}}), "link"},
      {"too many", MakeZip(many), "entries"},
      {"bomb", MakeZip({{"big.bin", std::string(9u << 20, 'a')}}), "unpacks"},
      {"huge picture", MakeZip({{"p.png", PngHeader(4000, 16)}}), "picture"},
  };
  for (const Case& c : cases) {
    why.clear();
    EXPECT_FALSE(ReadRemotePackage(c.zip, {}, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  // The bomb is small on the wire: the cap is on what it unpacks to.
  EXPECT_LT(cases[7].zip.size(), 100'000u);
}

TEST(RemotePackage, AddressesAndCacheNamesNeverCarryAServersText) {
  // Slashes, spaces and query characters are escaped while dots stay, so ".." remains readable but
  // can no longer act as a path step.
  EXPECT_EQ(PercentEncode("a b/../c?d&e"), "a%20b%2F..%2Fc%3Fd%26e");
  const std::string name = PackageCacheFileName("ad", "../../etc", 3);
  // The length stays at 20 whatever the id contains, and the slashes of the id do not survive into
  // the name.
  EXPECT_EQ(name.size(), 20u);
  EXPECT_EQ(name.find('/'), std::string::npos);
  EXPECT_NE(name, PackageCacheFileName("ad", "../../etc", 4));  // a new version is a new file
  // Both pairs join to "adab", so a name built from the plain concatenation would be the same for
  // both; the boundary between kind and id has to count.
  EXPECT_NE(PackageCacheFileName("ad", "ab", 1), PackageCacheFileName("a", "dab", 1));
  // Plain http is accepted only when the whole host is loopback. A host that merely begins with
  // the loopback digits, or carries them before an @ as user information, is still a remote host.
  // Other schemes fail even on loopback.
  for (auto [url, ok] :
       std::vector<std::pair<const char*, bool>>{{"https://cdn.example.org/ad/x.zip", true},
                                                 {"http://127.0.0.1:8080/x", true},
                                                 {"http://localhost/x", true},
                                                 {"http://[::1]:9/x", true},
                                                 {"http://cdn.example.org/x", false},
                                                 {"http://127.0.0.1.evil.org/x", false},
                                                 {"http://127.0.0.1@evil.org/x", false},
                                                 {"ftp://127.0.0.1/x", false},
                                                 {"file:///etc/passwd", false}})
    EXPECT_EQ(IsSecureOrLoopbackUrl(url), ok) << url;
}

// --- Variants, tries, launcher ------------------------------------------------------------------

TEST(OtherApps, WeightedDrawHonoursWeightsAndSurvivesHostileOnes) {
  // With a total weight of zero there is nothing to draw, which is reported as -1 rather than as
  // the first index.
  EXPECT_EQ(PickWeightedIndex({0, 0}, 0), -1);
  EXPECT_EQ(PickWeightedIndex({-5, 2}, 0), 1);  // a negative weight counts as none
  const int64_t huge = INT64_MAX;
  // Each weight is capped at kMaxVariantWeight before adding, so three maximal values give three
  // times the cap instead of wrapping around.
  EXPECT_EQ(WeightSum({huge, huge, huge}), uint64_t(3 * kMaxVariantWeight));
  // After capping, the first entry covers draws from 0 up to the cap, exclusive. A draw equal to
  // the cap is therefore the first one that belongs to index 1.
  EXPECT_EQ(PickWeightedIndex({huge, huge}, uint64_t(kMaxVariantWeight)), 1);

  // The fixed seed makes the result repeatable. Weights 3 and 1 give the first variant 3/4 of the
  // draws; over 4000 draws the standard deviation of that share is about 0.007, so the 0.03
  // tolerance leaves ample room.
  engine::Random rng(7);
  json entry = {
      {"appid", "app.one"}, {"try", 1}, {"t", {{{"id", "a"}, {"p", 3}}, {{"id", "b"}, {"p", 1}}}}};
  int firsts = 0;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i)
    firsts += DataOtherApp::Create(entry, nullptr, rng)->test_id == "a";
  EXPECT_NEAR(double(firsts) / draws, 0.75, 0.03);
}

TEST(OtherApps, DesktopEntriesDecideInstalledAndLaunchWithoutAShell) {
  const fs::path dir = fs::temp_directory_path() / ("popride_apps_" + std::to_string(getpid()));
  fs::create_directories(dir / "org");
  // The second group carries its own Exec line, so a parser that ignores group headers could pick
  // up the wrong command.
  std::ofstream(dir / "org.example.Game.desktop")
      << "[Desktop Entry]\nName=Game\nExec=\"/usr/bin/game run\" --big %u\n[Other]\nExec=no\n";
  // A dash in a desktop id can stand for a folder separator, so the id org-example.Hidden leads to
  // this nested file.
  std::ofstream(dir / "org" / "example.Hidden.desktop") << "[Desktop Entry]\nExec=x\nHidden=true\n";
  DesktopAppsLauncher l({dir.string()});
  EXPECT_TRUE(l.IsAppInstalled("org.example.Game"));
  EXPECT_TRUE(l.IsAppInstalled("org.example.Game.desktop"));
  EXPECT_FALSE(l.IsAppInstalled("org-example.Hidden"));  // found in org/, but hidden
  EXPECT_FALSE(l.IsAppInstalled("org.example.Missing"));
  EXPECT_FALSE(l.IsAppInstalled(""));
  // Ids are names, not paths: a parent step or a slash is refused even where a matching file
  // exists.
  EXPECT_FALSE(l.IsAppInstalled("../org.example.Game"));
  EXPECT_FALSE(l.IsAppInstalled("org/example.Hidden"));
  // Quotes keep "/usr/bin/game run" as one argument, the field code %u is dropped and %% becomes a
  // single percent sign. The outcome is an argument list, so no shell has to split or expand it.
  EXPECT_EQ(DesktopAppsLauncher::ExecArguments(
                "[Desktop Entry]\nExec=\"/usr/bin/game run\" --big %u 100%%\n"),
            (std::vector<std::string>{"/usr/bin/game run", "--big", "100%"}));
  fs::remove_all(dir);
}

// --- The manager against a loopback server -------------------------------------------------------

// Answers "installed" for the ids it holds.
class FakeLauncher final : public IAppsLauncher {
 public:
  std::set<std::string> installed;
  std::vector<std::string> launched;
  void Init() override {}
  // The ids looked up here are the id_android values of the data file, such as org.example.One,
  // not app ids such as app.one.
  bool IsAppInstalled(std::string_view id) override { return installed.count(std::string(id)); }
  bool IsAppEnabled(std::string_view) override { return true; }
  void GetApp(std::string_view) override {}
  void LaunchApp(std::string_view id) override { launched.emplace_back(id); }
};

constexpr const char* kDataPath = "/games/settings/7095";

// A bundle id joins an app id with a variant id from the order, so app.one with variant a needs
// the entry app.one_a. Renaming either part means changing this file, the order in TwoApps and the
// served artwork together.
const char* kDataFile = R"({
  "app_data": [{"id": "app.one", "app_name": "One", "id_android": "org.example.One"},
               {"id": "app.two", "app_name": "Two", "id_android": "org.example.Two"}],
  "bundle_data": [{"id": "app.one_a", "v": 2}, {"id": "app.two_b", "v": 1}]})";

// Each app has a single variant of weight 1, so the random draw cannot change the outcome. The
// tries of 2 and 1 produce the lobby sequence one, one, two.
json TwoApps(int state = 1) {
  return {{"state", state},
          {"order",
           {{{"appid", "app.one"}, {"try", 2}, {"t", {{{"id", "a"}, {"p", 1}}}}},
            {{"appid", "app.two"}, {"try", 1}, {"t", {{{"id", "b"}, {"p", 1}}}}}}}};
}

// Call this before creating a Launch, whose constructor already downloads. Set replaces earlier
// replies, so a test can call this first and then spoil a single path.
void ServeGoodArtwork(LoopbackServer& server) {
  server.Set(kDataPath, Reply(200, kDataFile));
  server.Set("/ad/android/app.one_a.zip", Reply(200, Artwork("app.one_a")));
  server.Set("/ad/android/app.two_b.zip", Reply(200, Artwork("app.two_b")));
}

// One launch of the game's managers with a user folder that outlives it (for the cache).
class Launch {
 public:
  // The configuration, launcher and view hooks are set before the manager exists, and SetData then
  // starts the work. The constructor returns only when the manager is idle or the wait has given
  // up, so tests can check ContentLoaded at once. The hooks capture this, so the object must stay
  // in place while they are in use.
  Launch(const std::string& base, const fs::path& userDir, json settings = TwoApps())
      : e(env.Boot({.seed = 1,
                    .camera = "",
                    .recordAudio = false,
                    .userDir = userDir.string(),
                    .storeDir = userDir.string(),
                    .quietInfo = true,
                    .capture = false})) {
    e.SetHttpClient(&http);
    ManagerOtherApps::Config().dataUrl = base + kDataPath;
    ManagerOtherApps::Config().bannersUrl = base + "/";
    // Short enough that the reply delayed by 3000 ms in the slow case runs out of time without
    // holding up the suite.
    ManagerOtherApps::Config().packageLimits.totalTimeoutMs = 1500;
    ManagerOtherApps::SetLauncherForTest(launcher);
    // A null app means no button and is kept as an empty string, so ShowLobby returns the same
    // value whether the hook got null or was not called.
    ManagerOtherApps::View().showButton = [this](DataOtherApp* a) {
      shown.push_back(a ? a->app_id : "");
    };
    // The suffix "+gate" marks a popup whose install button must still ask for the parental gate.
    ManagerOtherApps::View().openPopup = [this](const std::vector<DataOtherApp*>&, DataOtherApp* f,
                                                bool gateInstall) {
      popups.push_back(f->app_id + (gateInstall ? "+gate" : ""));
    };
    // The gate answers within the call, so a press and its consequence can be checked without
    // stepping the engine.
    ManagerOtherApps::View().gate = [this](std::function<void(bool)> done) {
      ++gates;
      done(gatePasses);
    };
    managers = env.Root()->CreateChild("Managers");
    manager = managers->AddComponent<ManagerOtherApps>();
    manager->SetData(engine::JsonNode(std::move(settings)));
    RunWhileBusy();
  }
  // Downloads need real time while the manager advances with engine steps, so each round sleeps
  // briefly and then steps one frame. The 30 second limit turns a stuck download into a failed
  // expectation instead of an endless loop.
  void RunWhileBusy() {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (manager->IsBusy() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      e.Step(1 / 60.f);
    }
    EXPECT_FALSE(manager->IsBusy());
  }
  // A lobby showing: the button decision, then the 1.4 s wait.
  std::string ShowLobby() {
    // Clearing first keeps the answer of an earlier lobby from being returned when this one shows
    // nothing.
    shown.clear();
    manager->CheckToShowOtherAppButton();
    // 100 frames of 1/60 s are about 1.67 s, which passes the 1.4 s wait.
    for (int i = 0; i < 100; ++i) e.Step(1 / 60.f);
    return shown.empty() ? "" : shown.back();
  }

  std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
  engine::CurlHttpClient http;  // outlives the engine
  popride::test::GameEnv env;
  // Bound to the result of env.Boot, so env has to be declared, and thus constructed, before it.
  engine::Engine& e;
  engine::Node* managers = nullptr;
  engine::Ref<ManagerOtherApps> manager;
  std::vector<std::string> shown, popups;
  int gates = 0;
  bool gatePasses = true;
};

class ManagerOtherAppsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    // The process id and test name keep parallel runs apart; the removal below clears what an
    // aborted run with the same id may have left.
    userDir = fs::temp_directory_path() /
              ("popride_promo_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(userDir);
  }
  void TearDown() override { fs::remove_all(userDir); }
  // Every file the promotion wrote, relative to the user folder.
  std::vector<std::string> Written() const {
    std::vector<std::string> out;
    // The iterator throws when the folder is missing, so this is for use after a Launch has
    // written there.
    for (auto& f : fs::recursive_directory_iterator(userDir))
      if (f.is_regular_file()) out.push_back(fs::relative(f.path(), userDir).string());
    return out;
  }
  LoopbackServer server;
  fs::path userDir;
};

TEST_F(ManagerOtherAppsTest, TriesAdvertiseInOrderAndRestartAfterAFullCycle) {
  ServeGoodArtwork(server);
  Launch run(server.Base(), userDir);
  ASSERT_TRUE(run.manager->ContentLoaded());
  EXPECT_EQ(run.ShowLobby(), "app.one");
  EXPECT_EQ(run.ShowLobby(), "app.one");
  EXPECT_EQ(run.ShowLobby(), "app.two");
  EXPECT_EQ(run.ShowLobby(), "app.one");  // every app used its tries: the cycle starts again
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 0);
}

TEST_F(ManagerOtherAppsTest, ASecondRunWithTheSameVersionDownloadsNoArtwork) {
  ServeGoodArtwork(server);
  {
    // The inner scope destroys the first run before the second starts, leaving the user folder as
    // the only thing they share on the client side.
    Launch first(server.Base(), userDir);
    ASSERT_TRUE(first.manager->ContentLoaded());
  }
  {
    Launch second(server.Base(), userDir);
    EXPECT_TRUE(second.manager->ContentLoaded());
  }
  EXPECT_EQ(server.Hits("/ad/android/app.one_a.zip"), 1);
  // The data file is fetched on both runs because it carries the versions; the artwork is fetched
  // once because its version 2 did not change.
  EXPECT_EQ(server.Hits(kDataPath), 2);
  for (const std::string& f : Written())  // only hashed names in the cache, and the store
    EXPECT_TRUE(f == "prefs.json" || f.rfind("promo/", 0) == 0) << f;
}

TEST_F(ManagerOtherAppsTest, InstalledAppsAreNotAdvertisedAndAStateTwoOpensThePopup) {
  ServeGoodArtwork(server);
  {
    Launch run(server.Base(), userDir);
    // Set after the content has loaded and still honoured, which shows that installation is
    // checked when a lobby chooses an app and not only at download time.
    run.launcher->installed = {"org.example.One", "org.example.Two"};
    EXPECT_EQ(run.ShowLobby(), "");
    EXPECT_EQ(run.manager->CurrentApp(), nullptr);
  }
  Launch run(server.Base(), userDir, TwoApps(2));
  EXPECT_EQ(run.ShowLobby(), "app.one");
  // The popup opened without a button press, and since no gate was passed on the way, its install
  // button remains gated.
  EXPECT_EQ(run.popups, std::vector<std::string>{"app.one+gate"});
}

TEST_F(ManagerOtherAppsTest, TheSecondPressOfTheButtonNeedsTheGate) {
  ServeGoodArtwork(server);
  Launch run(server.Base(), userDir);
  ASSERT_EQ(run.ShowLobby(), "app.one");
  // The first press opens the popup without asking, so the gate counter stays at 0 and the install
  // button keeps its own gate.
  run.manager->Trigger_ButtonClick_Other(nullptr);
  EXPECT_EQ(run.gates, 0);
  run.gatePasses = false;
  // A failed gate counts as asked but opens nothing. The third press passes, so the popup opens
  // without the "+gate" mark: two gates, but only two popups from three presses.
  run.manager->Trigger_ButtonClick_Other(nullptr);
  run.gatePasses = true;
  run.manager->Trigger_ButtonClick_Other(nullptr);
  EXPECT_EQ(run.gates, 2);
  EXPECT_EQ(run.popups, (std::vector<std::string>{"app.one+gate", "app.one"}));
}

TEST_F(ManagerOtherAppsTest, HostileAnswersSwitchThePromotionOffWithOneLine) {
  struct Case {
    const char* what;
    std::string path;
    Reply reply;
  };
  // The entry has the name expected for the button picture, so the refusal comes from the 9 MiB it
  // unpacks to and not from its name.
  const std::string bomb = MakeZip({{"btn_app.one_a.png", std::string(9u << 20, 'a')}});
  // The package cases spoil only app.one while app.two stays downloadable, yet the promotion must
  // be off as a whole.
  const std::vector<Case> cases = {
      {"missing package", "/ad/android/app.one_a.zip", Reply(404, "no")},
      {"10 MB body", "/ad/android/app.one_a.zip", Reply(200, std::string(10u << 20, 'z'))},
      {"slow body", "/ad/android/app.one_a.zip", Reply(200, Artwork("app.one_a")).Delay(3000)},
      {"bad zip", "/ad/android/app.one_a.zip", Reply(200, "PK\x03\x04garbage")},
      {"zip bomb", "/ad/android/app.one_a.zip", Reply(200, bomb)},
      {"traversal", "/ad/android/app.one_a.zip",
       Reply(200, MakeZip({{"../btn_app.one_a.png", TinyPng()}}))},
      {"bad data file", kDataPath, Reply(200, "[1, 2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An emptied folder forces a fresh download; a package cached by an earlier case could
    // otherwise hide the bad reply. Restoring the good replies next undoes the path spoiled in the
    // previous round.
    fs::remove_all(userDir);
    ServeGoodArtwork(server);
    server.Set(c.path, c.reply);
    Launch run(server.Base(), userDir);
    EXPECT_FALSE(run.manager->ContentLoaded());
    EXPECT_EQ(run.ShowLobby(), "");
    // Exactly one warning is wanted: none would hide the failure, and several would mean that it
    // was reported at more than one level.
    EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 1);
    EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
    for (const std::string& f : Written())
      EXPECT_TRUE(f == "prefs.json" || f.rfind("promo/", 0) == 0) << f;
  }
}

// The real popups template: the lobby button, the promotion popup and the strip show what the
// manager hands them.
TEST_F(ManagerOtherAppsTest, ThePopupsShowTheAdvertisedApps) {
  ServeGoodArtwork(server);
  // Declared before env so that it is destroyed after it; the engine keeps using this client until
  // it shuts down.
  engine::CurlHttpClient http;
  popride::test::GameEnv env({.seed = 1,
                              .time = true,
                              .recordAudio = false,
                              .userDir = userDir.string(),
                              .storeDir = userDir.string(),
                              .quietInfo = true,
                              .capture = false});
  engine::Engine& e = env.E();
  std::vector<std::string> reported;
  // value with a default is used because an event may lack either key, and a const json object
  // must not be indexed with a missing one.
  engine::Sinks().listeners.push_back([&reported](const json& ev) {
    if (ev.value("type", "") == "analytics") reported.push_back(ev.value("name", ""));
  });
  e.SetHttpClient(&http);
  ManagerOtherApps::Config().dataUrl = server.Base() + kDataPath;
  ManagerOtherApps::Config().bannersUrl = server.Base() + "/";
  auto launcher = std::make_shared<FakeLauncher>();
  // Only app.two counts as installed, which lets one run cover both the advertised state and the
  // "done" mark.
  launcher->installed = {"org.example.Two"};
  ManagerOtherApps::SetLauncherForTest(launcher);
  engine::Node* root = env.Root();
  root->CreateChild("ManagerAnalytics")->AddComponent<ManagerAnalytics>();
  root->CreateChild("ManagerAnalyticsCustom")->AddComponent<ManagerAnalyticsCustom>();
  engine::Ref<ManagerOtherApps> m = root->CreateChild("Others")->AddComponent<ManagerOtherApps>();
  // Unlike Launch, this test sets no view hooks of its own, so the popups from the template must
  // be in the scene before the manager has something to show.
  ASSERT_NE(engine::Instantiate("templates/ui/PopUps", root), nullptr);
  e.Step(1 / 60.f);
  m->SetData(engine::JsonNode(TwoApps()));
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (m->IsBusy() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    e.Step(1 / 60.f);
  }
  ASSERT_TRUE(m->ContentLoaded());

  m->CheckToShowOtherAppButton();
  for (int i = 0; i < 100; ++i) e.Step(1 / 60.f);
  engine::Node* button = root->Find("PopUps/OthersButton");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->ActiveSelf());
  EXPECT_TRUE(button->GetComponent<OthersButton>()->IsBannerSet());

  m->Trigger_ButtonClick_Other(button);  // the first press opens the popup at once
  for (int i = 0; i < 20; ++i) e.Step(1 / 60.f);
  PopUp_Other* popup = PopUp_Other::Instance();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsShown());
  ASSERT_NE(popup->CurrentApp(), nullptr);
  EXPECT_EQ(popup->CurrentApp()->app_id, "app.one");
  // The data holds two apps, so icon 1 belongs to app.two and icon 2 has no app and must be
  // hidden.
  EXPECT_TRUE(popup->arrayButtonIcons[1]->node()->ActiveSelf());
  EXPECT_FALSE(popup->arrayButtonIcons[2]->node()->ActiveSelf());
  EXPECT_TRUE(popup->arrayButtonIcons[1]->GO_IconDone->ActiveSelf());  // app.two is installed
  popup->Trigger_ButtonClick_DownLoad(nullptr);  // gated: the parental gate opens first
  for (int i = 0; i < 20; ++i) e.Step(1 / 60.f);
  EXPECT_TRUE(PopUp_Parental::Instance()->IsShown());
  // The gate opens on top: the promotion popup has to stay shown beneath it.
  EXPECT_TRUE(popup->IsShown());

  OtherAppsBanner::Show()("settings", 0);
  for (int i = 0; i < 30; ++i) e.Step(1 / 60.f);
  engine::Node* strip = root->Find("PopUps/OthersBanner");
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->ActiveSelf());
  auto* banner = strip->GetComponent<PopUp_OthersBanner>();
  EXPECT_EQ(banner->arrayButtons[0]->App()->app_id, "app.one");  // not installed first
  EXPECT_EQ(banner->arrayButtons[1]->App()->app_id, "app.two");
  EXPECT_FALSE(banner->arrayButtons[2]->node()->ActiveSelf());
  // The names are searched for one by one, so their order, repeats and other events do not matter.
  for (const char* name : {"ad_s", "p_ad_s", "p_ad_c1", "p_b_s"})
    EXPECT_NE(std::find(reported.begin(), reported.end(), name), reported.end()) << name;
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

}  // namespace
