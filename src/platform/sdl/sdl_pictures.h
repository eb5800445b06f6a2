// What both window backends need before a texture exists: PNG pictures and text runs decoded into
// SDL surfaces (SDL2_image, SDL2_ttf), and whether a picture lets anything show through.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/render_types.h"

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

// The texture ids a backend hands out: a file loaded twice shares one id (each load needs its own
// release), text runs get their own, a released id is given out again. Handle is the backend's
// texture (a null or zero handle marks a free slot).
template <class Handle>
class TextureSlots {
 public:
  struct Slot {
    Handle texture{};
    int width = 0, height = 0;
    int refs = 0;
    std::string file;  // empty for text
    bool opaque = false;
  };

  // The id of a file already loaded, with one reference more; kNoTexture when it is not.
  TextureId Reuse(const std::string& file, int* width, int* height) {
    auto it = _byFile.find(file);
    if (it == _byFile.end()) return kNoTexture;
    Slot& s = _slots[it->second - 1];
    ++s.refs;
    if (width) *width = s.width;
    if (height) *height = s.height;
    return it->second;
  }
  TextureId Add(Handle texture, int width, int height, std::string file, bool opaque) {
    TextureId id;
    if (!_free.empty()) {
      id = _free.back();
      _free.pop_back();
    } else {
      _slots.emplace_back();
      id = static_cast<TextureId>(_slots.size());
    }
    Slot& s = _slots[id - 1];
    s = Slot{texture, width, height, 1, std::move(file), opaque};
    if (!s.file.empty()) _byFile[s.file] = id;
    return id;
  }
  // The live slot of an id, or nullptr.
  const Slot* Find(TextureId id) const {
    if (id == kNoTexture || id > _slots.size() || !_slots[id - 1].texture) return nullptr;
    return &_slots[id - 1];
  }
  // One reference fewer; the handle to destroy when that was the last one, else a null handle.
  Handle Release(TextureId id) {
    if (!Find(id)) return Handle{};
    Slot& s = _slots[id - 1];
    if (--s.refs > 0) return Handle{};
    const Handle texture = s.texture;
    if (!s.file.empty()) _byFile.erase(s.file);
    s = Slot{};
    _free.push_back(id);
    return texture;
  }
  const std::vector<Slot>& All() const { return _slots; }
  int Live() const {
    return int(
        std::count_if(_slots.begin(), _slots.end(), [](const Slot& s) { return bool(s.texture); }));
  }
  // Pixel memory of the live textures (4 bytes a pixel), the largest first.
  std::vector<std::pair<std::string, size_t>> Bytes() const {
    std::vector<std::pair<std::string, size_t>> out;
    for (const Slot& s : _slots)
      if (s.texture)
        out.emplace_back(s.file.empty() ? "(text)" : s.file,
                         size_t(s.width) * size_t(s.height) * 4);
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
  }

 private:
  std::vector<Slot> _slots;  // TextureId = index + 1
  std::vector<TextureId> _free;
  std::map<std::string, TextureId> _byFile;
};

}  // namespace engine
