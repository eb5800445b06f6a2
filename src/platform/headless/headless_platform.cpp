#include "platform/headless/headless_platform.h"

#include "platform/core/log.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(int width, int height) : _width(width), _height(height) {
  // No subsystem: surfaces, the software renderer, images and fonts all work without one, so
  // this runs on a build machine with no display.
  if (SDL_Init(0) != 0) {
    LogError(std::string("SDL: ") + SDL_GetError());
    return;
  }
  _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!_surface) {
    LogError(std::string("headless surface: ") + SDL_GetError());
    return;
  }
  _renderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_renderer) {
    LogError(std::string("headless renderer: ") + SDL_GetError());
    return;
  }
  _backend = std::make_unique<SdlRenderBackend>(_renderer);
}

HeadlessPlatform::~HeadlessPlatform() {
  _backend.reset();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

}  // namespace engine
