#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/core/app_events.h"
#include "platform/core/log.h"

namespace engine {
namespace {

constexpr double kFrameRate = 60.0;

int DriverIndex(const char* name) {
  int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, name) == 0) return i;
  }
  return -1;
}

// Desktop shortcuts go to the grabbed window, and the window stays up when focus goes. Read by
// SDL when it grabs, so they are set before every grab.
void SetKioskHints() {
  SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
  SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
  SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

}  // namespace

KeyAction KeyActionFor(SDL_Keycode key, bool repeat, bool kiosk) {
  if (repeat) return KeyAction::None;
  if (!kiosk) return key == SDLK_ESCAPE ? KeyAction::Quit : KeyAction::None;
  // Characters of any layout (SDL gives their code point) pop, except the two that leave things.
  if (!(key & SDLK_SCANCODE_MASK)) {
    if (key == SDLK_ESCAPE || key == SDLK_TAB) return KeyAction::None;
    return key >= SDLK_SPACE || key == SDLK_RETURN || key == SDLK_BACKSPACE ? KeyAction::Pop
                                                                            : KeyAction::None;
  }
  switch (key) {
    case SDLK_RIGHT:
    case SDLK_LEFT:
    case SDLK_DOWN:
    case SDLK_UP:
    case SDLK_INSERT:
    case SDLK_HOME:
    case SDLK_END:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
      return KeyAction::Pop;
    default:
      break;
  }
  // The keypad, from its divide key to its period, then its equals sign.
  const SDL_Scancode sc = SDL_Scancode(key & ~SDLK_SCANCODE_MASK);
  if ((sc >= SDL_SCANCODE_KP_DIVIDE && sc <= SDL_SCANCODE_KP_PERIOD) ||
      sc == SDL_SCANCODE_KP_EQUALS)
    return KeyAction::Pop;
  return KeyAction::None;
}

SdlWindowPlatform::SdlWindowPlatform(const WindowOptions& options) {
  // A touch is reported once, as a touch: no synthetic mouse events for touches, nor touches
  // for the mouse (finger 0 is made from the mouse here, explicitly).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogError(std::string("SDL video: ") + SDL_GetError());
    return;
  }
  _videoInit = true;
  _kiosk = options.kiosk;
  _fullscreen = options.fullscreen;
  if (_kiosk) SetKioskHints();
  // Hidden until the renderer is made; GL-capable from the start, as the GL renderers come
  // first, so that making one never recreates (unmaps and maps again) the window.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options.fullscreen || _kiosk) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (_kiosk)
    flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_KEYBOARD_GRABBED | SDL_WINDOW_MOUSE_GRABBED;
  const char* envDriver = SDL_getenv("SDL_RENDER_DRIVER");
  const bool gl = !envDriver || SDL_strcmp(envDriver, "software") != 0;
  if (gl) {
    // The 2D renderers draw no depth: without a depth buffer the window costs 5 MB less at
    // 1280x960 (more at full HD) where the GL driver draws into main memory.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    _window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags | SDL_WINDOW_OPENGL);
    if (!_window) LogInfo(std::string("no GL window: ") + SDL_GetError());
  }
  if (!_window)
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!_window) {
    LogError(std::string("SDL window: ") + SDL_GetError());
    return;
  }
  // Our own GL backend first; SDL's renderers when it cannot run, or when SDL_RENDER_DRIVER
  // asks for one of them.
  if (gl && !envDriver && (SDL_GetWindowFlags(_window) & SDL_WINDOW_OPENGL)) {
    _gl = std::make_unique<GlRenderBackend>(_window, options.vsync);
    if (_gl->Ok()) {
      _backend = _gl.get();
      _driver = "gl";
      _vsync = _gl->Vsync();
      PaceUnlessVsync();
      LogInfo("GL: " + _gl->DriverName());
    } else {
      _gl.reset();
    }
  }
  if (!_backend) {
    if (!CreateRenderer(options.vsync)) return;
    _sdlBackend = std::make_unique<SdlRenderBackend>(_renderer);
    _backend = _sdlBackend.get();
  }
  // Mapped once, now that its renderer is made.
  SDL_ShowWindow(_window);
  if (_kiosk) SDL_RaiseWindow(_window);
  // A child watching must never see the screen blank or lock.
  SDL_DisableScreenSaver();
  LogInfo("window " + std::to_string(Width()) + "x" + std::to_string(Height()) + " pixels, " +
          _driver + " renderer" + (_vsync ? ", vsync" : ", paced to 60 fps") +
          (_kiosk ? ", kiosk" : ""));
}

