// The touch player in a minigame that wants taps: it taps the minigame's scene buttons (and
// nothing outside the minigame), the way the runner hands its touches to the input.
#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/ui/scene_buttons.h"
#include "minigames/framework/minigame_manager.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/node.h"
#include "platform/core/physics.h"
#include "platform/core/world.h"
#include "support/game_env.h"

namespace app {
namespace {

// A minigame whose only part is what it holds; the player needs nothing more to aim.
class TapGame : public popride::MinigameManager {
 public:
  // The overrides are empty because the class only has to be creatable; the player finds its
  // targets through the buttons below its node.
  void Init(bool) override {}
  void Activate(engine::Bounds, std::function<void()>) override {}
  void SetData(const Elements&) override {}
  void Hide() override {}

 protected:
  void Deactivate() override {}
};

// Pairs a button with its clicks. The listener keeps a reference to this object, so it must
// outlive the stepping below.
struct Counted {
  WumoLibs::ButtonPhysics* button = nullptr;
  int clicks = 0;
};

TEST(AutoPlayer, TapsTheSceneButtonsOfAMinigameAndNothingElse) {
  constexpr float kDt = 1.0f / 60;
  // The source assets alone: nothing here draws.
  popride::test::GameEnv env({.width = 1024,
                              .height = 768,
                              .seed = 9,
                              .roots = {POPRIDE_ASSET_DIR},
                              .gameAssets = false,
                              .frame = kDt,
                              .camera = "Camera",
                              .recordAudio = false,
                              .store = false,
                              .capture = false});
  engine::Engine& e = env.E();
  engine::Node* root = env.Root();

  auto button = [](engine::Node* parent, const char* name, engine::Vec3 at, Counted& out) {
    engine::Node* n = parent->CreateChild(name);
    n->SetPosition(at);
    // The button needs a collider to be hit: a box of 2 by 2 units around the node.
    auto* box = n->AddComponent<engine::BoxCollider2D>();
    box->SetSize({2, 2});
    out.button = n->AddComponent<WumoLibs::ButtonPhysics>();
    out.button->SetCollider(box);
    out.button->onClick.AddListener([&out] { ++out.clicks; });
  };
  engine::Node* game = root->CreateChild("Game");
  game->AddComponent<TapGame>();
  Counted egg, off, outside;
  button(game, "Egg", {3, 1, 0}, egg);
  button(game, "SpentEgg", {-3, 1, 0}, off);
  // Disabled but still in place, so the player has to look at the button's state and not just at
  // its position.
  off.button->SetButtonEnabled(false);
  button(root, "Outside", {0, -4, 0}, outside);

  AutoPlayer player(9);
  std::vector<ScriptTouch> touches;
  // 300 frames at 1/60 second make five seconds, enough for several taps.
  for (int frame = 0; frame < 300; ++frame) {
    // The player is asked for the time the coming step will reach, since its touches are queued
    // before that step runs.
    const double t = e.Time().time + kDt;
    touches.clear();
    player.Tick(e, t, touches);
    const engine::Vec2 size = e.ScreenSize();
    for (const ScriptTouch& s : touches) {
      // Script touches are fractions measured from the top, the input takes pixels from the
      // bottom, so y is flipped: (0.5, 0.25) on 1024 x 768 becomes (512, 576).
      const float x = s.fx * size.x, y = (1 - s.fy) * size.y;
      if (s.kind == engine::RawTouchKind::Down) e.GetInput().QueueTouchDown(s.finger, x, y);
      if (s.kind == engine::RawTouchKind::Up) e.GetInput().QueueTouchUp(s.finger, x, y);
    }
    // Stepping after the queueing lets this frame's touches take effect in this frame.
    e.Step(kDt);
  }
  EXPECT_GE(egg.clicks, 3) << "taps again and again, as cracking an egg takes";
  // Equal counts mean that each tap the player claims really landed as a click, with none missing
  // its target.
  EXPECT_EQ(player.GetCounts().minigameTaps, egg.clicks);
  EXPECT_EQ(off.clicks, 0) << "a disabled button is not tapped";
  EXPECT_EQ(outside.clicks, 0) << "only what belongs to the minigame";
}

}  // namespace
}  // namespace app
