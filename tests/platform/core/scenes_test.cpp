/*
 * Checks when scene loads and unloads take effect, and when the renderer gives textures back.
 * Probes in the fixture scenes and the two scene callbacks write to one shared journal, so its
 * order shows how Awake, loading and unloading interleave. Requests are queued and finish on later
 * frames, so tests advance the engine by hand and look at the state between steps. The texture
 * tests attach a recording backend and run whole frames instead.
 */
#include "platform/core/scenes.h"

#include <gtest/gtest.h>

#include "authored_test_types.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/render.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/world.h"
#include "render_test_backend.h"

namespace engine {
namespace {

struct ScenesTest : ::testing::Test {
  Engine engine{Config()};
  ErrorLog log;
  std::vector<std::string> journal;
  SceneManager& scenes = engine.Scenes();

  static EngineConfig Config() {
    EngineConfig c;
    c.assetRoots = {POPRIDE_TEST_DATA};
    return c;
  }
  ScenesTest() {
    TmplProbe::journal = &journal;
    scenes.AddSceneLoaded([this](Scene* s) { journal.push_back("loaded:" + s->Name()); });
    scenes.AddSceneUnloaded([this](const std::string& n) { journal.push_back("unloaded:" + n); });
  }
  // The journal is declared after engine and so is destroyed before it. Clearing the static
  // pointer first keeps probes from writing to a dead vector during teardown or in a later test.
  ~ScenesTest() override { TmplProbe::journal = nullptr; }
  void Step() { engine.Step(1 / 60.f); }
};

// Asks for a scene from inside its first Update, as game code does.
struct LoadOnUpdate : Component {
  // Doubles as the guard: once set, later Updates make no further request.
  std::shared_ptr<AsyncOperation> op;
  void Update() override {
    if (!op) op = Engine::Current()->Scenes().LoadSceneAsync("TmplB");
  }
};

TEST_F(ScenesTest, LoadsCompleteOnALaterFrameInRequestOrderWithRefsSetBeforeAwake) {
  auto a = scenes.LoadSceneAsync("TmplA");
  auto b = scenes.LoadSceneAsync("TmplB");
  Step();  // a request made between frames belongs to the next one: nothing yet
  EXPECT_FALSE(a->isDone);
  EXPECT_FALSE(scenes.IsLoaded("TmplA"));
  EXPECT_TRUE(journal.empty());
  Step();
  EXPECT_TRUE(a->isDone && b->isDone);
  EXPECT_EQ(a->progress, 1);
  // Both scenes finish in the same step but do not mix: A1 wakes and TmplA is reported before
  // anything of TmplB happens.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"Awake:A1", "loaded:TmplA", "Awake:B1", "loaded:TmplB"}));
  auto* probe = scenes.FindComponent<TmplProbe>("TmplA");
  ASSERT_TRUE(probe);
  EXPECT_TRUE(probe->targetSetInAwake);
  EXPECT_EQ(probe->TR_target.Get(), scenes.GetScene("TmplA")->Root()->FindChild("A2"));
  EXPECT_EQ(log.lines.size(), 0u) << log.All();
}

TEST_F(ScenesTest, PicturesNoLongerDrawnAreFreedOnlyAfterASceneComesOrGoes) {
  testing::RecordingBackend backend;
  engine.SetRenderBackend(&backend);
  auto sprite = std::make_shared<Sprite>();
  sprite->path = "splash";
  sprite->file = "splash.png";
  sprite->pixelRect = {0, 0, 200, 200};
  Node* n = engine.GetWorld().CreateScene("pictures")->Root()->CreateChild("splash");
  n->AddComponent<SpriteRenderer>()->SetSprite(sprite);
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) engine.Frame(1 / 60.f);
  };
  frames(1);
  ASSERT_EQ(backend.loaded, std::vector<std::string>{"splash.png"});
  n->SetActive(false);
  // 300 frames of 1/60 second are 5 seconds, shorter than the hidden time that frees a texture
  // within a single scene, as the next test shows.
  frames(300);  // hidden, but no scene came or went: kept
  EXPECT_TRUE(backend.freed.empty());
  scenes.LoadSceneAsync("TmplA");
  frames(300);
  EXPECT_EQ(backend.freed.size(), 1u);
  EXPECT_EQ(engine.GetRenderer().LoadedTextureCount(), 0);
  // The backend is a local of the test and dies before the fixture's engine, so it has to be
  // detached first.
  engine.SetRenderBackend(nullptr);
}

