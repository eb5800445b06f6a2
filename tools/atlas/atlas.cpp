// Packs the baked pictures of one folder into atlas pages, so sprites drawn together share one
// texture (one draw call) and transparent borders are neither stored nor drawn.
//
//   popride_atlas --root BAKED --dir sprites/balloons [--page 2048] [--pad 2]
//                 [--group PREFIX]... NAME...
//
// NAME is a picture of the folder without ".png". Each --group PREFIX puts the pictures whose
// name starts with PREFIX on pages of their own (the parts of one vehicle), so a scene that
// draws one of them does not load the others. Pictures with a sidecar that cuts a rectangle or
// a nine-slice border, and pictures too big for a page, stay in their own files.
//
// Writes BAKED/DIR/_atlas_N.png and BAKED/DIR/_atlas.json (written last, under a temporary
// name first):
//   {"pages": [{"file": "_atlas_0", "size": [w, h]}],
//    "sprites": {"NAME": {"page": 0, "size": [w, h], "rect": [x, y, w, h], "trim": [x, y, w, h],
//                          "opaque": false}}}
// "size" is the picture's own size, "trim" the part of it that was kept (every texel with any
// alpha, plus one transparent texel so filtering at the cut edge matches the whole picture) and
// "rect" where that part lies on the page; both rectangles in pixels with the origin at the
// bottom left, as sprite sidecars are. Around each rectangle the edge texels are repeated for
// --pad pixels, so filtering at its edge reads what the whole picture would have given.
// The same inputs always give the same files.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Picture {
  std::string name;
  int group = 0;
  SDL_Surface* surface = nullptr;  // RGBA32
  int w = 0, h = 0;
  int tx = 0, ty = 0, tw = 0, th = 0;  // trim, top-left origin
  bool opaque = false;
  int page = -1, px = 0, py = 0;  // where the trim lies on its page, top-left origin
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "popride_atlas: %s\n", message.c_str());
  return 1;
}

const Uint8* Pixel(const SDL_Surface* s, int x, int y) {
  return static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
}

