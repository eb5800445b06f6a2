/*
 * Counts down idle time, calls back when it runs out so that a hint can be shown, and animates the
 * hint hand. Playing or Upgrade arms the countdown, and Update runs it to zero and fires
 * CallBackHelpNeeded. Either Activate form then plays the hand as one tween sequence, whose
 * completion calls Playing to hide the hand and arm the next wait. The static calls reach the
 * component through a context-wide reference set in Awake, so they have no effect before that. The
 * position in the list of waits only moves forward and stays at the last entry.
 */
#include "minigames/framework/child_helper.h"

#include "minigames/framework/mini_game_base.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;

ENGINE_REGISTER_COMPONENT(popride::ChildHelper);

namespace {
// The helper's class-wide values, in the running engine's context.
struct ClassState {
  Ref<ChildHelper> instance;
  std::function<void()> callBackHelpNeeded;
};
ClassState& State() { return engine::Context<ClassState>(); }

// Null when no engine is running; DoStop and StartHint then still switch the nodes but skip the
// tweens, while Activate does nothing.
engine::TweenManager* Tweens() {
  auto* e = engine::Engine::Current();
  return e ? &e->Tweens() : nullptr;
}
}  // namespace

ChildHelper* ChildHelper::Instance() { return State().instance.Get(); }
std::function<void()>& ChildHelper::CallBackHelpNeeded() { return State().callBackHelpNeeded; }

ChildHelper::ChildHelper() = default;
ChildHelper::~ChildHelper() = default;

void ChildHelper::Fields(engine::FieldVisitor& f) {
  f("TR_Hand", TR_Hand);
  f("SR_Hand", SR_Hand);
  f("TR_HandInner", TR_HandInner);
  f("TR_Selection", TR_Selection);
  f("SR_Selection", SR_Selection);
  f("totalTimeToWait", totalTimeToWait);
  f("timeMove", timeMove);
}

void ChildHelper::Awake() {
  State().instance = this;
  if (totalTimeToWait.empty()) {
    engine::LogError("ChildHelper: totalTimeToWait is empty; using 5 s");
    totalTimeToWait = {5};
  }
  if (TR_Hand) TR_Hand->SetActive(false);
  if (TR_Selection) TR_Selection->SetActive(false);
}

void ChildHelper::OnDestroy() {
  // An instance that a later Awake has replaced must not clear the newer one's registration, so
  // the reset happens only for this instance or an already dead reference.
  if (State().instance.Get() == this || !State().instance) State().instance.Reset();
}

float ChildHelper::CurrentWait() const {
  if (totalTimeToWait.empty()) return 5;
  return totalTimeToWait[size_t(indexTime)];
}

void ChildHelper::AdvanceIndex() {
  // Stops at the last entry, which keeps CurrentWait in range: with waits 5, 10, 20 the index goes
  // 0, 1, 2 and then stays at 2.
  if (indexTime + 1 < int(totalTimeToWait.size())) ++indexTime;
}

bool ChildHelper::IsHinting() const { return TR_Hand && TR_Hand->ActiveSelf(); }

void ChildHelper::Playing() {
  if (auto* h = Instance()) h->DoPlaying();
}
void ChildHelper::Upgrade() {
  if (auto* h = Instance()) h->DoUpgrade();
}
void ChildHelper::Stop() {
  if (auto* h = Instance()) h->DoStop();
}

void ChildHelper::DoPlaying() {
  timeWaitValue = CurrentWait();
  DoStop();
}

void ChildHelper::DoUpgrade() {
  AdvanceIndex();
  timeWaitValue = CurrentWait();
  DoStop();
}

// Leaves timeWaitValue alone, so hiding a hint does not halt a running countdown. The ring pulse
// loops without end, so it has to be killed here rather than left to finish.
void ChildHelper::DoStop() {
  auto* tw = Tweens();
  const bool shown =
      (TR_Hand && TR_Hand->ActiveSelf()) || (TR_Selection && TR_Selection->ActiveSelf());
  if (!shown) return;
  if (tw) {
    if (TR_Hand) tw->Kill(TR_Hand.Get());
    if (SR_Hand) tw->Kill(SR_Hand.Get());
    if (SR_Selection) tw->Kill(SR_Selection.Get());
    if (TR_HandInner) tw->Kill(TR_HandInner.Get());
    tw->Kill(_s);
    tw->Kill(_ringPulse);
    tw->Kill(_handFade);
  }
  _s = {};
  if (TR_Hand) TR_Hand->SetActive(false);
  if (TR_Selection) TR_Selection->SetActive(false);
}