// Within one scene too, a picture hidden for long (a closed popup) gives its texture back, while
// one drawn all along keeps it; shown again, it loads again.
TEST_F(ScenesTest, PicturesHiddenForLongWithinASceneAreFreedToo) {
  testing::RecordingBackend backend;
  engine.SetRenderBackend(&backend);
  Node* root = engine.GetWorld().CreateScene("pictures")->Root();
  auto add = [&](const char* name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->path = name;
    sprite->file = std::string(name) + ".png";
    sprite->pixelRect = {0, 0, 200, 200};
    Node* n = root->CreateChild(name);
    n->AddComponent<SpriteRenderer>()->SetSprite(sprite);
    return n;
  };
  add("backdrop");
  Node* popup = add("popup");
  auto seconds = [&](double s) {
    // Turns seconds into frames of 1/60 second, so 10 seconds run 600 frames without waiting in
    // real time.
    for (int i = 0; i < int(s * 60); ++i) engine.Frame(1 / 60.f);
  };
  seconds(1);
  popup->SetActive(false);
  seconds(10);
  EXPECT_TRUE(backend.freed.empty()) << "hidden for a moment only";
  // The popup has now been hidden for 50 seconds. It was kept at 10, so the limit lies somewhere
  // between the two.
  seconds(40);
  ASSERT_EQ(backend.freed.size(), 1u);
  EXPECT_EQ(engine.GetRenderer().LoadedTextureCount(), 1);  // the backdrop's
  popup->SetActive(true);
  seconds(1);
  // Loaded once when first drawn and once more after being shown again. The backdrop was drawn
  // throughout, so its count stays at 1.
  EXPECT_EQ(std::count(backend.loaded.begin(), backend.loaded.end(), "popup.png"), 2);
  EXPECT_EQ(std::count(backend.loaded.begin(), backend.loaded.end(), "backdrop.png"), 1);
  engine.SetRenderBackend(nullptr);
}

TEST_F(ScenesTest, ARequestMadeDuringAFrameCompletesAtTheEndOfTheNextOne) {
  auto* loader =
      engine.GetWorld().CreateScene("Main")->Root()->CreateChild("L")->AddComponent<LoadOnUpdate>();
  // This step runs the Update that makes the request, and the following one completes it.
  Step();
  ASSERT_TRUE(loader->op);
  EXPECT_FALSE(loader->op->isDone);
  Step();
  EXPECT_TRUE(loader->op->isDone);
  EXPECT_TRUE(scenes.IsLoaded("TmplB"));
}

TEST_F(ScenesTest, UnloadStopsTheSceneAtOnceAndReportsDoneAFrameLater) {
  ASSERT_TRUE(scenes.LoadSceneNow("TmplA"));
  // The Ref tells two stages apart: it tests false as soon as the node is destroyed, while
  // MemoryAlive stays true until the sweep frees it.
  Ref<Node> a1 = scenes.GetScene("TmplA")->Root()->FindChild("A1");
  journal.clear();
  auto op = scenes.UnloadSceneAsync("TmplA");
  EXPECT_FALSE(scenes.IsLoaded("TmplA"));
  EXPECT_FALSE(a1);               // destroyed: no more hooks
  EXPECT_TRUE(a1.MemoryAlive());  // freed at the end-of-frame sweep
  Step();
  EXPECT_FALSE(a1.MemoryAlive());
  EXPECT_TRUE(engine.GetWorld().Scenes().empty());
  // The node and the scene are gone after this first step, yet the operation reports done only
  // after the second, so isDone is not the earliest sign of an unload.
  EXPECT_FALSE(op->isDone);
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(journal, (std::vector<std::string>{"unloaded:TmplA"}));

  // With nothing to unload the operation is already done when returned, without any step.
  auto unknown = scenes.UnloadSceneAsync("NotLoaded");
  EXPECT_TRUE(unknown->isDone);
}

TEST_F(ScenesTest, AMissingOrBrokenSceneCompletesWithoutLoadingOrNotifying) {
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {
      {"NoSuchScene", "no file 'scenes/NoSuchScene.json'"},
      {"TmplBad", "scenes/TmplBad.json: /children/1/components/0/_speed: expected a number"},
      {"../TmplA", "refused the scene name '../TmplA'"},
  };
  for (auto& c : cases) {
    log.lines.clear();
    auto op = scenes.LoadSceneAsync(c.name);
    // Two steps, because a request made between frames is not handled in the first. A failed load
    // must still finish, or code waiting on isDone would wait forever.
    Step();
    Step();
    EXPECT_TRUE(op->isDone) << c.name;
    EXPECT_FALSE(scenes.IsLoaded(c.name)) << c.name;
    EXPECT_TRUE(log.Contains(c.error)) << c.error << "\n" << log.All();
  }
  EXPECT_TRUE(journal.empty());  // no Awake of the good half of TmplBad, no loaded callback
}

TEST_F(ScenesTest, ANonAdditiveLoadUnloadsTheOtherScenes) {
  ASSERT_TRUE(scenes.LoadSceneNow("TmplA"));
  journal.clear();
  auto op = scenes.LoadSceneAsync("TmplB", /*additive=*/false);
  Step();
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(scenes.IsLoaded("TmplA"));
  ASSERT_TRUE(scenes.FindComponent<TmplProbe>("TmplB"));
  EXPECT_EQ(scenes.FindComponent<TmplProbe>("TmplB")->node()->Name(), "B1");
  // The new scene wakes before the old one is reported unloaded, and its own loaded callback comes
  // last. An Awake in the new scene therefore runs before the unloaded callback for the old one.
  EXPECT_EQ(journal, (std::vector<std::string>{"Awake:B1", "unloaded:TmplA", "loaded:TmplB"}));
}

}  // namespace
}  // namespace engine
