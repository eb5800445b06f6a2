// What both window backends need before a texture exists: PNG pictures and text runs decoded into
// SDL surfaces (SDL2_image, SDL2_ttf), and whether a picture lets anything show through.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace engine {

class SdlRasterizer {
 public:
  SdlRasterizer();
  ~SdlRasterizer();
  SdlRasterizer(const SdlRasterizer&) = delete;
  SdlRasterizer& operator=(const SdlRasterizer&) = delete;

  // The picture's pixels, or nullptr with one log line naming the file (not a PNG, over the
  // picture budget, unreadable). The caller frees the surface.
  SDL_Surface* LoadPng(const std::string& file);
  // White text on transparent (ARGB8888), or nullptr (logged); a missing font is reported once.
  SDL_Surface* RenderText(const std::string& fontFile, int pixelSize, const std::string& utf8);

 private:
  TTF_Font* Font(const std::string& file, int pixelSize);
  std::map<std::pair<std::string, int>, TTF_Font*> _fonts;
  bool _ttf = false;
};

// Whether no pixel lets what is under it show (a picture without alpha, or alpha 255 throughout
// in a 32-bit one; other layouts are taken as see-through).
bool SurfaceOpaque(SDL_Surface* s);

}  // namespace engine
