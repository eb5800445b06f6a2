#include "platform/sdl/sdl_pictures.h"

#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace engine {

SdlRasterizer::SdlRasterizer() {
#if defined(__GLIBC__)
  // A picture is decoded into one large buffer, copied into its texture and the buffer freed.
  // With glibc's sliding mmap threshold those buffers land in the heap after the first free and
  // leave holes the heap never gives back (about 30 MB after the lobby). A fixed threshold keeps
  // every picture-sized block in its own mapping, returned to the system when it is freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  // Only PNG is ever loaded; the SVGs are baked at build time.
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
    LogWarning(std::string("SDL2_image: PNG support did not initialise: ") + IMG_GetError());
  if (TTF_Init() == 0) {
    _ttf = true;
  } else {
    LogError(std::string("SDL2_ttf: ") + TTF_GetError());
  }
}

SdlRasterizer::~SdlRasterizer() {
  for (auto& [key, font] : _fonts)
    if (font) TTF_CloseFont(font);
  if (_ttf) TTF_Quit();
}

SDL_Surface* SdlRasterizer::LoadPng(const std::string& file) {
  // The header first: a picture over the budget is refused before its pixels are reserved, and
  // nothing but a PNG reaches the decoder.
  int headerW = 0, headerH = 0;
  if (!CheckPicture(file, headerW, headerH)) return nullptr;
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  SDL_Surface* surface = rw ? IMG_LoadPNG_RW(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface) LogError("LoadTexture: " + file + ": " + IMG_GetError());
  return surface;
}

TTF_Font* SdlRasterizer::Font(const std::string& file, int pixelSize) {
  auto key = std::make_pair(file, pixelSize);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  TTF_Font* f = _ttf ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
  if (!f) LogError("RenderText: cannot open font " + file + ": " + TTF_GetError());
  // A failed open is remembered too, so a missing font is reported once, not every frame.
  _fonts[key] = f;
  return f;
}

SDL_Surface* SdlRasterizer::RenderText(const std::string& fontFile, int pixelSize,
                                       const std::string& utf8) {
  if (utf8.empty() || pixelSize <= 0) return nullptr;
  TTF_Font* font = Font(fontFile, pixelSize);
  if (!font) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  // Wrapping at width 0 breaks at newlines only.
  SDL_Surface* s = utf8.find('\n') == std::string::npos
                       ? TTF_RenderUTF8_Blended(font, utf8.c_str(), white)
                       : TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white, 0);
  if (!s) LogError(std::string("RenderText: ") + TTF_GetError());
  return s;
}

bool SurfaceOpaque(SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  if (!SDL_ISPIXELFORMAT_ALPHA(f->format) && !SDL_ISPIXELFORMAT_INDEXED(f->format)) return true;
  if (f->BytesPerPixel != 4 || f->Amask == 0 || SDL_MUSTLOCK(s)) return false;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      size_t(y) * size_t(s->pitch));
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & f->Amask) != f->Amask) return false;
  }
  return true;
}

}  // namespace engine
