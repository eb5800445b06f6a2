// The scene the game opens with: the main scene (assets/scenes/Main.json) with the managers, the
// app controller, the scene switcher, the splash, the lobby and the popups. The app controller
// loads "GameScene" behind it. Development scenes open with --scene instead.
#include "app/runner.h"
#include "platform/core/engine.h"
#include "platform/core/scenes.h"

namespace app {

void StartFirstScene(engine::Engine& engine) { engine.Scenes().LoadSceneAsync(kMainScene); }

}  // namespace app
