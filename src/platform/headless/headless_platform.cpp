/*
 * Sets up SDL drawing into memory as a chain: a surface, a software renderer over it and the
 * render backend over that. Construction stops at the first step that fails and logs the error,
 * leaving the later links null.
 */
#include "platform/headless/headless_platform.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/sdl/sdl_render_backend.h"

namespace engine {

struct HeadlessPlatform::Sdl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlRenderBackend> backend;

  // Torn down in reverse order of creation, since each link uses the one before it.
  ~Sdl() {
    backend.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

HeadlessPlatform::HeadlessPlatform(int width, int height)
    : _width(width), _height(height), _sdl(std::make_unique<Sdl>()) {
  // No subsystem: surfaces, the software renderer, images and fonts all work without one, so
  // this runs on a build machine with no display.
  if (SDL_Init(0) != 0) {
    LogError(std::string("SDL: ") + SDL_GetError());
    return;
  }
  _sdl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!_sdl->surface) {
    LogError(std::string("headless surface: ") + SDL_GetError());
    return;
  }
  _sdl->renderer = SDL_CreateSoftwareRenderer(_sdl->surface);
  if (!_sdl->renderer) {
    LogError(std::string("headless renderer: ") + SDL_GetError());
    return;
  }
  _sdl->backend = std::make_unique<SdlRenderBackend>(_sdl->renderer);
}

// Defined here because the unique_ptr needs the complete Sdl type to delete it.
HeadlessPlatform::~HeadlessPlatform() = default;

// Check this before asking for a backend: both accessors dereference a pointer that is null after
// a failed setup.
bool HeadlessPlatform::Ok() const { return _sdl->renderer != nullptr; }

IRenderBackend& HeadlessPlatform::RenderBackend() { return *_sdl->backend; }

SdlRenderBackend& HeadlessPlatform::Backend() { return *_sdl->backend; }

bool HeadlessPlatform::SavePng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
                               int height) {
  return SavePngRgba(path, rgba, width, height);
}

}  // namespace engine
