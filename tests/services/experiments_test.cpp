/*
 * Checks the path of an experiment package from a downloaded zip to a popup with clickable
 * answers. `Template` and `Pictures` produce matching inputs for `BuildPackageTemplate`, which
 * either returns a node tree or gives a reason for refusing. Some tests hand that tree straight to
 * the popup through `SetData` and then call `Activate`; the last one goes through `ManagerTests`,
 * which fetches the zip from a loopback server. `App` wires the engine, the popup and the manager
 * together, and `ExperimentsTest` gives it a user folder whose stored state decides whether an
 * experiment was already done.
 */
#include "services/experiments.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "lib/time/manager_time.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/render_types.h"
#include "platform/core/world.h"
#include "platform/sdl/http_curl.h"
#include "services/loopback_server.h"
#include "services/manager_analytics.h"
#include "services/package_fixture.h"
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

// The sprite path is the name under `pics/`, the same key `Pictures` uses; a mismatch would make
// the template fail as using a foreign picture.
json Item(const std::string& name, bool withChar = false) {
  json item = {{"name", name},
               {"position", {0, 1}},
               {"components",
                {{{"type", "SpriteRenderer"}, {"sprite", "pics/" + name}},
                 {{"type", "BoxCollider2D"}, {"size", {2, 2}}}}}};
  if (withChar) item["children"] = {{{"name", "char"}, {"position", {0, 0.5}}}};
  return item;
}

// `Template(3)` has four children: `ans_v0` to `ans_v2` and `decor`. Only the first answer has a
// `char` child, so both shapes of answer are covered.
json Template(int items) {
  json children = json::array();
  for (int i = 0; i < items; ++i) children.push_back(Item("ans_v" + std::to_string(i), i == 0));
  children.push_back({{"name", "decor"}});  // not an answer: no "_"
  return {{"name", "root"}, {"children", children}};
}

std::map<std::string, std::shared_ptr<engine::Sprite>> Pictures(int n) {
  std::map<std::string, std::shared_ptr<engine::Sprite>> m;
  for (int i = 0; i < n; ++i)
    m["pics/ans_v" + std::to_string(i)] = std::make_shared<engine::Sprite>();
  return m;
}

