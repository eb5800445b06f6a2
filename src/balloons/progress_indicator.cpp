/*
 * Lays out a row of picture slots for a balloon set, slides it into view and fills a slot in when
 * its element is collected. SetData comes first: it stores the count, parks the bar above the
 * screen and shrinks the used slots to nothing; Show then brings them in. Show, Hide and Celebrate
 * stop the bar's running sequence before anything else plays, so the entrance and the celebration
 * do not run together. Slot tweens are tied to the slot's node and glow fades to the glow's
 * renderer, which is how later steps find and kill them.
 */
#include "balloons/progress_indicator.h"

#include <algorithm>
#include <string>

#include "lib/audio/manager_sounds.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"

namespace popride {

ENGINE_REGISTER_COMPONENT(IndicatorElement);
ENGINE_REGISTER_COMPONENT(ProgressIndicator);

namespace {

constexpr engine::Color kWaiting{1, 1, 1, 0.5f};
// The outline: the picture darkened to a deep blue, as opaque as the picture is, a bit less.
constexpr engine::Color kOutline{0.13f, 0.16f, 0.36f, 0.9f};

// Null while no engine is current, so callers check the result before they animate.
engine::TweenManager* Tweens() {
  auto* e = engine::Engine::Current();
  return e ? &e->Tweens() : nullptr;
}

}  // namespace

// --- IndicatorElement ----------------------------------------------------------------------------

void IndicatorElement::Fields(engine::FieldVisitor& f) {
  f("SR", SR);
  f("SR_Outline", SR_Outline);
  f("outlineScale", outlineScale);
  f("fitSize", fitSize);
  f("fitHeight", fitHeight);
}

void IndicatorElement::Tint(engine::Color c) {
  if (SR) SR->SetColor(c);
  // The outline follows the picture's opacity: a waiting slot at 0.5 gives 0.9 * 0.5 = 0.45.
  if (SR_Outline) SR_Outline->SetColor({kOutline.r, kOutline.g, kOutline.b, kOutline.a * c.a});
}

void IndicatorElement::SetData(const std::string& id, std::shared_ptr<engine::Sprite> sp,
                               float maxWidth) {
  elementID = id;
  if (SR) {
    float k = 1;
    const engine::Vec2 s = sp ? sp->SizeUnits() : engine::Vec2{0, 0};
    // fitHeight wins over fitSize and may enlarge as well as shrink; the width limit then has the
    // last word. A 2 x 4 picture with fitHeight 1 gets k = 0.25 and is 0.5 wide; with maxWidth 0.4
    // k drops to 0.2. A missing picture has size zero and keeps k = 1.
    if (fitHeight > 0 && s.y > 0) {
      k = fitHeight / s.y;
      if (maxWidth > 0 && s.x * k > maxWidth) k = maxWidth / s.x;
    } else if (fitSize > 0) {
      const float side = std::max(s.x, s.y);
      if (side > fitSize) k = fitSize / side;
    }
    if (SR->node() != node()) SR->node()->SetLocalScale(k);
    if (SR_Outline && SR_Outline->node() != node()) {
      SR_Outline->node()->SetLocalScale(k * outlineScale);
      SR_Outline->SetSprite(sp);
    }
    // The move empties sp, so the outline has to take its copy before this.
    SR->SetSprite(std::move(sp));
  }
  Tint(kWaiting);
  active = false;
}

void IndicatorElement::Activate(engine::Color color) {
  _color = color;
  if (!active) Tint(color);
  active = true;
}

void IndicatorElement::Disable() {
  Tint(kWaiting);
  active = false;
}

// --- ProgressIndicator ---------------------------------------------------------------------------

void ProgressIndicator::Fields(engine::FieldVisitor& f) {
  f("arrayElements", arrayElements);
  f("SR_Back", SR_Back);
  f("spBalloon", spBalloon);
  f("scale", scale);
  f("TR_CapLeft", TR_CapLeft);
  f("TR_CapRight", TR_CapRight);
  f("backHeight", backHeight);
  f("pictureOverlap", pictureOverlap);
  f("SR_Glow", SR_Glow);
  f("chimeSound", chimeSound);
}

// Null for an index outside the row and for an empty entry alike. The limit is the number of
// authored slots, not the size of the current set.
IndicatorElement* ProgressIndicator::Slot(int index) const {
  if (index < 0 || index >= int(arrayElements.size())) return nullptr;
  return arrayElements[size_t(index)].Get();
}

void ProgressIndicator::SetData(const std::vector<SavedConent::DataElement>& arrayData, float diffX,
                                int lastIndexValue) {
  engine::Node* n = node();
  n->SetActive(true);
  n->SetPosition({0, kHiddenY, 0});

  _count = int(arrayData.size());
  if (_count > int(arrayElements.size())) {
    // The bar cannot grow: the extra elements get no slot (and the set cannot show as complete).
    engine::LogError("ProgressIndicator: set has " + std::to_string(_count) +
                     " elements but only " + std::to_string(arrayElements.size()) + " slots");
  }
  float x = 0;
  for (size_t i = 0; i < arrayElements.size(); ++i) {
    IndicatorElement* slot = arrayElements[i].Get();
    if (!slot) continue;
    engine::Node* sn = slot->node();
    if (int(i) < _count) {
      sn->SetLocalPosition({x, 0, 0});
      // Used slots start at zero size; ShowSequence grows them to scale.
      sn->SetLocalScale(0.0f);
      sn->SetActive(true);
      const SavedConent::DataElement& d = arrayData[i];
      // The width limit is divided by scale because the slot's node is later shown at that scale:
      // spacing 1.2 with scale 0.8 and no overlap allows 1.5 here, which appears as 1.2. A spacing
      // of 0 means no limit. Elements without a sprite show spBalloon.
      slot->SetData(d.elementID, d.sprite ? d.sprite_little : spBalloon,
                    diffX > 0 ? (diffX + pictureOverlap) / (scale > 0 ? scale : 1) : 0);
      x += diffX;
      // This is the slot's own Activate, so elements collected earlier fill in without the pulse
      // or sound of the bar's Activate.
      if (int(i) < lastIndexValue) slot->Activate(engine::Color::White());
    } else {
      sn->SetActive(false);
    }
  }

  int used = std::min(_count, int(arrayElements.size()));
  // Distance between the first and last slot centres: 5 slots at 1.2 give 4.8. Slots start at x =
  // 0, so the background is centred at w / 2.
  float w = used > 0 ? float(used - 1) * diffX : 0.0f;
  if (SR_Back) {
    SR_Back->SetSize({w + kBackPadding, backHeight});
    SR_Back->node()->SetLocalPosition({w / 2, 0, 0});
  }
  if (SR_Glow) {
    // The soft glow is stretched along the bar, reaching a little past its rounded ends.
    const engine::Vec2 g =
        SR_Glow->GetSprite() ? SR_Glow->GetSprite()->SizeUnits() : engine::Vec2{1, 1};
    const float length = w + kBackPadding + 2 * kCapAllowance + 0.5f;
    SR_Glow->node()->SetLocalScale({g.x > 0 ? length / g.x : 1, 1, 1});
    SR_Glow->node()->SetLocalPosition({w / 2, 0, SR_Glow->node()->LocalPosition().z});
    SR_Glow->SetColor({1, 1, 1, 0});
  }
  _spacing = diffX;

  float fit = 1;
  if (const engine::Camera* cam = engine::Camera::Main()) {
    const float room = 2 * cam->View().HalfWidth() - 2 * kScreenMargin;
    const float full = w + kBackPadding + 2 * kCapAllowance;
    // With a half width of 5 the room is 9.4; a row of w = 10 needs 10 + 1.51 + 1.3 = 12.81, so
    // fit is about 0.73. Without a main camera the bar keeps its full size.
    if (room > 0 && full > room) fit = room / full;
  }
  n->SetLocalScale(fit);
  engine::Vec3 p = n->Position();
  // Slots run to the right from the bar's origin, so moving it left by half the scaled row centres
  // them on x = 0. The hidden height is kept for Show to slide from.
  n->SetPosition({-w * fit / 2, p.y, 0});
  // The rounded ends go on the background's edges, wherever they are authored in the bar.
  float half = fit * (w + kBackPadding) / 2;
  // Read in world space after the bar has been scaled and moved; taken earlier, the caps would
  // land at the old place.
  engine::Vec3 mid = SR_Back ? SR_Back->node()->Position() : engine::Vec3{0, p.y, 0};
  for (auto [cap, side] : {std::pair{TR_CapLeft.Get(), -1.0f}, std::pair{TR_CapRight.Get(), 1.0f}})
    if (cap) cap->SetPosition({mid.x + side * half, mid.y, cap->Position().z});
  _index = 0;
}

void ProgressIndicator::Show() {
  if (!node()->ActiveInHierarchy()) node()->SetActive(true);
  engine::StopAllSequences(this);
  engine::StartSequence(this, ShowSequence());
}

engine::Task ProgressIndicator::ShowSequence() {
  auto* t = Tweens();
  if (!t) co_return;
  // The slide takes 0.2 s and the slots wait 0.5 s, so they appear on a bar at rest. They start
  // 0.05 s apart but grow for 0.09 s, so neighbours overlap.
  t->MoveY(node(), kShownY, 0.2f);
  co_await engine::Wait(0.5f);
  int used = std::min(_count, int(arrayElements.size()));
  for (int i = 0; i < used; ++i) {
    if (IndicatorElement* slot = Slot(i)) t->Scale(slot->node(), scale, 0.09f);
    co_await engine::Wait(0.05f);
  }
}

void ProgressIndicator::Hide() {
  engine::StopAllSequences(this);
  // A stopped celebration does not reach its own last line, so the flag is cleared here. The
  // glow's endless fade is a tween, not part of the sequence, and is killed separately.
  _celebrating = false;
  if (SR_Glow) {
    if (auto* t = Tweens()) t->Kill(SR_Glow.Get());
    SR_Glow->SetColor({1, 1, 1, 0});
  }
  node()->SetActive(false);
}

float ProgressIndicator::Celebrate() {
  const int used = std::min(_count, int(arrayElements.size()));
  // The whole row jumps within about a second and a half, however long the set.
  const float step = used > 0 ? std::min(0.16f, 1.4f / float(used)) : 0;
  if (!node()->ActiveInHierarchy()) return 0;
  engine::StopAllSequences(this);
  _celebrating = true;
  engine::StartSequence(this, CelebrateSequence(step));
  // Must match the waits in CelebrateSequence. 5 slots step by 0.16 s and take 1.6 s; 26 slots
  // step by about 0.054 s and take 2.2 s.
  return 0.3f + step * float(used) + 0.5f;
}

engine::Task ProgressIndicator::CelebrateSequence(float step) {
  auto* t = Tweens();
  if (!t) co_return;
  // A colour tween's target is its renderer: Kill(SR_Glow) stops it.
  if (SR_Glow) {
    t->Kill(SR_Glow.Get());
    t->Fade(SR_Glow.Get(), 1, 0.3f);
  }
  co_await engine::Wait(0.3f);
  // Then it breathes until the ride is cleared.
  if (SR_Glow) t->Fade(SR_Glow.Get(), 0.55f, 0.45f).SetLoops(-1, engine::LoopType::Yoyo);
  const int used = std::min(_count, int(arrayElements.size()));
  // Long sets chime on every other picture: a chime every 50 ms is noise, not music.
  const int chimeEvery = step < 0.09f ? 2 : 1;
  // Chimes thin out from 16 slots on, where the step is 1.4 / 16 = 0.0875 s.
  for (int i = 0; i < used; ++i) {
    if (IndicatorElement* slot = Slot(i)) {
      engine::Node* sn = slot->node();
      // A pulse or entrance may still be running on this slot. Killing it, setting the shown scale
      // and landing at y = 0, the height SetData gave it, brings the slot back to its proper place
      // and size.
      t->Kill(sn);
      sn->SetLocalScale(scale);
      const engine::Vec3 home = sn->LocalPosition();
      t->JumpLocal(sn, {home.x, 0, home.z}, 0.55f, 1, 0.42f);
      if (i % chimeEvery == 0) WumoLibs::ManagerSounds::PlayEffect(chimeSound);
    }
    co_await engine::Wait(step);
  }
  // Outlasts the last picture's 0.42 s jump, so the flag clears after it has landed.
  co_await engine::Wait(0.5f);
  _celebrating = false;
}

int ProgressIndicator::GetElementIndex(const std::string& id) const {
  for (size_t i = 0; i < arrayElements.size(); ++i) {
    const IndicatorElement* slot = arrayElements[i].Get();
    if (slot && slot->elementID == id) return int(i);
  }
  // 0 stands for both the first slot and no match, so the result alone cannot tell them apart.
  return 0;
}

bool ProgressIndicator::CheckElementDone(int index) const {
  IndicatorElement* slot = Slot(index);
  return slot && slot->active;
}

engine::Vec3 ProgressIndicator::GetPosition(int index) const {
  IndicatorElement* slot = Slot(index);
  return slot ? slot->node()->Position() : node()->Position();
}

void ProgressIndicator::Activate(int index, engine::Color color) {
  IndicatorElement* slot = Slot(index);
  if (!slot) return;
  WumoLibs::ManagerSounds::PlayEffect("fx_cartoonjump1");
  if (auto* t = Tweens()) {
    engine::Node* sn = slot->node();
    // A slot still growing in from the show sequence pulses about its shown scale.
    engine::Vec3 s = t->IsTweening(sn) ? engine::Vec3{scale, scale, scale} : sn->LocalScale();
    // Comes after the IsTweening test above, which would otherwise miss the running tween and take
    // a half-grown scale as the resting one.
    t->Kill(sn);
    engine::Tween& seq = t->Sequence();
    seq.Append(t->Scale(sn, s * 0.7f, 0.08f))
        .Append(t->Scale(sn, s * 1.25f, 0.08f))
        .Append(t->Scale(sn, s, 0.04f));
    // Ties the whole pulse to the slot's node, so a second Activate or a celebration can find and
    // kill it.
    seq.SetTarget(sn);
  }
  // Outside the tween branch, so the slot counts as done even when nothing can animate.
  slot->Activate(color);
}

}  // namespace popride
