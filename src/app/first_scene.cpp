// The scene the game opens with. Until the app shell exists this is the engine's smoke-test
// scene (assets/scenes/TestScene.json): a camera, sprites, a text and a running tween.
#include "app/runner.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scenes.h"

namespace app {

void StartFirstScene(engine::Engine& engine) { engine.Scenes().LoadSceneAsync("TestScene"); }

}  // namespace app