TEST(PackageTemplate, OnlyTheSafeFormBuilds) {
  std::string why;
  auto good = BuildPackageTemplate(Template(3), Pictures(3), &why);
  ASSERT_TRUE(good) << why;
  // Three answers plus `decor`: building keeps nodes that are not answers, and the popup sorts
  // them out later.
  EXPECT_EQ(good->Children().size(), 4u);

  // Ten wraps around one leaf make eleven nested nodes, past the permitted depth.
  json deep = {{"name", "a"}};
  for (int i = 0; i < 10; ++i) deep = {{"name", "n"}, {"children", {deep}}};
  json many = {{"children", json::array()}};
  for (int i = 0; i < 250; ++i) many["children"].push_back({{"name", "x"}});
  json bad = Template(1);
  // `reason` is a fragment looked for in the message, so a case passes only when it is refused for
  // the rule it is meant to break.
  struct Case {
    const char* what;
    json j;
    const char* reason;
  };
  // The template is an allow list: an unknown component, key or field is refused, not ignored. A
  // sprite must come from the package's own pictures, even if the game has one at that path. The
  // position case puts a string where a number belongs.
  const std::vector<Case> cases = {
      {"other component", {{"components", {{{"type", "ManagerApp"}}}}}, "not allowed"},
      {"template key", {{"template", "templates/lobby/Lobby"}}, "not allowed"},
      {"our own sprite",
       {{"components", {{{"type", "SpriteRenderer"}, {"sprite", "sprites/ui/close"}}}}},
       "package's pictures"},
      {"extra field",
       {{"components", {{{"type", "BoxCollider2D"}, {"isTrigger", true}}}}},
       "not allowed"},
      {"nan position", {{"position", {0, "x"}}}, "position"},
      {"too deep", deep, "deep"},
      {"too many", many, "too many"},
  };
  for (const Case& c : cases) {
    // Cleared so that the message of the previous case cannot satisfy this one.
    why.clear();
    EXPECT_FALSE(BuildPackageTemplate(c.j, Pictures(3), &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

// An engine with a camera, the delay manager and an experiment popup.
class App {
 public:
  explicit App(const fs::path& userDir)
      : e(env.Boot({.seed = 3,
                    .frame = 1 / 60.f,
                    .time = true,
                    .recordAudio = false,
                    .userDir = userDir.string(),
                    .storeDir = userDir.string(),
                    .quietInfo = true,
                    .capture = false})),
        store(*env.Store()) {
    // Registered before the components are created, so events sent during their setup are caught
    // too. Only analytics events are kept, which lets the tests use `analytics.back()` as the
    // latest one.
    engine::Sinks().listeners.push_back([this](const json& ev) {
      if (ev.value("type", "") == "analytics") analytics.push_back(ev);
    });
    e.SetHttpClient(&http);
    engine::Node* root = env.Root();
    root->CreateChild("ManagerAnalytics")->AddComponent<ManagerAnalytics>();
    engine::Node* p = root->CreateChild("PopUp_Tests");
    popup = p->AddComponent<PopUp_Tests>();
    engine::Node* close = p->CreateChild("Close");
    // The popup's button and container are assigned by hand and must be in place before `Init` is
    // called.
    popup->GO_ButtonClose = close;
    popup->Tr_Container = p->CreateChild("Container");
    popup->Init();
    manager = root->CreateChild("ManagerTests")->AddComponent<ManagerTests>();
    // One frame lets the new components start before a test uses them.
    e.Step(1 / 60.f);
  }
  // Converts seconds to frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a
  // product just under a whole number does not lose one: 2.9 seconds gives 174 frames.
  void Step(float seconds) { env.Step(int(seconds * 60 + 0.5f)); }
  void RunWhileBusy() {
    // The download takes real time, so frames are interleaved with short sleeps. When the time
    // runs out the loop simply ends, and the caller's checks show the failure.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (manager->IsBusy() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      e.Step(1 / 60.f);
    }
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& a : analytics) n += a.value("name", "") == name;
    return n;
  }

  engine::CurlHttpClient http;  // outlives the engine
  popride::test::GameEnv env;
  // The references are bound in declaration order: `Boot` runs for `e` first, and only then is
  // `env.Store()` dereferenced for `store`.
  engine::Engine& e;
  engine::FileStore& store;
  engine::Ref<PopUp_Tests> popup;
  engine::Ref<ManagerTests> manager;
  std::vector<json> analytics;
};

class ExperimentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart. The folder is removed first because a
    // leftover one could hold a "done" flag that hides the experiment.
    userDir = fs::temp_directory_path() /
              ("popride_exp_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(userDir);
  }
  void TearDown() override { fs::remove_all(userDir); }
  fs::path userDir;
};

TEST_F(ExperimentsTest, ItemsSpreadEvenlyAnswerOnceAndCloseComesAfterThreeSeconds) {
  App app(userDir);
  std::string why;
  app.popup->SetData("exp1", BuildPackageTemplate(Template(4), Pictures(4), &why));
  ASSERT_TRUE(app.popup->BundleLoaded());
  // The template has five children; `decor` has no underscore in its name and is not counted as an
  // answer.
  ASSERT_EQ(app.popup->Items().size(), 4u);
  std::vector<float> xs;
  for (engine::Node* n : app.popup->Items()) xs.push_back(n->LocalPosition().x);
  const float step = xs[1] - xs[0];
  EXPECT_GT(step, 0);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], step, 1e-4f);
  EXPECT_NEAR(xs[0] + xs[3], 0, 1e-4f);  // centred: five equal steps across the band
  // With a step of 2 the four answers would stand at -3, -1, 1 and 3, so the first is one and a
  // half steps left of the centre.
  EXPECT_NEAR(xs[0], -1.5f * step, 1e-4f);

  PopUp_Tests::Activate();
  EXPECT_TRUE(app.popup->IsShown());
  EXPECT_FALSE(app.popup->GO_ButtonClose->ActiveSelf());
  // The two waits sit on either side of three seconds: 174 frames are 2.9 seconds, and 12 more
  // make 3.1.
  app.Step(2.9f);
  EXPECT_FALSE(app.popup->GO_ButtonClose->ActiveSelf());
  app.Step(0.2f);
  EXPECT_TRUE(app.popup->GO_ButtonClose->ActiveSelf());

  engine::Node* second = app.popup->Items()[1];
  app.popup->Trigger_ButtonClick_Char(second);
  // A second click on another answer while the popup is closing; the count of one below shows that
  // it is ignored.
  app.popup->Trigger_ButtonClick_Char(app.popup->Items()[2]);
  ASSERT_EQ(app.Count("p_t_c"), 1);
  // `inx` counts from zero, so the second answer reports 1. `vl` is the name without its first
  // four characters: `ans_v1` is sent as `v1`.
  EXPECT_EQ(app.analytics.back()["params"]["inx"], 1);
  EXPECT_EQ(app.analytics.back()["params"]["vl"], second->Name().substr(4));
  app.Step(2.f);
  EXPECT_FALSE(app.popup->IsShown());

  PopUp_Tests::Activate();  // once per installation
  EXPECT_EQ(app.Count("p_t_s"), 1);
}

