// The app controller's link to the ride controller of "GameScene" (popride::GameController).
#include <memory>

#include "content/app_links.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "ride/game_controller.h"

namespace app {
namespace {

// Adapts the ride controller to the RidePort interface, so callers reach it without naming its
// class. The controller is held through an engine::Ref and looked up again on each call; once the
// Ref yields null, the commands do nothing and the two accessors return null.
class GameControllerPort final : public RidePort {
 public:
  explicit GameControllerPort(popride::GameController* gc) : _gc(gc) {}

  engine::Component* RideComponent() override { return _gc.Get(); }
  SceneBase* AsScene() override { return _gc.Get(); }
  void Init() override {
    if (auto* gc = _gc.Get()) gc->Init();
  }
  void Activate(int animType) override {
    if (auto* gc = _gc.Get()) gc->Activate(animType);
  }
  void Hide(int animType) override {
    if (auto* gc = _gc.Get()) gc->Hide(animType);
  }
  void SetCallBacks(ExitCallBack onExit, FinishCallBack onFinish) override {
    if (auto* gc = _gc.Get()) {
      gc->callBack_Exit = std::move(onExit);
      gc->callBack_Finish = std::move(onFinish);
    }
  }
  void LoadLevel(const std::string& levelID, std::shared_ptr<engine::Template> vehicle,
                 std::function<void()> onReady) override {
    // With the controller gone, onReady is dropped without being called, so a caller must not wait
    // on it alone.
    if (auto* gc = _gc.Get()) gc->LoadLevel(levelID, std::move(vehicle), std::move(onReady));
  }
  void LoadBalloons(const std::string& balloonsID,
                    const std::string& balloonsSecondaryID) override {
    if (auto* gc = _gc.Get()) gc->LoadBalloons(balloonsID, balloonsSecondaryID);
  }

 private:
  engine::Ref<popride::GameController> _gc;
};

// The initializer runs along with the program's other static objects, so no code has to call it to
// register the finder.
[[maybe_unused]] const bool kLinked = [] {
  Links().rideFinder = [](engine::Scene& scene) -> std::unique_ptr<RidePort> {
    auto* gc = scene.FindComponent<popride::GameController>(true);
    // A null port tells the caller that this scene holds no ride controller.
    if (!gc) return nullptr;
    return std::make_unique<GameControllerPort>(gc);
  };
  return true;
}();

}  // namespace
}  // namespace app
