/*
 * Carries one pooled balloon through its states. It is dressed with sprites, value and sounds,
 * then Activate sets it rising and EnterFrame sways and moves it. Blow starts the burst, which
 * EnterFrame counts down to kBurstDone; leaving the screen gives kEscaped instead. Both are only
 * signals: the balloon stays active until Hide is called. The field _t serves twice, as sway phase
 * while rising and as time left while bursting.
 */
#include "balloons/item_balloon.h"

#include <algorithm>
#include <cmath>

#include "balloons/modified_balloon_system.h"
#include "content/data_level.h"
#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/time/utils.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/physics.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

namespace {

float DeltaTime() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Time().deltaTime : 0.0f;
}

}  // namespace

void ItemBalloon::Fields(engine::FieldVisitor& f) {
  f("balloonType", balloonType);
  f("soundClipTap", soundClipTap);
  f("arraySoundClips", arraySoundClips);
  f("PS_Blow", PS_Blow);
  f("setParticleColor", setParticleColor);
  f("arrayGO", arrayGO);
  f("SR_Body", SR_Body);
  f("SR_Blik", SR_Blik);
  f("SR_Body_Stroke", SR_Body_Stroke);
  f("SR_Icon", SR_Icon);
  f("SR_String", SR_String);
  f("_visualContainer", _visualContainer);
  f("colliderBalloon", colliderBalloon);
  f("iconSize", iconSize);
}

// Records the authored sorting orders once, before SetSortingBase first changes them. Reading them
// again later would take lifted orders for authored ones.
void ItemBalloon::CollectSprites() {
  if (_spritesCollected) return;
  _spritesCollected = true;
  // A pooled balloon's first rise is mid-ride: one scratch list for all of them, one reserve.
  static thread_local std::vector<engine::SpriteRenderer*> found;
  found.clear();
  node()->GetComponentsInChildren<engine::SpriteRenderer>(found, true);
  _sprites.reserve(_sprites.size() + found.size());
  for (auto* sr : found) _sprites.push_back({sr, sr->SortingOrder()});
}

// The base replaces the previous one instead of adding to it: a sprite authored at 3 goes to 103
// with base 100 and to 203 with base 200.
void ItemBalloon::SetSortingBase(int base) {
  CollectSprites();
  for (auto& s : _sprites)
    if (auto* sr = s.sr.Get()) sr->SetSortingOrder(s.authoredOrder + base);
}

void ItemBalloon::Awake() {
  // A pooled balloon waits hidden; only Activate puts it on screen.
  if (_state == kHidden) SetColliderEnabled(false);
}

void ItemBalloon::SetBodyData(std::shared_ptr<engine::Sprite> spBody,
                              std::shared_ptr<engine::Sprite> spBlik,
                              std::shared_ptr<engine::Sprite> spStroke, engine::Color colorBody) {
  if (auto* sr = SR_Body.Get()) {
    sr->SetSprite(std::move(spBody));
    sr->SetColor(colorBody);
  }
  if (auto* sr = SR_Blik.Get()) sr->SetSprite(std::move(spBlik));
  if (auto* sr = SR_Body_Stroke.Get()) {
    sr->SetSprite(std::move(spStroke));
    // The rim art is mid grey: tinted with the body colour it becomes a deeper shade of it.
    sr->SetColor(colorBody);
  }
  // Kept for Blow, which tints the particles again once they have played.
  _bodyColor = colorBody;
  if (setParticleColor)
    if (auto* ps = PS_Blow.Get()) ps->SetColor(colorBody);
}

// Keeps a plain pointer that it does not own, so the element must outlive its use here. Null
// clears the ID and the picture, which a reused balloon would otherwise carry over.
void ItemBalloon::SetBalloonValue(SavedConent::DataElement* element) {
  dataElement = element;
  elementID = element ? element->elementID : std::string();
  SetBalloonIcon(element ? element->sprite : nullptr);
}

void ItemBalloon::SetBalloonIcon(std::shared_ptr<engine::Sprite> sp) {
  auto* sr = SR_Icon.Get();
  if (!sr) return;
  // Pictures come in many sizes (letters, emoji, shapes): fit the larger side to iconSize.
  if (sp && iconSize > 0) {
    // A 2 x 1 picture with iconSize 0.8 is scaled by 0.4 and shows as 0.8 x 0.4, keeping its
    // proportions.
    engine::Vec2 size = sp->SizeUnits();
    float larger = std::max(size.x, size.y);
    if (larger > 0) sr->node()->SetLocalScale(iconSize / larger);
  }
  sr->SetSprite(std::move(sp));
}

// An empty name keeps the sound the balloon has, which may be one set for an earlier rise.
void ItemBalloon::SetBalloonPopSounds(const std::string& sound1, const std::string& sound2) {
  if (!sound1.empty()) soundClipTap = sound1;
  if (!sound2.empty()) arraySoundClips.assign(1, sound2);
}

