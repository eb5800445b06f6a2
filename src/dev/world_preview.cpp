/*
 * Opens a landscape on its own and keeps it scrolling. StartWorldPreview builds a scene with a
 * camera, a sound manager and a driver node whose WorldPreview does the rest. Start asks for the
 * landscape scene, OnLoaded initialises its level manager, starts the music and reports the world,
 * and from then on Update feeds it distance. Until that load arrives _level is empty and Update
 * does nothing.
 */
#include "dev/world_preview.h"

#include <memory>

#include "lib/audio/data_sound.h"
#include "lib/audio/manager_sounds.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"
#include "platform/core/scenes.h"
#include "platform/core/world.h"
#include "ride/level_manager.h"

ENGINE_REGISTER_COMPONENT(app::WorldPreview);

namespace app {

void StartWorldPreview(engine::Engine& engine, const std::string& world) {
  engine::Node* root = engine.GetWorld().CreateScene("WorldPreview")->Root();
  // The app's camera: the landscape's own authoring camera is switched off by its level manager.
  root->CreateChild("Main Camera")->AddComponent<engine::Camera>();

  auto sounds = std::make_unique<engine::Node>("ManagerSounds");
  auto* manager = sounds->AddComponent<WumoLibs::ManagerSounds>();
  manager->dataMainSoundsLib =
      engine.GetResources().Load<WumoLibs::MainSoundsLib>("Data/MainSoundsLib");
  root->AddChild(std::move(sounds));

  auto driver = std::make_unique<engine::Node>("WorldPreview");
  // The id is set before the node joins the tree, because Start gives up on an empty one.
  driver->AddComponent<WorldPreview>()->SetWorld(world);
  root->AddChild(std::move(driver));
}

void WorldPreview::Start() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || _world.empty()) return;
  // The handler is registered before the load is requested, so the arrival cannot be missed. It
  // filters by name because other scenes may load too.
  e->Scenes().AddSceneLoaded(
      [this](engine::Scene* s) {
        if (s->Name() == _world) OnLoaded(s);
      },
      this);
  e->Scenes().LoadSceneAsync(_world);
}

void WorldPreview::OnLoaded(engine::Scene* scene) {
  std::vector<popride::LevelManager*> levels;
  scene->FindComponents(levels);
  if (levels.size() != 1) {
    engine::LogError("world " + _world + ": " + std::to_string(levels.size()) +
                     " level managers (a landscape needs exactly one)");
    // With no level manager there is nothing to drive, while with several the first is used
    // despite the error.
    if (levels.empty()) return;
  }
  popride::LevelManager* level = levels.front();
  // Init runs before _level is set, so Update cannot advance an uninitialised level.
  level->Init();
  _level = level;
  WumoLibs::ManagerSounds::PlayBackground(level->BgMusic());
  engine::EmitEvent("world_preview", {{"world", _world},
                                      {"levelName", popride::LevelNameText(level->GetLevelName())},
                                      {"music", level->BgMusic()},
                                      {"airborne", level->IsAirborne()}});
}

void WorldPreview::Update() {
  popride::LevelManager* level = _level.Get();
  engine::Engine* e = engine::Engine::Current();
  if (!level || !e) return;
  // Scaling by the frame time keeps the speed independent of the frame rate: at 0.02 s a frame the
  // step is 0.112 units.
  level->UpdateFrame(kPreviewCruiseSpeed * e->Time().deltaTime);
}

}  // namespace app
