/*
 * Shows one vehicle at a time from a list of templates and drives it from taps or a timer.
 * ShowNext retires the old vehicle, creates the next one and starts it once its activation calls
 * back. Each Update first handles the touches that ended, then passes the vehicle its travel for
 * the frame, and last lets autoplay pick an action. The _moving flag ties these together:
 * activation and the brake tap set it, and without it there is neither travel nor autoplay.
 */
#include "vehicles/vehicles_test_driver.h"

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"

namespace popride {

void VehiclesTestDriver::Fields(engine::FieldVisitor& f) {
  f("_vehicles", _vehicles);
  f("_places", _places);
  f("_autoPlay", _autoPlay);
  f("_autoInterval", _autoInterval);
}

void VehiclesTestDriver::Start() { ShowNext(); }

void VehiclesTestDriver::ShowNext() {
  if (_vehicles.empty()) {
    engine::LogWarning("VehiclesTestDriver: no vehicles to show");
    return;
  }
  if (VehicleBase* old = _vehicle.Get()) old->Deactivate(nullptr);
  // The index starts at -1, so the first call shows entry 0; three vehicles then go 0, 1, 2, 0. It
  // advances before the template is created, so a bad entry is passed over by the next call.
  _index = (_index + 1) % int(_vehicles.size());
  engine::Vec3 at;
  // With two places, vehicle 4 still stands at place 1; with no places the default position is
  // used.
  if (!_places.empty()) at = _places[size_t(std::min<int>(_index, int(_places.size()) - 1))];
  engine::Node* n = engine::Instantiate(_vehicles[size_t(_index)], node());
  VehicleBase* v = n ? n->GetComponent<VehicleBase>() : nullptr;
  if (!v) {
    engine::LogError("VehiclesTestDriver: '" + _vehicles[size_t(_index)] + "' is no vehicle");
    if (n) engine::Destroy(n);
    return;
  }
  n->SetPosition(at);
  v->Init(at);
  _vehicle = v;
  _moving = false;
  _autoTimer = 0;
  // Activation may finish after either object is gone, so the callback holds refs and tests both
  // before using them.
  engine::Ref<VehiclesTestDriver> self(this);
  engine::Ref<VehicleBase> ref(v);
  v->Activate([self, ref] {
    if (!self || !ref) return;
    ref->StartVehicle(nullptr);
    self->_moving = true;
  });
}

void VehiclesTestDriver::HandleTap(engine::Vec2 p) {
  VehicleBase* v = _vehicle.Get();
  engine::Engine* e = engine::Engine::Current();
  if (!v || !e) return;
  const engine::Vec2 size = e->ScreenSize();
  const float fx = p.x / size.x, fy = p.y / size.y;  // bottom-left origin
  if (fy > 0.85f && fx > 0.8f) {
    ShowNext();
  } else if (fy > 0.75f) {
    if (_moving) {
      v->StopVehicle(true, nullptr);
      _moving = false;
    } else {
      v->StartVehicle(nullptr);
      _moving = true;
    }
  } else {
    const VehicleAction a = fx < 1.f / 3 ? VehicleAction::Boost
                            : fx < 2.f / 3 ? VehicleAction::Flip
                                           : VehicleAction::Dance;
    v->TryMakeAction(a, nullptr);
  }
}

void VehiclesTestDriver::Update() {
  engine::Engine* e = engine::Engine::Current();
  VehicleBase* v = _vehicle.Get();
  if (!e || !v) return;
  for (const engine::Touch& t : e->GetInput().Touches())
    if (t.phase == engine::TouchPhase::Ended) HandleTap(t.position);
  const float dt = e->Time().deltaTime;
  // The cruising travel of the ride, so wheels turn as they would in a world.
  v->UpdateFrame(_moving ? 5.6f * dt : 0.f);
  if (_autoPlay && _moving) {
    _autoTimer += dt;
    // The timer keeps counting during an action, so an overdue one starts on the first idle frame.
    if (_autoTimer >= _autoInterval && !v->IsDoingAction()) {
      _autoTimer = 0;
      v->TryMakeAction(VehicleAction(_autoAction), nullptr);
      _autoAction = (_autoAction + 1) % 3;
    }
  }
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::VehiclesTestDriver);