void ItemBalloon::SetColliderEnabled(bool on) {
  if (auto* c = colliderBalloon.Get()) c->SetEnabled(on);
}

void ItemBalloon::SetShownParts(bool on) {
  for (auto& go : arrayGO)
    if (engine::Node* n = go.Get()) n->SetActive(on);
}

// Dress the balloon before or after this call, but every run-time motion value is set here, so
// nothing of an earlier rise carries over.
void ItemBalloon::Activate(const DataSpawnPoint& spawnPoint, float scale, float ySpeed,
                           bool isClassicLevel) {
  engine::Node* n = node();
  n->SetActive(true);
  n->SetPosition({spawnPoint.p1.x, spawnPoint.p1.y, 0});
  _ySpeed = spawnPoint.GetSpeedScale() * ySpeed;
  _isClassicLevel = isClassicLevel;
  // Comes after SetActive: should that call wake the component, Awake still sees kHidden and turns
  // the collider off.
  SetColliderEnabled(true);
  WumoLibs::Utils::StartFloatingInTheAir(_visualContainer.Get());
  engine::Engine* e = engine::Engine::Current();
  // A random phase keeps balloons that start together from swaying alike.
  _t = e ? e->GetRandom().Range(0.0f, 2.0f) : 0.0f;
  n->SetLocalRotation(std::sin(_t * _RotationSpeed) * _RotationPower);
  if (isClassicLevel) {
    n->SetLocalScale(scale * 1.1f);
    // A classic balloon shoots in: the extra 5 units per second shrink by 0.15 a frame and are
    // used up after 34 frames.
    _additionalAccel = 5;
    _additionalAccelDamp = 0.15f;
  } else {
    n->SetLocalScale(scale * ModifiedBalloonSystem::BalloonGlobalScale());
    _additionalAccel = 0;
    _additionalAccelDamp = 0;
  }
  SetShownParts(true);
  // Must follow SetShownParts, which would show the string again if arrayGO lists it.
  if (auto* s = SR_String.Get()) s->node()->SetActive(false);
  if (auto* ps = PS_Blow.Get()) ps->Hide();
  _state = kRising;
}

// Does nothing for a balloon that is hidden, done bursting or escaped, so those states hold until
// the caller acts on them.
void ItemBalloon::EnterFrame(float speedScale, float speed) {
  const float dt = DeltaTime();
  if (_state == kBursting) {
    _t -= dt;
    if (_t <= 0) _state = kBurstDone;
    return;
  }
  if (_state != kRising) return;
  _t += dt;
  engine::Node* n = node();
  engine::Vec3 pos = n->Position();
  // Tested before the move: a balloon that starts the frame outside moves once more and is
  // returned by the system in this same frame.
  if (pos.y >= kTopExit || pos.x <= -ModifiedBalloonSystem::PointEdge().x) _state = kEscaped;
  // Only the classic rise follows speedScale. Otherwise the sideways move is speed itself, already
  // a distance for this frame, so it is not multiplied by dt.
  if (_isClassicLevel) {
    pos.y += (_ySpeed + _additionalAccel) * dt * speedScale;
    _additionalAccel = std::max(0.0f, _additionalAccel - _additionalAccelDamp);
  } else {
    pos.x += speed;
    pos.y += _ySpeed * dt;
  }
  n->SetPosition(pos);
  n->SetLocalRotation(std::sin(_t * _RotationSpeed) * _RotationPower);
}

// Hides the parts and the collider but leaves the node active, because the particles under it
// still have to play. Turning the collider off keeps a popped balloon from being touched again.
// Only the tap sound plays here, not arraySoundClips.
void ItemBalloon::Blow() {
  _state = kBursting;
  _t = kBurstTime;
  SetShownParts(false);
  SetColliderEnabled(false);
  if (auto* ps = PS_Blow.Get()) {
    ps->Play();
    // An effect wakes (and finds its particle systems) only on its first play: tint it after.
    if (setParticleColor) ps->SetColor(_bodyColor);
  }
  WumoLibs::Utils::StopFloatingInAir(_visualContainer.Get());
  WumoLibs::ManagerSounds::PlayEffect(soundClipTap);
}

// Ends any state at once, a burst included. The element and the sprites stay set until the balloon
// is dressed again.
void ItemBalloon::Hide() {
  WumoLibs::Utils::StopFloatingInAir(_visualContainer.Get());
  SetColliderEnabled(false);
  node()->SetActive(false);
  _state = kHidden;
}

engine::Vec3 ItemBalloon::IconPosition() const {
  if (auto* sr = SR_Icon.Get()) return sr->node()->Position();
  return node()->Position();
}

std::shared_ptr<engine::Sprite> ItemBalloon::IconSprite() const {
  // An icon renderer without a sprite counts as no icon, so the body is used. The result is null
  // when neither has one.
  if (auto* sr = SR_Icon.Get())
    if (sr->GetSprite()) return sr->GetSprite();
  if (auto* sr = SR_Body.Get()) return sr->GetSprite();
  return nullptr;
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::ItemBalloon);