// The box of every texel with any alpha, grown by one texel (kept inside the picture).
void Trim(Picture& p) {
  int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
  bool opaque = true;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      Uint8 a = Pixel(p.surface, x, y)[3];
      if (a != 255) opaque = false;
      if (a == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  if (x1 < 0) {  // wholly transparent: one texel stands for it
    p.tx = p.ty = 0;
    p.tw = p.th = 1;
    p.opaque = false;
    return;
  }
  x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
  x1 = std::min(p.w - 1, x1 + 1), y1 = std::min(p.h - 1, y1 + 1);
  p.tx = x0, p.ty = y0, p.tw = x1 - x0 + 1, p.th = y1 - y0 + 1;
  p.opaque = opaque;
}

struct Shelf {
  int y, h, used;
};

// Shelves, tallest pictures first; a page is as wide as its group needs and as tall as it is
// filled. Returns the page sizes.
std::vector<std::pair<int, int>> Pack(std::vector<Picture*>& pics, int pageSize, int pad,
                                      int firstPage) {
  std::vector<std::pair<int, int>> pages;
  if (pics.empty()) return pages;
  std::sort(pics.begin(), pics.end(), [](const Picture* a, const Picture* b) {
    if (a->th != b->th) return a->th > b->th;
    if (a->tw != b->tw) return a->tw > b->tw;
    return a->name < b->name;
  });
  double area = 0;
  int widest = 0;
  for (const Picture* p : pics) {
    area += double(p->tw + 2 * pad) * double(p->th + 2 * pad);
    widest = std::max(widest, p->tw + 2 * pad);
  }
  int width = std::max(widest, int(std::ceil(std::sqrt(area * 1.1))));
  width = std::min(pageSize, (width + 3) / 4 * 4);
  std::vector<Shelf> shelves;
  int pageHeight = 0;
  auto closePage = [&] {
    pages.emplace_back(width, std::max(4, (pageHeight + 3) / 4 * 4));
    shelves.clear();
    pageHeight = 0;
  };
  for (Picture* p : pics) {
    const int w = p->tw + 2 * pad, h = p->th + 2 * pad;
    Shelf* fit = nullptr;
    for (Shelf& s : shelves)
      if (s.h >= h && width - s.used >= w) {
        fit = &s;
        break;
      }
    if (!fit) {
      if (pageHeight + h > pageSize) closePage();
      shelves.push_back({pageHeight, h, 0});
      pageHeight += h;
      fit = &shelves.back();
    }
    p->page = firstPage + int(pages.size());
    p->px = fit->used + pad;
    p->py = fit->y + pad;
    fit->used += w;
  }
  closePage();
  return pages;
}

// Copies the trimmed picture onto the page and repeats its edge texels into the padding.
void Blit(const Picture& p, SDL_Surface* page, int pad) {
  for (int y = -pad; y < p.th + pad; ++y) {
    const int sy = p.ty + std::clamp(y, 0, p.th - 1);
    Uint8* row = static_cast<Uint8*>(page->pixels) + size_t(p.py + y) * size_t(page->pitch);
    for (int x = -pad; x < p.tw + pad; ++x) {
      const int sx = p.tx + std::clamp(x, 0, p.tw - 1);
      std::copy_n(Pixel(p.surface, sx, sy), 4, row + size_t(p.px + x) * 4);
    }
  }
}

bool SidecarCuts(const fs::path& sidecar) {
  std::ifstream in(sidecar);
  if (!in) return false;
  auto j = nlohmann::json::parse(in, nullptr, false, true);
  return j.is_object() && (j.contains("rect") || j.contains("border"));
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, dir;
  int pageSize = 2048, pad = 2;
  std::vector<std::string> groups, names;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--root") root = next();
    else if (a == "--dir") dir = next();
    else if (a == "--page") pageSize = std::atoi(next().c_str());
    else if (a == "--pad") pad = std::atoi(next().c_str());
    else if (a == "--group") groups.push_back(next());
    else if (!a.empty() && a[0] == '-') return Fail("unknown option " + a);
    else names.push_back(a);
  }
  if (root.empty() || dir.empty()) return Fail("--root and --dir are needed");
  if (pageSize < 64 || pageSize > 8192 || pad < 0 || pad > 16) return Fail("bad --page or --pad");
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  const fs::path folder = fs::path(root) / dir;

  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) return Fail(IMG_GetError());
  std::vector<Picture> pics;
  for (const std::string& name : names) {
    if (name.find('/') != std::string::npos || name.empty() || name[0] == '_')
      return Fail("bad picture name '" + name + "'");
    if (SidecarCuts(folder / (name + ".sprite.json"))) continue;
    const std::string file = (folder / (name + ".png")).string();
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return Fail(file + ": " + IMG_GetError());
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return Fail(file + ": " + SDL_GetError());
    if (s->w + 2 * pad > pageSize || s->h + 2 * pad > pageSize) {
      SDL_FreeSurface(s);
      continue;  // bigger than a page: it keeps its own file
    }
    Picture p;
    p.name = name;
    p.surface = s;
    p.w = s->w;
    p.h = s->h;
    for (size_t g = 0; g < groups.size(); ++g)
      if (name.compare(0, groups[g].size(), groups[g]) == 0) p.group = int(g) + 1;
    Trim(p);
    pics.push_back(p);
  }

  std::vector<std::pair<int, int>> pages;
  for (size_t g = 0; g <= groups.size(); ++g) {
    std::vector<Picture*> members;
    for (Picture& p : pics)
      if (p.group == int(g)) members.push_back(&p);
    auto more = Pack(members, pageSize, pad, int(pages.size()));
    pages.insert(pages.end(), more.begin(), more.end());
  }

  nlohmann::json index = {{"pages", nlohmann::json::array()}, {"sprites", nlohmann::json::object()}};
  for (size_t n = 0; n < pages.size(); ++n) {
    auto [w, h] = pages[n];
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!page) return Fail(SDL_GetError());
    SDL_memset(page->pixels, 0, size_t(page->pitch) * size_t(h));
    for (const Picture& p : pics)
      if (p.page == int(n)) Blit(p, page, pad);
    const std::string stem = "_atlas_" + std::to_string(n);
    const std::string out = (folder / (stem + ".png")).string();
    const std::string tmp = out + ".tmp";
    if (IMG_SavePNG(page, tmp.c_str()) != 0) return Fail(out + ": " + IMG_GetError());
    SDL_FreeSurface(page);
    fs::rename(tmp, out);
    index["pages"].push_back({{"file", stem}, {"size", {w, h}}});
  }
  // Pages a larger earlier run left behind.
  for (size_t n = pages.size();; ++n) {
    fs::path old = folder / ("_atlas_" + std::to_string(n) + ".png");
    if (!fs::exists(old)) break;
    fs::remove(old);
  }
  for (Picture& p : pics) {
    const int pageH = pages[size_t(p.page)].second;
    index["sprites"][p.name] = {
        {"page", p.page},
        {"size", {p.w, p.h}},
        {"rect", {p.px, pageH - (p.py + p.th), p.tw, p.th}},
        {"trim", {p.tx, p.h - (p.ty + p.th), p.tw, p.th}},
        {"opaque", p.opaque}};
    SDL_FreeSurface(p.surface);
  }
  const fs::path json = folder / "_atlas.json";
  {
    std::ofstream out(json.string() + ".tmp", std::ios::binary);
    out << index.dump(1) << "\n";
    if (!out) return Fail(json.string() + ": cannot write");
  }
  fs::rename(json.string() + ".tmp", json);
  IMG_Quit();
  return 0;
}