SdlWindowPlatform::~SdlWindowPlatform() {
  ReportFrameTimes(true);
  _backend = nullptr;
  _sdlBackend.reset();
  _gl.reset();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  if (_videoInit) {
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

bool SdlWindowPlatform::CreateRenderer(bool vsync) {
  // Rotated, tinted sprites at full HD need the GPU; the software renderer is the last resort.
  // SDL_RENDER_DRIVER in the environment still wins, as SDL users expect.
  struct Attempt {
    const char* driver;  // nullptr: SDL's own choice
    Uint32 flags;
  };
  const Uint32 vs = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  const Attempt attempts[] = {
      {nullptr, SDL_RENDERER_ACCELERATED | vs},  // only when SDL_RENDER_DRIVER is set
      {"opengl", SDL_RENDERER_ACCELERATED | vs},
      {"opengles2", SDL_RENDERER_ACCELERATED | vs},
      {nullptr, SDL_RENDERER_ACCELERATED | vs},
      {"software", SDL_RENDERER_SOFTWARE | vs},  // SDL simulates vsync here
  };
  const bool envDriver = SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
  for (size_t i = 0; i < std::size(attempts); ++i) {
    if (i == 0 && !envDriver) continue;
    int index = -1;
    if (attempts[i].driver) {
      index = DriverIndex(attempts[i].driver);
      if (index < 0) continue;
    }
    _renderer = SDL_CreateRenderer(_window, index, attempts[i].flags);
    if (_renderer) break;
    LogInfo(std::string("renderer ") + (attempts[i].driver ? attempts[i].driver : "(default)") +
            " not available: " + SDL_GetError());
  }
  if (!_renderer) {
    LogError(std::string("SDL renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(_renderer, &info);
  _driver = info.name;
  _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  PaceUnlessVsync();
  return true;
}

void SdlWindowPlatform::PaceUnlessVsync() {
  // Displays without a screen (dummy, offscreen) accept vsync and never wait for it.
  const char* video = SDL_GetCurrentVideoDriver();
  const bool screenless =
      video && (std::string(video) == "dummy" || std::string(video) == "offscreen");
  _pace = !_vsync || screenless;
}

void SdlWindowPlatform::SetKiosk(bool on) {
  if (on == _kiosk || !_window) return;
  _kiosk = on;
  if (on) SetKioskHints();
  SDL_SetWindowFullscreen(_window, on || _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_SetWindowAlwaysOnTop(_window, on ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowKeyboardGrab(_window, on ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowMouseGrab(_window, on ? SDL_TRUE : SDL_FALSE);
  if (on) SDL_RaiseWindow(_window);
  LogInfo(on ? "kiosk mode on" : "kiosk mode off");
}

int SdlWindowPlatform::Width() const { return _backend ? _backend->Width() : 0; }

int SdlWindowPlatform::Height() const { return _backend ? _backend->Height() : 0; }

float SdlWindowPlatform::WaitNextFrame() {
  const double freq = double(SDL_GetPerformanceFrequency());
  Uint64 now = SDL_GetPerformanceCounter();
  if (_lastCounter == 0) {
    _lastCounter = now;
    return float(1.0 / kFrameRate);
  }
  // A frame that was not presented waited for no vsync: the clock paces the next one.
  const bool pace = _pace || !_presented;
  _presented = false;
  if (pace) {
    const Uint64 target = _lastCounter + Uint64(freq / kFrameRate);
    // Slept to within a fifth of a millisecond (the kernel wakes a sleeper about 50 us late),
    // and only that is waited out by reading the clock: an idle game must not spin a core.
    const Uint64 spin = Uint64(freq * 0.0002);
    while (now + spin < target) {
      const double us = double(target - spin - now) * 1e6 / freq;
      std::this_thread::sleep_for(std::chrono::microseconds(int64_t(us)));
      now = SDL_GetPerformanceCounter();
    }
    while (now < target) now = SDL_GetPerformanceCounter();
  }
  const double dt = double(now - _lastCounter) / freq;
  _lastCounter = now;
  _frameStart = now;
  // Some drivers accept vsync and then ignore it (no compositor, virtual displays): if most of
  // the first frames come much faster than any real refresh rate, pace by hand.
  if (!_pace && _framesMeasured < 120) {
    ++_framesMeasured;
    if (dt < 0.004) _fastFrames += 1;
    if (_framesMeasured == 120 && _fastFrames > 60) {
      _pace = true;
      LogInfo("vsync is not honoured here; pacing to 60 fps");
    }
  }
  return float(dt);
}

void SdlWindowPlatform::MouseToPixels(int mx, int my, float& x, float& y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(_window, &ww, &wh);
  const float sx = ww > 0 ? float(Width()) / float(ww) : 1.0f;
  const float sy = wh > 0 ? float(Height()) / float(wh) : 1.0f;
  x = (float(mx) + 0.5f) * sx;
  y = (float(my) + 0.5f) * sy;
}

int SdlWindowPlatform::FingerSlot(SDL_FingerID id, bool create) {
  if (auto it = _fingers.find(id); it != _fingers.end()) return it->second;
  if (!create) return -1;
  int slot = 1;  // the smallest id not held by another finger
  for (;;) {
    bool taken = false;
    for (auto& [k, v] : _fingers) taken |= v == slot;
    if (!taken) break;
    ++slot;
  }
  _fingers[id] = slot;
  return slot;
}

void SdlWindowPlatform::PumpEvents(ITouchSink& touches, AppEvents& events) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // Kiosk: the window manager's close (Alt+F4, a close button) is refused.
        if (_kiosk) {
          LogInfo("kiosk: a close request was refused; the lobby's exit button leaves");
          break;
        }
        events.NotifyQuit();
        break;
      case SDL_APP_TERMINATING:
        events.NotifyQuit();
        break;
      case SDL_KEYDOWN:
        switch (KeyActionFor(e.key.keysym.sym, e.key.repeat != 0, _kiosk)) {
          case KeyAction::Pop:
            touches.OnKeyPop();
            break;
          case KeyAction::Quit:
            events.NotifyQuit();
            break;
          case KeyAction::None:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        events.NotifyPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        events.NotifyPaused(false);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            events.NotifyFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            events.NotifyFocus(false);
            break;
          // The desktop's form of going to the background.
          case SDL_WINDOWEVENT_MINIMIZED:
            events.NotifyPaused(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            events.NotifyPaused(false);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            if (_kiosk) {
              LogInfo("kiosk: a close request was refused; the lobby's exit button leaves");
              break;
            }
            events.NotifyQuit();
            break;
          default:
            break;
        }
        // The window may have lost its picture: the next frame is drawn even if nothing moved.
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (_gl) _gl->OutputLost();
            if (_sdlBackend) _sdlBackend->OutputLost();
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
            !_mouseDown) {
          float x, y;
          MouseToPixels(e.button.x, e.button.y, x, y);
          _mouseDown = true;
          touches.OnTouch(RawTouchKind::Down, 0, x, y);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && _mouseDown) {
          float x, y;
          MouseToPixels(e.motion.x, e.motion.y, x, y);
          touches.OnTouch(RawTouchKind::Move, 0, x, y);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
            _mouseDown) {
          float x, y;
          MouseToPixels(e.button.x, e.button.y, x, y);
          _mouseDown = false;
          touches.OnTouch(RawTouchKind::Up, 0, x, y);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const bool down = e.type == SDL_FINGERDOWN;
        const int finger = FingerSlot(e.tfinger.fingerId, down);
        if (finger < 0) break;  // a move or lift of a touch that began before we looked
        const float x = e.tfinger.x * float(Width());
        const float y = e.tfinger.y * float(Height());
        if (e.type == SDL_FINGERUP) _fingers.erase(e.tfinger.fingerId);
        touches.OnTouch(down                         ? RawTouchKind::Down
                        : e.type == SDL_FINGERMOTION ? RawTouchKind::Move
                                                     : RawTouchKind::Up,
                        finger, x, y);
        break;
      }
      default:
        break;
    }
  }
}

void SdlWindowPlatform::Present() {
  // The game times its own frames: its work, from the start of the frame to its present (a
  // present may wait for the display), and the time between presents of consecutive frames.
  const Uint64 before = SDL_GetPerformanceCounter();
  if (_gl)
    _gl->Present();
  else
    SDL_RenderPresent(_renderer);
  _presented = true;
  const Uint64 now = SDL_GetPerformanceCounter();
  const double toMs = 1000.0 / double(SDL_GetPerformanceFrequency());
  constexpr size_t kRunSamples = 1 << 16;  // about 18 minutes of frames, then the run keeps those
  if (_frameStart) {
    _workMs.push_back(float(double(before - _frameStart) * toMs));
    if (_allWorkMs.size() < kRunSamples) _allWorkMs.push_back(_workMs.back());
  }
  if (_lastPresent &&
      _lastPresent >= _frameStart - Uint64(double(SDL_GetPerformanceFrequency()) / 30)) {
    _intervalMs.push_back(float(double(now - _lastPresent) * toMs));
    if (_allIntervalMs.size() < kRunSamples) _allIntervalMs.push_back(_intervalMs.back());
  }
  _lastPresent = now;
  if (_workMs.size() >= 120) ReportFrameTimes(false);
}

namespace {

float Percentile(std::vector<float> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

}  // namespace

void SdlWindowPlatform::ReportFrameTimes(bool final) {
  if (!final) {
    // Every 120 presented frames, for tools that watch a part of a run (--events).
    if (EventsWanted())
      EmitEvent("frame_times", {{"work_ms", _workMs}, {"interval_ms", _intervalMs}});
    _workMs.clear();
    _intervalMs.clear();
    return;
  }
  if (_allWorkMs.empty()) return;
  size_t over = 0;
  for (float ms : _allIntervalMs) over += ms > 20.0f;
  char line[256];
  std::snprintf(
      line, sizeof line,
      "frames presented: %zu; frame work p50 %.1f p95 %.1f p99 %.1f ms; between "
      "presents p50 %.1f p95 %.1f ms, %.1f %% over 20 ms",
      _allWorkMs.size(), Percentile(_allWorkMs, 0.5), Percentile(_allWorkMs, 0.95),
      Percentile(_allWorkMs, 0.99), Percentile(_allIntervalMs, 0.5),
      Percentile(_allIntervalMs, 0.95),
      _allIntervalMs.empty() ? 0.0 : 100.0 * double(over) / double(_allIntervalMs.size()));
  LogInfo(line);
}

std::string SdlPrefPath(const char* org, const char* app) {
  char* p = SDL_GetPrefPath(org, app);
  if (!p) return {};
  std::string s = p;
  SDL_free(p);
  return s;
}

void SdlQuit() { SDL_Quit(); }

}  // namespace engine
