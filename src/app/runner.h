// The `popride` program: reads the command line, opens the platform (a window, or none with
// --headless), and runs the frame loop with the touch script, the recording, the event log and
// the screenshot the options ask for.
//
// Exit status: 0 for a good run, 1 when the run failed (no window, a screenshot not written),
// 2 for a bad command line or a bad script (with a message on stderr); a run stopped by SIGINT
// or SIGTERM closes cleanly, then ends by that signal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "platform/core/platform.h"

namespace engine {
class Engine;
class IAudioBackend;
class IHttpClient;
class IShell;
}  // namespace engine

namespace app {

// What main() supplies from the platform layer, which this layer does not link.
struct PlatformHooks {
  // Opens the window or the headless surface for the options (size, fullscreen, headless);
  // nullptr, after logging why, when it cannot.
  std::function<std::unique_ptr<engine::IPlatform>(const Options&)> open;
  // The per-user folder for saved state in windowed mode ("" when there is none).
  std::function<std::string()> defaultUserDir;
  // The sound output for the options (the audio device, or with --headless a backend that only
  // records); nullptr runs without sound. Opened after the platform, before the engine.
  std::function<std::unique_ptr<engine::IAudioBackend>(const Options&)> openAudio;
  // The HTTP client for downloads (remote settings); nullptr runs without network.
  std::function<std::unique_ptr<engine::IHttpClient>()> openHttp;
  // The system's link opener and clipboard for the options (none headless: links are only
  // recorded); nullptr opens nothing.
  std::function<std::unique_ptr<engine::IShell>(const Options&)> openShell;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// The whole program. args excludes the program name. A run stopped by SIGINT or SIGTERM ends
// cleanly and returns 128 + the signal's number.
int RunnerMain(const std::string& program, const std::vector<std::string>& args,
               const PlatformHooks& hooks);
// The signal that stopped the last run, or 0: main() raises it again once everything is closed,
// so the parent sees the usual signal stop.
int StopSignal();

// One checked run over an open platform. userDir is already chosen. The audio backend and the
// HTTP client, when given, must outlive the run.
int Run(const Options& options, const Script& script, engine::IPlatform& platform,
        const std::string& userDir, engine::IAudioBackend* audio = nullptr,
        engine::IHttpClient* http = nullptr, engine::IShell* shell = nullptr);

// The game's main scene ("Main").
inline constexpr const char* kMainScene = "Main";
// The development scene that --minigame opens unless --scene names another.
inline constexpr const char* kMinigameTestScene = "MinigameTest";
// Opens the main scene.
void StartFirstScene(engine::Engine& engine);

}  // namespace app
