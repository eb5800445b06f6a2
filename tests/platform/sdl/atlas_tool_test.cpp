// The atlas tool (tools/atlas) on a small folder of pictures, and the sprites loaded from what
// it wrote.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/core/render_types.h"
#include "platform/core/resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Rgba {
  Uint8 r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// A picture of w x h, transparent but for a block of colour c at (x, y, bw, bh), top-left origin.
void WritePicture(const fs::path& file, int w, int h, int x, int y, int bw, int bh, Rgba c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_memset(s->pixels, 0, size_t(s->pitch) * size_t(h));
  for (int j = y; j < y + bh; ++j)
    for (int i = x; i < x + bw; ++i) {
      Uint8* p = static_cast<Uint8*>(s->pixels) + j * s->pitch + i * 4;
      // A gradient, so a texel taken from the wrong place shows.
      p[0] = c.r, p[1] = Uint8(c.g + (i - x)), p[2] = Uint8(c.b + (j - y)), p[3] = c.a;
    }
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const fs::path& file) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (raw) s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    if (raw) SDL_FreeSurface(raw);
  }
  ~Picture() {
    if (s) SDL_FreeSurface(s);
  }
  // Top-left origin.
  Rgba At(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

std::string ReadAll(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct AtlasTool : ::testing::Test {
  fs::path root =
      fs::temp_directory_path() /
      ("popride_atlas_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
       std::to_string(getpid()));
  fs::path dir = root / "sprites" / "fix";

  void SetUp() override {
    fs::create_directories(dir);
    fs::create_directories(root / "atlas");
    // blob: a 10 x 10 block inside 40 x 30; full: wholly opaque; empty: nothing at all.
    WritePicture(dir / "blob.png", 40, 30, 12, 5, 10, 10, {200, 10, 20, 255});
    WritePicture(dir / "full.png", 16, 16, 0, 0, 16, 16, {10, 100, 30, 255});
    WritePicture(dir / "empty.png", 8, 8, 0, 0, 0, 0, {0, 0, 0, 0});
    WritePicture(dir / "edge.png", 20, 20, 0, 4, 20, 6, {50, 60, 70, 128});  // touches both sides
    WritePicture(dir / "jeep_body.png", 30, 20, 0, 0, 30, 20, {90, 0, 0, 255});
    // A ground strip: see-through rows above an opaque body.
    WritePicture(dir / "strip.png", 20, 20, 0, 6, 20, 14, {5, 90, 5, 255});
    WritePicture(dir / "cut.png", 20, 20, 0, 0, 20, 20, {1, 2, 3, 255});
    std::ofstream(dir / "cut.sprite.json") << R"({"rect": [0, 0, 10, 10]})";
    WritePicture(dir / "huge.png", 70, 10, 0, 0, 70, 10, {1, 2, 3, 255});
    for (int i = 0; i < 6; ++i)  // enough to need a second page of 64 x 64
      WritePicture(dir / ("tile" + std::to_string(i) + ".png"), 24, 24, 2, 2, 20, 20,
                   {Uint8(40 * i), 50, 60, 255});
  }
  void TearDown() override { fs::remove_all(root); }

  static constexpr const char* kNames[] = {"blob",  "full",  "empty", "edge",  "jeep_body",
                                           "cut",   "huge",  "tile0", "tile1", "tile2",
                                           "tile3", "tile4", "tile5", "strip"};
  int Run() {
    std::string cmd = std::string(POPRIDE_ATLAS_TOOL) + " --root " + root.string() +
                      " --out atlas/fix --page 64 --pad 2";
    nlohmann::json groups = nlohmann::json::object();
    for (const char* n : kNames) {
      cmd += std::string(" sprites/fix/") + n;
      groups[std::string("sprites/fix/") + n] = "fix";
    }
    std::ofstream(root / "atlas" / "index.json") << groups.dump();  // what the build writes
    return std::system(cmd.c_str());
  }
  nlohmann::json Index() { return nlohmann::json::parse(ReadAll(root / "atlas" / "fix.json")); }
  static std::string S(const char* name) { return std::string("sprites/fix/") + name; }
};

TEST_F(AtlasTool, PacksTrimmedPicturesInsideTheirPagesWithoutOverlap) {
  ASSERT_EQ(Run(), 0);
  nlohmann::json index = Index();
  const auto& sprites = index["sprites"];
  // Cut by a sidecar, or bigger than a page: left in their own files.
  EXPECT_FALSE(sprites.contains(S("cut")));
  EXPECT_FALSE(sprites.contains(S("huge")));
  ASSERT_EQ(sprites.size(), 12u);
  ASSERT_GE(index["pages"].size(), 2u);  // 64 x 64 pages do not hold them all

  struct Placed {
    int page, x, y, w, h;
  };
  std::vector<Placed> placed;
  for (auto& [name, e] : sprites.items()) {
    int page = e["page"];
    auto size = e["size"], rect = e["rect"], trim = e["trim"];
    auto pageSize = index["pages"][size_t(page)]["size"];
    SCOPED_TRACE(name);
    // Inside its page with its padding, and the trim inside the picture with the same size.
    EXPECT_GE(int(rect[0]), 2);
    EXPECT_GE(int(rect[1]), 2);
    EXPECT_LE(int(rect[0]) + int(rect[2]) + 2, int(pageSize[0]));
    EXPECT_LE(int(rect[1]) + int(rect[3]) + 2, int(pageSize[1]));
    EXPECT_EQ(rect[2], trim[2]);
    EXPECT_EQ(rect[3], trim[3]);
    EXPECT_LE(int(trim[0]) + int(trim[2]), int(size[0]));
    EXPECT_LE(int(trim[1]) + int(trim[3]), int(size[1]));
    placed.push_back(
        {page, int(rect[0]) - 2, int(rect[1]) - 2, int(rect[2]) + 4, int(rect[3]) + 4});
  }
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t k = i + 1; k < placed.size(); ++k) {
      const Placed &a = placed[i], &b = placed[k];
      bool overlap = a.page == b.page && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
                     b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << i << " and " << k;
    }
  // The block plus one transparent texel: 12 x 12 at (11, 4) top-left, (11, 30-16=14) bottom-left.
  EXPECT_EQ(sprites[S("blob")]["trim"], nlohmann::json({11, 14, 12, 12}));
  EXPECT_EQ(sprites[S("blob")]["opaque"], false);
  EXPECT_EQ(sprites[S("full")]["trim"], nlohmann::json({0, 0, 16, 16}));
  EXPECT_EQ(sprites[S("full")]["opaque"], true);
  EXPECT_EQ(sprites[S("edge")]["trim"], nlohmann::json({0, 9, 20, 8}));
  // Opaque rows: the strip's body (rows 6-19 top-down) less one row at each end, counted from
  // the trim's bottom; none where a row is not opaque from side to side.
  EXPECT_EQ(sprites[S("strip")]["opaqueRows"], nlohmann::json({1, 12}));
  for (const char* n : {"blob", "full", "edge", "tile0"})
    EXPECT_FALSE(sprites[S(n)].contains("opaqueRows")) << n;

  // The same inputs give the same files.
  std::string json = ReadAll(root / "atlas" / "fix.json");
  std::string page0 = ReadAll(root / "atlas" / "fix_0.png");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(ReadAll(root / "atlas" / "fix.json"), json);
  EXPECT_EQ(ReadAll(root / "atlas" / "fix_0.png"), page0);
}

TEST_F(AtlasTool, SpritesLoadFromTheirPageWithTheirOwnSizeAndTexels) {
  ASSERT_EQ(Run(), 0);
  Resources res({root.string()});
  auto blob = LoadSprite(res, "sprites/fix/blob");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(fs::path(blob->file).filename().string().rfind("fix_", 0), 0u) << blob->file;
  // The whole picture's size (so bounds and layout are as before), its texels on the page.
  EXPECT_FLOAT_EQ(blob->pixelRect.w, 40);
  EXPECT_FLOAT_EQ(blob->pixelRect.h, 30);
  EXPECT_FLOAT_EQ(blob->trimRect.w, 12);
  EXPECT_FLOAT_EQ(blob->trimRect.x - blob->pixelRect.x, 11);
  EXPECT_FLOAT_EQ(blob->trimRect.y - blob->pixelRect.y, 14);

  Picture page(blob->file), original(dir / "blob.png");
  ASSERT_TRUE(page.s && original.s);
  const int top = blob->textureHeight - int(blob->pixelRect.y) - 30;  // the picture's top row
  for (int y = 4; y < 16; ++y)
    for (int x = 11; x < 23; ++x)
      ASSERT_EQ(page.At(int(blob->pixelRect.x) + x, top + y), original.At(x, y)) << x << "," << y;
  // Around the rectangle the edge texels repeat (here the transparent margin).
  EXPECT_EQ(page.At(int(blob->trimRect.x) - 1, top + 10).a, 0);

  // An opaque picture's edge repeats into the padding, as clamping at its own edge would give.
  auto full = LoadSprite(res, "sprites/fix/full");
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->opaque);
  Picture fullPage(full->file);
  const int ftop = full->textureHeight - int(full->pixelRect.y) - 16;
  EXPECT_EQ(fullPage.At(int(full->pixelRect.x) - 1, ftop),
            fullPage.At(int(full->pixelRect.x), ftop));
  EXPECT_EQ(fullPage.At(int(full->pixelRect.x) - 2, ftop - 2).a, 255);

  // The strip's opaque rows on the page, and the rows filtering reads next to them, are opaque.
  auto strip = LoadSprite(res, "sprites/fix/strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->opaque);
  EXPECT_FLOAT_EQ(strip->opaqueRows.x, strip->trimRect.x);
  EXPECT_FLOAT_EQ(strip->opaqueRows.w, strip->trimRect.w);
  EXPECT_FLOAT_EQ(strip->opaqueRows.y - strip->trimRect.y, 1);
  EXPECT_FLOAT_EQ(strip->opaqueRows.h, 12);
  Picture stripPage(strip->file);
  const int rowsTop = strip->textureHeight - int(strip->opaqueRows.y + strip->opaqueRows.h);
  for (int y = rowsTop - 1; y <= rowsTop + 12; ++y)
    for (int x = int(strip->trimRect.x); x < int(strip->trimRect.x + strip->trimRect.w); ++x)
      ASSERT_EQ(stripPage.At(x, y).a, 255) << x << "," << y;
  EXPECT_LT(stripPage.At(int(strip->trimRect.x), rowsTop - 2).a, 255);

  // Not packed: its own file as before.
  auto cut = LoadSprite(res, "sprites/fix/cut");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(fs::path(cut->file).filename(), "cut.png");
  EXPECT_FLOAT_EQ(cut->pixelRect.w, 10);
}

TEST_F(AtlasTool, AStaleOrBrokenEntryFallsBackToThePicturesOwnFile) {
  ASSERT_EQ(Run(), 0);
  nlohmann::json index = Index();
  index["sprites"][S("blob")]["size"] = {41, 30};          // made from an older picture
  index["sprites"][S("full")]["rect"] = {60, 60, 16, 16};  // past the page's edge
  index["sprites"][S("edge")]["page"] = 99;
  std::ofstream(root / "atlas" / "fix.json") << index.dump();
  Resources res({root.string()});
  for (const char* name : {"blob", "full", "edge"}) {
    auto s = LoadSprite(res, std::string("sprites/fix/") + name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(fs::path(s->file).filename(), std::string(name) + ".png");
    EXPECT_LE(s->trimRect.w, 0) << name;
  }
}

}  // namespace
}  // namespace engine
