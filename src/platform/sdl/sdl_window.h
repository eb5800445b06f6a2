// The game window: SDL video, our own GL backend (or SDL's GL, GLES2, or whatever works) with
// vsync, the mouse as finger 0 and touch screens as real fingers, focus and pause/resume, 60 frames
// per second.
//
// The window is mapped once, when its renderer is ready: made hidden and GL-capable, so the GL
// renderer never has to recreate it (which showed, hid and showed it again at start).
//
// Kiosk (the toddler-safe window): fullscreen, on top, keyboard and mouse grabbed so desktop
// shortcuts (Alt+Tab, Alt+F4, the Super key) reach the game instead; keys pop balloons, and the
// window manager's close is refused: only the game itself (a grown-up past the gate) quits.
// A normal window closes as usual, and Escape closes it too.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/platform.h"
#include "platform/sdl/gl_render_backend.h"
#include "platform/sdl/sdl_render_backend.h"

namespace engine {

struct WindowOptions {
  std::string title = "Pop Ride";
  int width = 1280;  // window size in screen coordinates (HiDPI may give more pixels)
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  bool kiosk = false;
};

// What a key press does in the window (see above): a balloon pop, a quit, or nothing.
enum class KeyAction { None, Pop, Quit };
// Kiosk: printable keys (any layout), Return, Backspace, Delete, the arrows, the editing keys and
// the keypad pop; Escape, Tab, function, modifier, media and system keys, and key repeats, are
// swallowed. Normal window: Escape quits, every other key does nothing.
KeyAction KeyActionFor(SDL_Keycode key, bool repeat, bool kiosk);

class SdlWindowPlatform : public IPlatform {
 public:
  // Opens the window; check Ok() (and the log) before use.
  explicit SdlWindowPlatform(const WindowOptions& options);
  ~SdlWindowPlatform() override;

  bool Ok() const { return _backend != nullptr; }
  // The render driver in use: "gl" (our own backend), or SDL's ("opengl", "opengles2",
  // "software", ...).
  const std::string& DriverName() const { return _driver; }

  bool IsHeadless() const override { return false; }
  IRenderBackend& RenderBackend() override { return *_backend; }
  int Width() const override;
  int Height() const override;
  float WaitNextFrame() override;
  void PumpEvents(ITouchSink& touches, AppEvents& events) override;
  void Present() override;
  void WaitForEvents(int timeoutMs) override { SDL_WaitEventTimeout(nullptr, timeoutMs); }
  void SetKiosk(bool on) override;
  bool Kiosk() const { return _kiosk; }
  SDL_Window* NativeWindow() const { return _window; }
  bool SavePng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
               int height) override {
    return SavePngRgba(path, rgba, width, height);
  }

 private:
  bool CreateRenderer(bool vsync);
  void PaceUnlessVsync();
  int FingerSlot(SDL_FingerID id, bool create);
  // Window coordinates to drawable pixels (they differ on HiDPI screens).
  void MouseToPixels(int mx, int my, float& x, float& y) const;

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<GlRenderBackend> _gl;           // or
  std::unique_ptr<SdlRenderBackend> _sdlBackend;  // over _renderer
  IRenderBackend* _backend = nullptr;             // the one in use
  std::string _driver;
  bool _videoInit = false;
  bool _kiosk = false;
  bool _fullscreen = false;  // asked for with the options: kept when kiosk mode ends
  bool _vsync = false;
  bool _pace = false;  // SDL_Delay pacing when vsync is absent or not honoured
  Uint64 _lastCounter = 0;
  double _fastFrames = 0;
  int _framesMeasured = 0;
  bool _mouseDown = false;
  // Frames the game drew and presented: a frame not drawn (nothing moved) is not presented, and
  // the loop then paces by the clock even where vsync would have.
  bool _presented = false;
  Uint64 _frameStart = 0, _lastPresent = 0;
  std::vector<float> _workMs, _intervalMs;  // this reporting period's, and the whole run's below
  std::vector<float> _allWorkMs, _allIntervalMs;
  void ReportFrameTimes(bool final);
  // SDL finger ids are arbitrary 64-bit values; the game sees small ids from 1 up.
  std::unordered_map<SDL_FingerID, int> _fingers;
};

// SDL's per-user folder for this app (created if missing), or "" when SDL has none.
std::string SdlPrefPath(const char* org, const char* app);
// Shuts SDL down (every subsystem, the headless platform's too) as the program ends.
void SdlQuit();

}  // namespace engine
