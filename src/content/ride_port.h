// What the app controller needs from the ride controller of "GameScene", as one small interface.
// The real ride controller is reached through its link (app_links.h); a component of the loaded
// scene that implements this interface itself (a stand-in in tests) is used as it is.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Component;
class Scene;
class Template;
}  // namespace engine

namespace app {

class SceneBase;

class RidePort {
 public:
  using ExitCallBack = std::function<void(int exitIndex, const std::string& minigameID)>;
  using FinishCallBack = std::function<void(float delay)>;

  virtual ~RidePort() = default;

  // The component that is the ride controller (its node holds the GAME scene content).
  virtual engine::Component* RideComponent() = 0;
  // The ride controller as an app scene, when it is one; else the app wraps it.
  virtual SceneBase* AsScene() { return nullptr; }
  virtual void Init() = 0;
  virtual void Activate(int animType) = 0;
  // animType -1 hides without clearing the ride; anything else also clears it.
  virtual void Hide(int animType) = 0;
  virtual void SetCallBacks(ExitCallBack onExit, FinishCallBack onFinish) = 0;
  // Loads the world's landscape (and drives the vehicle in); onReady when the ride can start.
  virtual void LoadLevel(const std::string& levelID, std::shared_ptr<engine::Template> vehicle,
                         std::function<void()> onReady) = 0;
  virtual void LoadBalloons(const std::string& balloonsID,
                            const std::string& balloonsSecondaryID) = 0;
};

// Finds the ride controller in a freshly loaded scene; nullptr when it has none.
using RidePortFinder = std::function<std::unique_ptr<RidePort>(engine::Scene& scene)>;
// The linked finder (app_links.h) first, then a component that implements RidePort itself.
std::unique_ptr<RidePort> FindRidePort(engine::Scene& scene);

}  // namespace app
