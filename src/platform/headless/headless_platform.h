// No window and no sound card: the software renderer draws into an RGBA surface, every frame is
// a fixed 1/60 s step, and touches come from a script rather than from the operating system.
// Needs no display: SDL's video subsystem is never started.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/platform.h"
#include "platform/sdl/sdl_render_backend.h"

namespace engine {

class HeadlessPlatform : public IPlatform {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  HeadlessPlatform(int width, int height);
  ~HeadlessPlatform() override;

  bool Ok() const { return _renderer != nullptr; }

  bool IsHeadless() const override { return true; }
  IRenderBackend& RenderBackend() override { return *_backend; }
  SdlRenderBackend& Backend() { return *_backend; }
  int Width() const override { return _width; }
  int Height() const override { return _height; }
  float WaitNextFrame() override { return kStep; }
  void PumpEvents(ITouchSink&, AppEvents&) override {}
  void Present() override {}
  void WaitForEvents(int) override {}
  bool SavePng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
               int height) override {
    return SavePngRgba(path, rgba, width, height);
  }

  // The surface drawn into, as the last frame left it.
  SDL_Surface* Surface() const { return _surface; }

 private:
  int _width, _height;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<SdlRenderBackend> _backend;
};

}  // namespace engine
