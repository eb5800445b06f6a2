// Packs baked pictures that are drawn together (a world's landscape and the pictures its scene
// places, a vehicle's parts, the balloons) into atlas pages, so they share one texture (one
// draw call) and transparent borders are neither stored nor drawn.
//
//   popride_atlas --root BAKED --out atlas/NAME [--page 2048] [--pad 2] PATH...
//
// PATH is a picture's resource path ("sprites/balloons/simple_body", BAKED/PATH.png). Pictures
// with a sidecar that cuts a rectangle or a nine-slice border, pictures too big for a page and
// long thin strips (more than eight times as long as wide, and longer than half a page) stay in
// their own files.
//
// Writes BAKED/atlas/NAME_N.png and BAKED/atlas/NAME.json (written last, under a temporary
// name first):
//   {"pages": [{"file": "atlas/NAME_0", "size": [w, h]}],
//    "sprites": {"PATH": {"page": 0, "size": [w, h], "rect": [x, y, w, h], "trim": [x, y, w, h],
//                         "opaque": false, "opaqueRows": [y, h]}}}
// "size" is the picture's own size, "trim" the part of it that was kept (every texel with any
// alpha, plus one transparent texel so filtering at the cut edge matches the whole picture) and
// "rect" where that part lies on the page; both rectangles in pixels with the origin at the
// bottom left, as sprite sidecars are. Around each rectangle the edge texels are repeated for
// --pad pixels, so filtering at its edge reads what the whole picture would have given.
// "opaqueRows" (only when there are at least 8) are the tallest run of full-width rows of the
// trim whose texels, and the texels filtering reads around them, are all opaque; y counts from
// the trim's bottom row.
// The same inputs always give the same files.
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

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
  SDL_Surface* surface = nullptr;  // RGBA32
  int w = 0, h = 0;
  int tx = 0, ty = 0, tw = 0, th = 0;  // trim, top-left origin
  bool opaque = false;
  int by = 0, bh = 0;             // opaque rows inside the trim, top-left origin (bh 0: none)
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
  if (opaque) return;
  // The tallest run of trim-wide rows with every texel opaque, less a row at each end so that
  // filtering inside it never reads a see-through texel.
  int best = 0, bestAt = 0;
  for (int y = y0, run = 0; y <= y1; ++y) {
    bool full = true;
    for (int x = x0; x <= x1 && full; ++x) full = Pixel(p.surface, x, y)[3] == 255;
    run = full ? run + 1 : 0;
    if (run > best) best = run, bestAt = y - run + 1;
  }
  if (best - 2 >= 8) p.by = bestAt + 1 - y0, p.bh = best - 2;
}

struct Box {
  int x, y, w, h;
};

