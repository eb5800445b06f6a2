// The reusable effect components: particle effects played, stopped and self-stopped; idle
// motions; the loading animations; screen-anchored placement; the safe area; material switching.
#include <gtest/gtest.h>

#include <memory>

#include "lib/effects/anim_trigger.h"
#include "lib/effects/item_blower.h"
#include "lib/effects/item_particle_system.h"
#include "lib/effects/item_swing.h"
#include "lib/effects/loading_dots.h"
#include "lib/effects/particle_element.h"
#include "lib/effects/safe_area.h"
#include "lib/effects/self_positionable.h"
#include "lib/effects/sprite_effect_hue.h"
#include "platform/core/animation.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/particles.h"
#include "platform/core/sequence.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "platform/core/world.h"
#include "support/game_env.h"

namespace WumoLibs {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Boots a new world for each test through its member initialisers. Their order matters: root is
// read from the env after e has booted it.
struct Effects : popride::test::GameTest {
  void Step(float seconds) { env.Seconds(seconds); }
  // An effect of one looping system with a steady emission, on a node under root.
  ItemParticleSystem* MakeEffect(float time = 0, bool anim = false, bool active = true) {
    // The active state is set before the components are added, so an effect built inactive does
    // not wake before Play.
    engine::Node* n = root->CreateChild("Effect");
    n->SetActive(active);
    // The ps member points to the system of the latest effect made; an earlier effect's system is
    // no longer reachable through it.
    ps = n->AddComponent<engine::ParticleSystem>();
    ps->settings.rateOverTime = 30;
    // Emission of 30 a second with a fixed 2 s lifetime means that particles are still alive for a
    // while after emission stops, which the self-stop test relies on.
    ps->settings.startLifetime = {2, 2};
    auto* fx = n->AddComponent<ItemParticleSystem>();
    fx->time = time;
    fx->autoStopWithAnimation = anim;
    return fx;
  }

