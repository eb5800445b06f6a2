// No window and no sound card: the software renderer draws into an RGBA surface, every frame is
// a fixed 1/60 s step, and touches come from a script rather than from the operating system.
// Needs no display: SDL's video subsystem is never started. SDL stays in the source file, so a
// program that runs headless sees only the platform interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/platform.h"

namespace engine {

class SdlRenderBackend;

class HeadlessPlatform : public IPlatform {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  HeadlessPlatform(int width, int height);
  ~HeadlessPlatform() override;

  bool Ok() const;

  bool IsHeadless() const override { return true; }
  IRenderBackend& RenderBackend() override;
  // The SDL software renderer it draws with (platform/sdl/sdl_render_backend.h), for its
  // counters and read-back.
  SdlRenderBackend& Backend();
  int Width() const override { return _width; }
  int Height() const override { return _height; }
  float WaitNextFrame() override { return kStep; }
  void PumpEvents(ITouchSink&, AppEvents&) override {}
  void Present() override {}
  void WaitForEvents(int) override {}
  bool SavePng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
               int height) override;

 private:
  struct Sdl;  // the surface drawn into, its software renderer and the backend over it
  int _width, _height;
  std::unique_ptr<Sdl> _sdl;
};

}  // namespace engine