// MaxRects at one page width (best short-side fit): the free space is kept as maximal
// rectangles, each picture goes where it leaves the least on its shorter side, and a picture
// that fits nowhere opens a new page. Fills in page, px, py when `place` is set; returns the
// page sizes, each page only as tall as what it holds.
std::vector<std::pair<int, int>> PackAt(const std::vector<Picture*>& pics, int width, int pageSize,
                                        int pad, int firstPage, bool place) {
  std::vector<std::pair<int, int>> pages;
  std::vector<Box> free{{0, 0, width, pageSize}}, next;
  int used = 0;  // the lowest edge placed on this page
  bool any = false;
  for (size_t i = 0; i < pics.size(); ++i) {
    Picture* p = pics[i];
    const int w = p->tw + 2 * pad, h = p->th + 2 * pad;
    int best = -1, bestShort = 0, bestLong = 0;
    for (size_t f = 0; f < free.size(); ++f) {
      const Box& b = free[f];
      if (b.w < w || b.h < h) continue;
      int sh = std::min(b.w - w, b.h - h), lo = std::max(b.w - w, b.h - h);
      // Lower on the page first among equals, so pages stay short.
      if (best < 0 || sh < bestShort || (sh == bestShort && lo < bestLong) ||
          (sh == bestShort && lo == bestLong && b.y < free[size_t(best)].y)) {
        best = int(f), bestShort = sh, bestLong = lo;
      }
    }
    if (best < 0) {
      if (!any) return {};  // too big for any page (never: such pictures are left out)
      pages.emplace_back(width, (used + 3) / 4 * 4);
      free.assign(1, {0, 0, width, pageSize});
      used = 0;
      any = false;
      --i;
      continue;
    }
    const Box at{free[size_t(best)].x, free[size_t(best)].y, w, h};
    if (place) {
      p->page = firstPage + int(pages.size());
      p->px = at.x + pad;
      p->py = at.y + pad;
    }
    any = true;
    used = std::max(used, at.y + at.h);
    // Split every free rectangle the placed one cuts, then drop those inside another.
    next.clear();
    for (const Box& b : free) {
      if (at.x >= b.x + b.w || at.x + at.w <= b.x || at.y >= b.y + b.h || at.y + at.h <= b.y) {
        next.push_back(b);
        continue;
      }
      if (at.x > b.x) next.push_back({b.x, b.y, at.x - b.x, b.h});
      if (at.x + at.w < b.x + b.w) next.push_back({at.x + at.w, b.y, b.x + b.w - at.x - at.w, b.h});
      if (at.y > b.y) next.push_back({b.x, b.y, b.w, at.y - b.y});
      if (at.y + at.h < b.y + b.h) next.push_back({b.x, at.y + at.h, b.w, b.y + b.h - at.y - at.h});
    }
    free.clear();
    for (size_t a = 0; a < next.size(); ++a) {
      bool inside = false;
      for (size_t c = 0; c < next.size() && !inside; ++c) {
        if (a == c) continue;
        const Box &x = next[a], &y = next[c];
        const bool contained =
            x.x >= y.x && x.y >= y.y && x.x + x.w <= y.x + y.w && x.y + x.h <= y.y + y.h;
        // Of two equal rectangles keep the first.
        const bool equal = x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h;
        inside = contained && (!equal || c < a);
      }
      if (!inside) free.push_back(next[a]);
    }
  }
  if (any) pages.emplace_back(width, std::max(4, (used + 3) / 4 * 4));
  return pages;
}

// Largest pictures first, at the page width that needs the fewest pages and then the least
// area (pages are sized to what they hold, so a scene's atlas costs about what its pictures do).
std::vector<std::pair<int, int>> Pack(std::vector<Picture*>& pics, int pageSize, int pad,
                                      int firstPage) {
  if (pics.empty()) return {};
  std::sort(pics.begin(), pics.end(), [](const Picture* a, const Picture* b) {
    const int am = std::max(a->tw, a->th), bm = std::max(b->tw, b->th);
    if (am != bm) return am > bm;
    if (a->tw * a->th != b->tw * b->th) return a->tw * a->th > b->tw * b->th;
    return a->name < b->name;
  });
  int widest = 0;
  for (const Picture* p : pics) widest = std::max(widest, p->tw + 2 * pad);
  widest = (widest + 3) / 4 * 4;
  // Fewest pages first (each page is a draw call where its pictures meet), then least area.
  int best = widest;
  double bestArea = -1;
  size_t bestPages = 0;
  for (int width = widest; width <= pageSize; width += 4) {
    double area = 0;
    auto pages = PackAt(pics, width, pageSize, pad, firstPage, false);
    for (auto [w, h] : pages) area += double(w) * h;
    if (bestArea < 0 || pages.size() < bestPages || (pages.size() == bestPages && area < bestArea))
      bestArea = area, best = width, bestPages = pages.size();
  }
  return PackAt(pics, best, pageSize, pad, firstPage, true);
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

// Vector art is flat colour: unfiltered rows at zlib's best level come out a fifth smaller than
// the adaptive filters SDL2_image picks, and the same pixels always give the same bytes.
bool SavePng(SDL_Surface* rgba, const std::string& file, std::string& error) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    error = "cannot write";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    error = "libpng failed";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(rgba->w), png_uint_32(rgba->h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < rgba->h; ++y)
    png_write_row(png,
                  static_cast<png_const_bytep>(rgba->pixels) + size_t(y) * size_t(rgba->pitch));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) {
    error = "cannot write";
    return false;
  }
  return true;
}

