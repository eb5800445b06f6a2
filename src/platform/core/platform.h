// What the frame loop needs from the machine it runs on: a window with a renderer (the SDL
// backend) or none (the headless backend). The loop itself lives above the platform, so it runs
// the same way over either.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AppEvents;
class IRenderBackend;

enum class RawTouchKind { Down, Move, Up, Cancel };

// Receives touches as the operating system reports them, before the engine's input sees them.
class ITouchSink {
 public:
  virtual ~ITouchSink() = default;
  // x, y: pixels of the drawable, origin top-left, y down. Finger 0 is the mouse.
  virtual void OnTouch(RawTouchKind kind, int finger, float x, float y) = 0;
  // A key pressed in the toddler-safe window, meant as a tap on a balloon: the receiver aims it.
  virtual void OnKeyPop() {}
};

class IPlatform {
 public:
  virtual ~IPlatform() = default;

  virtual bool IsHeadless() const = 0;
  virtual IRenderBackend& RenderBackend() = 0;
  // Drawable size in pixels: the engine's screen size. A window may change it at any time.
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Waits until the next frame is due; returns the seconds since the previous call (the first
  // call returns one nominal frame). Headless: a fixed 1/60 s, at once.
  virtual float WaitNextFrame() = 0;
  // Hands this frame's operating-system events on: touches to the sink, focus, pause and quit
  // to the app events. Headless: nothing happens.
  virtual void PumpEvents(ITouchSink& touches, AppEvents& events) = 0;
  // Shows the frame just rendered. Read pixels back before this, not after.
  virtual void Present() = 0;
  // Sleeps until an operating-system event arrives or timeoutMs pass (while the app is paused
  // and draws nothing, so it does not spin). Headless: returns at once.
  virtual void WaitForEvents(int timeoutMs) = 0;

  // Turns the toddler-safe window on or off while running (see platform/sdl/sdl_window.h).
  // Headless: nothing to do.
  virtual void SetKiosk(bool on) {}

  // Writes RGBA rows (top row first) as a PNG file; false (and a log line) on failure.
  virtual bool SavePng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
                       int height) = 0;
};

}  // namespace engine