  engine::Engine& e = env.Boot({.seed = 3,
                                .frame = kDt,
                                .scene = "Test",
                                .camera = "Camera",
                                .recordAudio = false,
                                .store = false,
                                .quietInfo = true,
                                .capture = false});
  engine::Node* root = env.Root();
  engine::ParticleSystem* ps = nullptr;
};

TEST_F(Effects, ParticleEffectPlaysOnceOnAnInactiveNodeAndRestartsOnASecondPlay) {
  ItemParticleSystem* fx = MakeEffect(0, false, /*active=*/false);
  Step(0.1f);
  fx->Play();
  EXPECT_TRUE(fx->node()->ActiveSelf());
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_TRUE(ps->IsPlaying());
  Step(0.5f);
  // Half a second at 30 a second gives about 15 particles, enough for the clearing by the second
  // Play to show.
  EXPECT_GT(ps->ParticleCount(), 0);
  const float before = ps->Time();
  // Playing again while already on restarts the system: its clock goes back and its live particles
  // vanish.
  fx->Play();
  EXPECT_EQ(ps->ParticleCount(), 0);  // cleared and started over
  EXPECT_LT(ps->Time(), before);
  EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(Effects, ParticleEffectSelfStopsEitherAtOnceOrByLettingParticlesFinish) {
  for (bool anim : {false, true}) {
    SCOPED_TRACE(anim);
    ItemParticleSystem* fx = MakeEffect(1, anim);
    fx->Play();
    // The effect's time is 1 s, so 0.9 s is still before the self-stop and the next 0.2 s carries
    // it past.
    Step(0.9f);
    EXPECT_TRUE(fx->node()->ActiveSelf());
    EXPECT_TRUE(fx->SelfStopPending());
    Step(0.2f);
    EXPECT_FALSE(fx->IsOn());
    if (anim) {
      EXPECT_TRUE(fx->node()->ActiveSelf());
      EXPECT_FALSE(ps->IsEmitting());
      // At about 1.1 s no particle has reached its 2 s lifetime. The node must stay active for
      // them to be simulated and drawn, so IsOn turns false before the node is hidden.
      EXPECT_GT(ps->ParticleCount(), 0);  // live particles play out
    } else {
      EXPECT_FALSE(fx->node()->ActiveSelf());
    }
    // Removes this pass's effect, and the frame after it lets the removal finish before the next
    // one is built.
    engine::Destroy(fx->node());
    Step(kDt);
  }
}

TEST_F(Effects, DeactivatingTheNodeStopsTheEffectAndReactivatingDoesNotRestartIt) {
  ItemParticleSystem* fx = MakeEffect(2);
  fx->Play();
  Step(0.2f);
  fx->node()->SetActive(false);
  EXPECT_FALSE(fx->IsOn());
  // The pending self-stop is cancelled along with the effect. Otherwise the 2 s timer could fire
  // later on a node that had been activated again for another purpose.
  EXPECT_FALSE(fx->SelfStopPending());
  fx->node()->SetActive(true);
  Step(0.2f);
  EXPECT_FALSE(fx->IsOn());
  fx->Hide();
  EXPECT_FALSE(fx->node()->ActiveSelf());
  EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(Effects, ParticleElementFiresBoomOnceAndStopsItself) {
  engine::Node* n = root->CreateChild("Element");
  n->SetActive(false);
  auto* anim = n->AddComponent<engine::Animator>();
  auto ctrl = std::make_shared<engine::AnimatorController>();
  ctrl->states.push_back({"idle", nullptr});
  ctrl->states.push_back({"boom", nullptr});
  engine::AnimatorTransition t;
  t.to = "boom";
  // The controller must listen for the same trigger name that the element fires from Play.
  t.trigger = ParticleElement::kTrigger;
  t.toSelf = false;
  ctrl->transitions.push_back(t);
  anim->SetController(ctrl);
  auto* el = n->AddComponent<ParticleElement>();
  el->time = 0.5f;
  Step(kDt);
  el->Play();
  EXPECT_TRUE(n->ActiveSelf());
  EXPECT_TRUE(el->IsPlaying());
  Step(0.2f);
  EXPECT_TRUE(anim->IsInState("boom"));
  // About 0.6 s after Play, past the element's 0.5 s, so it has hidden its own node.
  Step(0.4f);
  EXPECT_FALSE(n->ActiveSelf());
  EXPECT_FALSE(el->IsOn());
}

TEST_F(Effects, LoadingDotsCycleOneTwoThreeNoneAndASecondPlayRunsOneCycle) {
  engine::Node* n = root->CreateChild("Dots");
  n->SetActive(false);  // as loaded: the fields are set before it wakes
  auto* dots = n->AddComponent<LoadingDots>();
  for (int i = 0; i < 3; ++i) dots->arrayDots.emplace_back(n->CreateChild("D" + std::to_string(i)));
  dots->speed = 0.25f;
  n->SetActive(true);
  auto shown = [&] {
    int c = 0;
    for (auto& d : dots->arrayDots) c += d->ActiveSelf();
    return c;
  };
  // Waking hides the dots, though their nodes were created active.
  EXPECT_EQ(shown(), 0);
  dots->Play();
  // Two cycles running side by side would advance the dots twice per step and break the sequence
  // below.
  dots->Play();
  std::vector<int> seen;
  for (int i = 0; i < 10; ++i) {  // the middle of each 0.25 s step (15 frames)
    // At 60 frames a second a 0.25 s step is 15 frames. Sampling after 7 and then running the
    // other 8 stays clear of the frame where the count changes, so rounding can't shift the
    // result.
    for (int f = 0; f < 7; ++f) e.Step(kDt);
    seen.push_back(shown());
    for (int f = 0; f < 8; ++f) e.Step(kDt);
  }
  // Ten samples cover two and a half rounds, which shows that the empty step is part of the loop.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1, 2}));
  dots->Stop();
  EXPECT_EQ(shown(), 0);
  EXPECT_FALSE(dots->IsPlaying());
}

TEST_F(Effects, ItemSwingSwaysAboutItsStartAndItemBeatPulsesWhileEnabled) {
  engine::Node* n = root->CreateChild("Swing");
  // Set before the component is added, so the sway is centred on y = 3.
  n->SetLocalPosition({2, 3, 0});
  auto* swing = n->AddComponent<ItemSwing>();
  swing->power = 0.5f;
  // The speed is in radians per second: after 0.5 s the phase is pi / 2, the sine is 1, and y is 3
  // + 0.5 = 3.5.
  swing->speed = 3.14159265f;  // half a swing per second
  Step(0.5f);
  EXPECT_NEAR(n->Position().y, 3.5f, 0.02f);
  EXPECT_NEAR(n->Position().x, 2, 1e-5);
  swing->horizontal = true;
  swing->active = false;
  Step(0.5f);
  EXPECT_NEAR(n->Position().y, 3.5f, 0.02f);  // still while inactive

  engine::Node* b = root->CreateChild("Beat");
  b->AddComponent<ItemBeat>();
  Step(0.3f);
  // One beat takes about 0.6 s: up to kScale by 0.3 s and back to 1 by 0.6 s.
  EXPECT_NEAR(b->LocalScale().x, ItemBeat::kScale, 0.01f);
  Step(0.3f);
  EXPECT_NEAR(b->LocalScale().x, 1.0f, 0.01f);
  // Leaves the node partway through the next beat, so disabling it has a changed scale to restore.
  // The exact comparison below shows a reset, not a tween that happened to be near 1.
  Step(0.15f);
  b->SetActive(false);
  EXPECT_EQ(b->LocalScale().x, 1.0f);
  EXPECT_FALSE(e.Tweens().IsTweening(b));
}

TEST_F(Effects, BlowerPumpsAndTheBalloonGrowsStrokeByStrokeUntilStopped) {
  engine::Node* n = root->CreateChild("Blower");
  auto* blower = n->AddComponent<ItemBlower>();
  blower->TR_Mover = n->CreateChild("Mover");
  blower->TR_AirLine = n->CreateChild("Hose");
  blower->TR_Balloon = n->CreateChild("Balloon");
  blower->Play();
  EXPECT_EQ(blower->TR_Balloon->LocalScale().x, ItemBlower::kStartScale);
  EXPECT_EQ(blower->TR_Mover->LocalPosition().y, 1);
  Step(0.5f);
  EXPECT_NEAR(blower->TR_Mover->LocalPosition().y, 2, 0.02f);
  // About 2.05 s after Play, by which time the balloon has gained one kGrowPerStroke over its
  // start scale.
  Step(1.55f);
  const float afterOne = blower->TR_Balloon->LocalScale().x;
  EXPECT_NEAR(afterOne, ItemBlower::kStartScale + ItemBlower::kGrowPerStroke, 0.01f);
  Step(1.5f);
  EXPECT_GT(blower->TR_Balloon->LocalScale().x, afterOne);
  blower->Stop();
  // Stop freezes the balloon at its current size, so the comparison a second later can be exact.
  // The pump's tween must be gone as well, or it would keep moving the node.
  const float stopped = blower->TR_Balloon->LocalScale().x;
  Step(1);
  EXPECT_EQ(blower->TR_Balloon->LocalScale().x, stopped);
  EXPECT_FALSE(e.Tweens().IsTweening(blower->TR_Mover.Get()));
  // A long wait never grows the balloon past its cap.
  blower->Play();
  // Long enough for many strokes. The small tolerance in the check below allows for float rounding
  // at the cap.
  Step(30);
  EXPECT_LE(blower->TR_Balloon->LocalScale().x, ItemBlower::kMaxScale + 1e-4);
}

TEST_F(Effects, SelfPositionableUIAnchorsToTheScreenCorner) {
  // World units per screen pixel: the view is 2 x 7.68 units high over 1536 pixels, which makes
  // 0.01.
  EXPECT_NEAR(SelfPositionableUI::PPU(), 2 * 7.68f / 1536, 1e-7);
  engine::Node* n = root->CreateChild("Corner");
  // Inactive while the anchor is set, because the position is worked out when the node wakes.
  n->SetActive(false);
  auto* p = n->AddComponent<SelfPositionableUI>();
  p->anchor = {1, 1};
  n->SetActive(true);
  EXPECT_NEAR(n->Position().x, 10.24f, 1e-4);
  EXPECT_NEAR(n->Position().y, 7.68f, 1e-4);
  // The argument is an offset from the anchored corner in world units: 10.24 - 1 = 9.24 and 7.68 -
  // 0.5 = 7.18.
  p->ChangePosition({-1, -0.5f});
  EXPECT_NEAR(n->LocalPosition().x, 9.24f, 1e-4);
  EXPECT_NEAR(n->LocalPosition().y, 7.18f, 1e-4);
  e.SetScreenSize(1000, 500);
  // Only the height counts: 15.36 / 500, whatever the width.
  EXPECT_NEAR(SelfPositionableUI::PPU(), 2 * 7.68f / 500, 1e-6);
}

TEST_F(Effects, SafeAreaInsetsOnlyTheEdgeWithTheCutOut) {
  const engine::Vec2 screen{2000, 1000};
  // Position and size: the area leaves 100 of 2000 pixels free at the left and right and 50 of
  // 1000 at the top and bottom, so each inset is 0.05 of its side.
  const engine::Rect safe{100, 50, 1800, 900};
  struct Case {
    ScreenOrientation o;
    engine::Vec2 min, max;
  };
  // Although the area is inset on four sides, one anchor moves per orientation: top for portrait,
  // bottom upside down, left and right for the two landscapes. The far anchors become 0.95, for
  // example 1900 / 2000.
  for (const Case& c : {Case{ScreenOrientation::Portrait, {0, 0}, {1, 0.95f}},
                        Case{ScreenOrientation::PortraitUpsideDown, {0, 0.05f}, {1, 1}},
                        Case{ScreenOrientation::LandscapeLeft, {0.05f, 0}, {1, 1}},
                        Case{ScreenOrientation::LandscapeRight, {0, 0}, {0.95f, 1}}}) {
    engine::Vec2 mn, mx;
    ASSERT_TRUE(SafeArea::AnchorsFor(safe, c.o, screen, mn, mx));
    EXPECT_NEAR(mn.x, c.min.x, 1e-6);
    EXPECT_NEAR(mn.y, c.min.y, 1e-6);
    EXPECT_NEAR(mx.x, c.max.x, 1e-6);
    EXPECT_NEAR(mx.y, c.max.y, 1e-6);
  }
  engine::Vec2 mn, mx;
  // An unknown orientation gives no edge to inset, so the call reports failure and its outputs are
  // not to be used.
  EXPECT_FALSE(SafeArea::AnchorsFor(safe, ScreenOrientation::Unknown, screen, mn, mx));

  // The panel is refitted when the reported area changes.
  engine::Node* canvas = root->CreateChild("Canvas");
  canvas->AddComponent<engine::UICanvas>();
  engine::Node* panel = canvas->CreateChild("Panel");
  auto* rect = panel->AddComponent<engine::UIRect>();
  auto* area = canvas->AddComponent<SafeArea>();
  area->safeAreaPanel = rect;
  SafeArea::SetScreenInfo({{204.8f, 0, 1843.2f, 1536}, ScreenOrientation::LandscapeLeft});
  Step(kDt);
  // 204.8 of 2048 pixels is 0.1. The refit happens during the stepped frame, not inside
  // SetScreenInfo.
  EXPECT_NEAR(rect->AnchorMin().x, 0.1f, 1e-5);
  EXPECT_EQ(rect->AnchorMax().x, 1);
}

TEST_F(Effects, SpriteEffectHueSwapsTheLookOfEveryRendererAndAnimTriggerRelays) {
  auto* fx = root->CreateChild("Hue")->AddComponent<SpriteEffectHue>();
  auto* a = root->CreateChild("A")->AddComponent<engine::SpriteRenderer>();
  auto* b = root->CreateChild("B")->AddComponent<engine::SpriteRenderer>();
  // The empty slot in the middle must be skipped without ending the loop, which is why b is
  // checked as well as a.
  fx->arraySR = {a, nullptr, b};
  fx->colorHue = std::make_shared<SpriteMaterial>(SpriteMaterial{{0.5f, 0.5f, 1, 1}});
  fx->colorDefault = std::make_shared<SpriteMaterial>();
  fx->SetColorState(SpriteEffectHue::ColorState::HUE);
  EXPECT_EQ(a->GetColor().r, 0.5f);
  EXPECT_EQ(b->GetColor().r, 0.5f);
  fx->SetColorState(SpriteEffectHue::ColorState::NORMAL);
  EXPECT_EQ(a->GetColor().r, 1);
  // A null material leaves the renderers' current look in place.
  fx->ChangeHue(nullptr);  // nothing
  EXPECT_EQ(a->GetColor().r, 1);

  auto* trig = root->CreateChild("T")->AddComponent<AnimTrigger>();
  engine::AnimEventArg none;
  EXPECT_TRUE(trig->OnAnimationEvent("Trigger_Animation_Finish", none));  // no callback: fine
  int calls = 0;
  trig->CallBack = [&] { ++calls; };
  trig->OnAnimationEvent("Trigger_Animation_Finish", none);
  // An unknown event name is reported as not handled and does not reach the callback, so the count
  // stays at the one call from the finish event.
  EXPECT_FALSE(trig->OnAnimationEvent("Other", none));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace WumoLibs
