// `popride --world ID`: opens a world's landscape straight away and scrolls it at cruising speed,
// with its music, so the scenery can be looked at without playing to it.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace popride {
class LevelManager;
}

namespace app {

// The ride's cruising speed, world units per second.
inline constexpr float kPreviewCruiseSpeed = 5.6f;

// Builds the preview scene (the app's camera, the sound manager and the driver) and asks for the
// landscape `world` (one of the ten world ids; the option parser checks it).
void StartWorldPreview(engine::Engine& engine, const std::string& world);

// Loads the landscape, initialises its level manager once it is in and hands it cruising
// distance every frame.
class WorldPreview : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override { f("_world", _world); }
  void SetWorld(std::string world) { _world = std::move(world); }
  popride::LevelManager* Level() const { return _level.Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void OnLoaded(engine::Scene* scene);

  std::string _world;
  engine::Ref<popride::LevelManager> _level;
};

}  // namespace app
