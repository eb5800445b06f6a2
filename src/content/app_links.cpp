#include "content/app_links.h"

#include "platform/core/component.h"
#include "platform/core/scenes.h"
#include "platform/core/world.h"

namespace app {
namespace {

// Hands every call on to a component that implements RidePort itself, while it lives.
class Forward final : public RidePort {
 public:
  Forward(RidePort* port, engine::Component* c) : _port(port), _c(c) {}
  engine::Component* RideComponent() override { return _c.Get(); }
  SceneBase* AsScene() override { return _c ? _port->AsScene() : nullptr; }
  void Init() override {
    if (_c) _port->Init();
  }
  void Activate(int a) override {
    if (_c) _port->Activate(a);
  }
  void Hide(int a) override {
    if (_c) _port->Hide(a);
  }
  void SetCallBacks(ExitCallBack e, FinishCallBack f) override {
    if (_c) _port->SetCallBacks(std::move(e), std::move(f));
  }
  void LoadLevel(const std::string& id, std::shared_ptr<engine::Template> v,
                 std::function<void()> ready) override {
    if (_c) _port->LoadLevel(id, std::move(v), std::move(ready));
  }
  void LoadBalloons(const std::string& a, const std::string& b) override {
    if (_c) _port->LoadBalloons(a, b);
  }

 private:
  RidePort* _port;
  engine::Ref<engine::Component> _c;
};

}  // namespace

AppLinks& Links() {
  static AppLinks links;
  return links;
}

std::unique_ptr<RidePort> FindRidePort(engine::Scene& scene) {
  if (Links().rideFinder)
    if (auto port = Links().rideFinder(scene)) return port;
  // A stand-in that is its own port; the app controller keeps it only through this wrapper.
  std::vector<engine::Component*> all;
  scene.FindComponents(all);
  for (engine::Component* c : all)
    if (auto* self = dynamic_cast<RidePort*>(c)) return std::make_unique<Forward>(self, c);
  return nullptr;
}

}  // namespace app