bool SidecarCuts(const fs::path& sidecar) {
  std::ifstream in(sidecar);
  if (!in) return false;
  auto j = nlohmann::json::parse(in, nullptr, false, true);
  return j.is_object() && (j.contains("rect") || j.contains("border"));
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, outName;
  int pageSize = 2048, pad = 2;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--root")
      root = next();
    else if (a == "--out")
      outName = next();
    else if (a == "--page")
      pageSize = std::atoi(next().c_str());
    else if (a == "--pad")
      pad = std::atoi(next().c_str());
    else if (!a.empty() && a[0] == '-')
      return Fail("unknown option " + a);
    else
      names.push_back(a);
  }
  if (root.empty() || outName.empty()) return Fail("--root and --out are needed");
  if (pageSize < 64 || pageSize > 8192 || pad < 0 || pad > 16) return Fail("bad --page or --pad");
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  const fs::path base = fs::path(root) / outName;
  fs::create_directories(base.parent_path());

  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) return Fail(IMG_GetError());
  std::vector<Picture> pics;
  for (const std::string& name : names) {
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
      return Fail("bad picture path '" + name + "'");
    if (SidecarCuts(fs::path(root) / (name + ".sprite.json"))) continue;
    const std::string file = (fs::path(root) / (name + ".png")).string();
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return Fail(file + ": " + IMG_GetError());
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return Fail(file + ": " + SDL_GetError());
    // Bigger than a page, or a long thin strip (a sky) that would stretch its page around
    // empty space: it keeps its own file. A shorter one (a shadow, a rotor) fits beside the
    // rest and is drawn with it.
    const int longSide = std::max(s->w, s->h), shortSide = std::max(1, std::min(s->w, s->h));
    if (s->w + 2 * pad > pageSize || s->h + 2 * pad > pageSize ||
        (longSide > pageSize / 2 && longSide > 8 * shortSide)) {
      SDL_FreeSurface(s);
      continue;
    }
    Picture p;
    p.name = name;
    p.surface = s;
    p.w = s->w;
    p.h = s->h;
    Trim(p);
    pics.push_back(p);
  }

  std::vector<Picture*> all;
  for (Picture& p : pics) all.push_back(&p);
  std::vector<std::pair<int, int>> pages = Pack(all, pageSize, pad, 0);

  nlohmann::json index = {{"pages", nlohmann::json::array()},
                          {"sprites", nlohmann::json::object()}};
  for (size_t n = 0; n < pages.size(); ++n) {
    auto [w, h] = pages[n];
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!page) return Fail(SDL_GetError());
    SDL_memset(page->pixels, 0, size_t(page->pitch) * size_t(h));
    for (const Picture& p : pics)
      if (p.page == int(n)) Blit(p, page, pad);
    const std::string stem = outName + "_" + std::to_string(n);
    const std::string out = (fs::path(root) / (stem + ".png")).string();
    const std::string tmp = out + ".tmp";
    std::string error;
    if (!SavePng(page, tmp, error)) return Fail(out + ": " + error);
    SDL_FreeSurface(page);
    fs::rename(tmp, out);
    index["pages"].push_back({{"file", stem}, {"size", {w, h}}});
  }
  // Pages a larger earlier run left behind.
  for (size_t n = pages.size();; ++n) {
    fs::path old = fs::path(root) / (outName + "_" + std::to_string(n) + ".png");
    if (!fs::exists(old)) break;
    fs::remove(old);
  }
  for (Picture& p : pics) {
    const int pageH = pages[size_t(p.page)].second;
    index["sprites"][p.name] = {{"page", p.page},
                                {"size", {p.w, p.h}},
                                {"rect", {p.px, pageH - (p.py + p.th), p.tw, p.th}},
                                {"trim", {p.tx, p.h - (p.ty + p.th), p.tw, p.th}},
                                {"opaque", p.opaque}};
    if (p.bh > 0)  // the trim's own rows, bottom-left origin
      index["sprites"][p.name]["opaqueRows"] = {p.th - (p.by + p.bh), p.bh};
    SDL_FreeSurface(p.surface);
  }
  const fs::path json = fs::path(root) / (outName + ".json");
  {
    std::ofstream out(json.string() + ".tmp", std::ios::binary);
    out << index.dump(1) << "\n";
    if (!out) return Fail(json.string() + ": cannot write");
  }
  fs::rename(json.string() + ".tmp", json);
  IMG_Quit();
  return 0;
}
