// popride: the game window, or with --headless a run with no window (see app/runner.h).
// This file only wires the platform backends to the runner; everything else lives above them.
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "platform/core/log.h"
#include "platform/headless/audio_record.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/http_curl.h"
#include "platform/sdl/sdl_shell.h"
#include "platform/sdl/sdl_window.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::PlatformHooks hooks;
  hooks.open = [](const app::Options& o) -> std::unique_ptr<engine::IPlatform> {
    if (o.headless) {
      auto p = std::make_unique<engine::HeadlessPlatform>(o.width, o.height);
      if (!p->Ok()) return nullptr;
      return p;
    }
    engine::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.fullscreen = o.fullscreen;
    w.kiosk = o.kiosk;
    auto p = std::make_unique<engine::SdlWindowPlatform>(w);
    if (!p->Ok()) return nullptr;
    return p;
  };
  hooks.defaultUserDir = [] { return engine::SdlPrefPath("PopRide", "PopRide"); };
  hooks.openAudio = [](const app::Options& o) -> std::unique_ptr<engine::IAudioBackend> {
    if (!o.headless) {
      auto mixer = std::make_unique<engine::MixerAudioBackend>();
      if (mixer->Ok()) return mixer;
      // Without a sound card the game still runs, timing its sounds as if it heard them.
      engine::LogWarning("no audio device; running silent");
    }
    return std::make_unique<engine::RecordingAudioBackend>();
  };
  hooks.openHttp = []() -> std::unique_ptr<engine::IHttpClient> {
    return std::make_unique<engine::CurlHttpClient>();
  };
  hooks.openShell = [](const app::Options& o) -> std::unique_ptr<engine::IShell> {
    if (o.headless) return nullptr;
    return std::make_unique<engine::SdlShell>();
  };
  int status = app::RunnerMain("popride", args, hooks);
  engine::SdlQuit();
  if (int sig = app::StopSignal()) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  return status;
}