void ChildHelper::Update() {
  // Zero or below means not armed. The field starts at -1, so nothing counts until the first
  // Playing or Upgrade.
  if (timeWaitValue <= 0) return;
  auto* e = engine::Engine::Current();
  if (!e) return;
  timeWaitValue -= e->Time().deltaTime;
  if (timeWaitValue <= 0) {
    // Cleared before the callback runs, so a wait armed inside the callback is kept, and one armed
    // wait fires once.
    timeWaitValue = 0;
    if (CallBackHelpNeeded()) {
      auto cb = CallBackHelpNeeded();  // the hint may replace or clear it
      cb();
    }
  }
}

void ChildHelper::StartHint(Vec2 from) {
  auto* tw = Tweens();
  // Showing a hint also moves one step along the waits: after a hint that came at 5 s, the Playing
  // at its end arms 10 s.
  AdvanceIndex();
  if (TR_Hand) TR_Hand->SetActive(true);
  // A hint may start while another is still running, and the old tweens would go on driving the
  // same hand and ring.
  if (tw) {
    if (TR_Hand) tw->Kill(TR_Hand.Get());
    if (SR_Hand) tw->Kill(SR_Hand.Get());
    if (SR_Selection) tw->Kill(SR_Selection.Get());
    tw->Kill(_s);
    tw->Kill(_ringPulse);
    tw->Kill(_handFade);
  }
  _s = {};
  const Vec3 at{from.x, from.y, 0};
  if (TR_Hand) TR_Hand->SetPosition(at);
  if (SR_Hand) {
    SR_Hand->SetColor({1, 1, 1, 0});
    if (tw) _handFade = tw->Fade(SR_Hand.Get(), 1, 0.15f);
  }
  if (TR_Selection) {
    TR_Selection->SetPosition(at);
    TR_Selection->SetActive(true);
  }
  if (SR_Selection) {
    engine::Color c = SR_Selection->GetColor();
    c.a = 0;
    SR_Selection->SetColor(c);
    if (tw) _ringPulse = tw->Fade(SR_Selection.Get(), 1, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void ChildHelper::Activate(Vec2 from, Vec2 to) {
  auto* h = Instance();
  auto* tw = Tweens();
  if (!h || !tw) return;
  h->StartHint(from);
  Ref<ChildHelper> self(h);
  engine::Node* hand = h->TR_Hand.Get();
  engine::SpriteRenderer* sr = h->SR_Hand.Get();
  auto& s = tw->Sequence();
  // Two plays, each from the item: written out so the second starts at `from` again.
  for (int play = 0; play < 2; ++play) {
    // The first play ended with the hand at `to` and faded out, so it is put back and made opaque.
    // With timeMove 1 a play lasts 0.5 + 1 + 0.5 + 0.1 + 1 = 3.1 s, and the whole hint 6.2 s.
    if (play > 0)
      s.AppendCallback(h, [self, from] {
        if (!self) return;
        if (self->TR_Hand) self->TR_Hand->SetPosition({from.x, from.y, 0});
        if (self->SR_Hand) {
          engine::Color c = self->SR_Hand->GetColor();
          c.a = 1;
          self->SR_Hand->SetColor(c);
        }
      });
    s.AppendInterval(0.5f);
    if (hand) s.Append(tw->Move(hand, {to.x, to.y, 0}, h->timeMove));
    s.AppendInterval(0.5f);
    if (sr) s.Append(tw->Fade(sr, 0, 0.1f));
    s.AppendInterval(1.0f);
  }
  s.OnComplete(h, [] { Playing(); });
  h->_s = s;
}

void ChildHelper::Activate(Vec2 from) {
  auto* h = Instance();
  auto* tw = Tweens();
  if (!h || !tw) return;
  h->StartHint(from);
  // Only the inner node moves, sliding between 0.7 and 0 beside the fixed hand node to mimic a
  // tap. One tap takes 0.2 + 0.5 + 0.3 + 0.1 = 1.1 s, so four take 4.4 s.
  if (h->TR_HandInner) h->TR_HandInner->SetLocalPosition({0.7f, 0, 0});
  engine::Node* inner = h->TR_HandInner.Get();
  auto& s = tw->Sequence();
  for (int play = 0; play < 4; ++play) {
    if (inner) s.Append(tw->MoveLocalX(inner, 0, 0.2f));
    s.AppendInterval(0.5f);
    if (inner) s.Append(tw->MoveLocalX(inner, 0.7f, 0.3f));
    s.AppendInterval(0.1f);
  }
  s.OnComplete(h, [] { Playing(); });
  h->_s = s;
}

}  // namespace popride
