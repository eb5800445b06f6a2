// A drop target. It flies in from the right, highlights while an item hovers over it, and takes
// a matching item: the item jumps to the take point, the acceptance event fires (the minigame
// scores there), a praise follows and the place hides with the item inside it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/physics.h"
#include "platform/core/tween.h"

namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class ItemDrag;
class ItemPlace;

// A list of handlers with arguments (message, place). Handlers added while it runs wait for the
// next invocation.
class PlaceEvent {
 public:
  using Handler = std::function<void(const std::string&, ItemPlace*)>;
  void Add(Handler h) { _handlers.push_back(std::move(h)); }
  void Clear() { _handlers.clear(); }
  size_t Count() const { return _handlers.size(); }
  void Invoke(const std::string& msg, ItemPlace* place) const {
    const auto copy = _handlers;
    for (auto& h : copy)
      if (h) h(msg, place);
  }

 private:
  std::vector<Handler> _handlers;
};

class ItemPlace : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  virtual void Init();
  // Flies in from the right to pos; onComplete (may be empty) when it has landed.
  virtual void Spawn(engine::Vec3 pos, std::function<void()> onComplete);
  virtual void Hide();
  virtual void Touching();
  virtual void TouchingOut(bool anim);
  virtual void Take(ItemDrag* product);
  // Where the hint hand ends.
  virtual engine::Vec2 HelpPoint() const;

  float ObjectWidthExtents() const;
  void SetState(int i) { state = i; }
  bool IsTouching() const { return _touching; }
  engine::Collider2D* Collider() const { return colliderBox.Get(); }

  engine::Ref<engine::Collider2D> colliderBox;
  int state = 0;
  std::string placeID;
  PlaceEvent CallBack;

 protected:
  virtual engine::Vec3 TakePoint() const;
  // Steps of the base take shared with concrete places: state and colliders, re-parenting.
  void BeginTake(ItemDrag* product);
  // After the item landed: particles, acceptance event, celebration, praise, hide.
  virtual void FinishTake(ItemDrag* product);
  // Ready for drops: onComplete first, then state 1 and the collider on.
  void FinishSpawn(std::function<void()> onComplete);
  // The landing squash: the node's Y scale to scaleY and back (0.08 s each way), then then.
  void Squash(float scaleY, std::function<void()> then);
  // Grows from nothing to scale where it stands, with a spawn-end sound; then ready, and the
  // body floating when floating is set.
  void GrowIn(engine::Vec3 scale, bool floating, std::function<void()> onComplete);
  // A ground shadow taken off the place (its parent kept), so it stays on the ground while the
  // place moves in.
  void DetachShadow(engine::Node* shadow);
  // A detached shadow back under the parent it had, when that is still there.
  void ReattachShadow(engine::Node* shadow);
  // For OnDestroy: a detached shadow would be left behind in the scene.
  void DestroyDetachedShadow(engine::Node* shadow);
  // A ground shadow put away for an airborne spawn, drawing off too: it would hang in the sky.
  static void HideShadowInAir(engine::Node* shadow);
  // Falls from height units above onto pos (1 s, easing in) in world or local space, with a
  // spawn-end sound at 0.85 s; a ground shadow, when given (already off the place), grows from
  // nothing from 0.3 s over shadowTime. landed runs when it is down.
  void DropIn(engine::Vec3 pos, float height, bool local, engine::Node* shadow, float shadowTime,
              std::function<void()> landed);
  // The item jumps into the take point (3 high, 1 s), scaling to scaleTo over 0.4 s when given,
  // and is told at 0.25 s that it enters; landed runs when it is there (the caller checks the
  // item is still alive).
  void JumpToTakePoint(ItemDrag* product, std::function<void()> landed,
                       std::optional<engine::Vec3> scaleTo = std::nullopt);
  // The take's celebration on a tween sequence of its own, so it goes on when the place hides:
  // celebration sound with the take particles detached, praise 0.5 s later, then hold seconds.
  // The caller appends its own end to the returned sequence.
  engine::Tween& CelebrateTake(std::function<void()> praise, float hold);
  // Appends to s the return of particles that played detached from their place: back under
  // owner, or destroyed when owner is gone by then or s is killed first (a cleared ride), so
  // they are never left behind in the scene.
  static void ReattachParticlesLater(engine::Tween& s,
                                     engine::Ref<WumoLibs::ItemParticleSystem> particles,
                                     engine::Ref<engine::Node> owner);

  bool _touching = false;
  engine::Ref<engine::Node> _takePointTrans;
  std::string _spawnStartSfx;
  std::vector<std::string> _spawnEndSfxes;
  std::string _hideSfx;
  std::vector<std::string> _takeSfxes;
  std::vector<std::string> _takeCelebrationSfxes;
  engine::Ref<WumoLibs::ItemParticleSystem> _spawnParticles;
  engine::Ref<WumoLibs::ItemParticleSystem> _hideParticles;
  engine::Ref<WumoLibs::ItemParticleSystem> _takeParticles;
  engine::Ref<engine::Node> _visualBody;
  engine::Vec3 _outScreenPos;
  engine::Vec3 _startScale{1, 1, 1};
  // Where a detached ground shadow goes back, and whether it is off the place now.
  engine::Ref<engine::Node> _shadowParent;
  bool _shadowDetached = false;
};

}  // namespace popride