TEST_F(ExperimentsTest, ASingleAnswerIsNeverShown) {
  App app(userDir);
  std::string why;
  app.popup->SetData("exp1", BuildPackageTemplate(Template(1), Pictures(1), &why));
  // One answer offers no choice, so the data does not count as loaded, and `Activate` then has
  // nothing to show.
  EXPECT_FALSE(app.popup->BundleLoaded());
  PopUp_Tests::Activate();
  EXPECT_FALSE(app.popup->IsShown());
}

TEST_F(ExperimentsTest, APackageFromTheServerBuildsThePopupAndAHostileOneDoesNot) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  // The template inside the zip is named after the experiment id, and the pictures sit under
  // `pics/`, where the template's sprite paths expect them.
  std::vector<ZipEntry> files = {{"exp1.json", Template(3).dump()}};
  for (int i = 0; i < 3; ++i)
    files.push_back({"pics/ans_v" + std::to_string(i) + ".png", PngHeader(8, 8)});
  server.Set("/static/t/exp1_android.zip", Reply(200, MakeZip(files)));
  json evil = Template(3);
  // A single forbidden component is added to an otherwise good template, and the whole package has
  // to be refused, not just that node.
  evil["children"][0]["components"].push_back({{"type", "ManagerApp"}});
  std::vector<ZipEntry> evilFiles = files;
  evilFiles[0] = {"exp2.json", evil.dump()};
  server.Set("/static/t/exp2_android.zip", Reply(200, MakeZip(evilFiles)));
  server.Set("/static/t/exp3_android.zip",
             Reply(200, MakeZip({{"exp3.json", "{}"}, {"big.png", PngHeader(5000, 10)}})));
  // `missing` was not set on the server, so it stands for a failed download next to the two
  // packages with bad content.
  for (auto [id, loads] : std::vector<std::pair<const char*, bool>>{
           {"exp1", true}, {"exp2", false}, {"exp3", false}, {"missing", false}}) {
    SCOPED_TRACE(id);
    // Each id starts with an empty folder, so nothing stored by the previous `App` can influence
    // it.
    fs::remove_all(userDir);
    App app(userDir);
    ManagerTests::Config().contentUrl = server.Base();
    ManagerTests::SetData(engine::JsonNode(json{{"tID", id}, {"v", 2}}));
    app.RunWhileBusy();
    EXPECT_EQ(app.popup->BundleLoaded(), loads);
    // A refusal is logged exactly once, and a good package logs no warning.
    EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), loads ? 0 : 1);
  }
  // Done already: nothing is downloaded again.
  fs::remove_all(userDir);
  App app(userDir);
  ManagerTests::Config().contentUrl = server.Base();
  // The done flag is the prefix `TestDone` followed by the id. It is set before `SetData`, which
  // looks at it before downloading.
  app.store.SetInt("TestDoneexp1", 1);
  // The loop above already fetched this file, so the count is compared with its earlier value and
  // not with zero.
  const int before = server.Hits("/static/t/exp1_android.zip");
  ManagerTests::SetData(engine::JsonNode(json{{"tID", "exp1"}, {"v", 2}}));
  app.RunWhileBusy();
  EXPECT_EQ(server.Hits("/static/t/exp1_android.zip"), before);
}

}  // namespace
