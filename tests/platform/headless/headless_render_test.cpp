#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_render_backend.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgba& c) {
  return o << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

struct HeadlessRender : ::testing::Test {
  HeadlessPlatform platform{64, 48};
  SdlRenderBackend& b = platform.Backend();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  fs::path dir;

  void SetUp() override {
    ASSERT_TRUE(platform.Ok());
    ResetSinks();
    std::string pattern = (fs::temp_directory_path() / "popride-headless-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  Rgba At(int x, int y) const {
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  void Read() { ASSERT_TRUE(b.ReadPixels(px, w, h)); }

  // An axis-aligned quad in screen pixels (top-left origin).
  void Quad(TextureId t, float x0, float y0, float x1, float y1, Color c) {
    const Vertex v[4] = {
        {x0, y0, 0, 0, c}, {x1, y0, 1, 0, c}, {x1, y1, 1, 1, c}, {x0, y1, 0, 1, c}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    b.DrawTriangles(t, v, 4, idx, 6);
  }

  // A 2x1 PNG: left pixel opaque white, right pixel transparent.
  std::string WriteTestPng() {
    std::vector<uint8_t> img = {255, 255, 255, 255, 0, 0, 0, 0};
    std::string path = (dir / "t.png").string();
    EXPECT_TRUE(SavePngRgba(path, img, 2, 1));
    return path;
  }
};

TEST_F(HeadlessRender, FlatTrianglesClearAndClip) {
  EXPECT_EQ(b.Width(), 64);
  EXPECT_EQ(b.Height(), 48);
  b.BeginFrame({0, 0, 1, 1});
  Quad(kNoTexture, 0, 0, 32, 24, {1, 0, 0, 1});  // top-left quarter, red
  b.SetClipRect(40, 30, 10, 10);
  Quad(kNoTexture, 0, 0, 64, 48, {0, 1, 0, 1});  // whole screen, but clipped to the rect
  b.SetClipRect(0, 0, 0, 0);
  b.EndFrame();
  Read();
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 48);
  EXPECT_EQ(At(5, 5), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(At(60, 5), (Rgba{0, 0, 255, 255}));   // clear colour
  EXPECT_EQ(At(45, 35), (Rgba{0, 255, 0, 255}));  // inside the clip
  EXPECT_EQ(At(35, 35), (Rgba{0, 0, 255, 255}));  // outside it
  EXPECT_EQ(b.DrawCalls(), 2);
  EXPECT_EQ(b.Triangles(), 4);
}

TEST_F(HeadlessRender, TexturesAreTintedBlendedAndShared) {
  std::string png = WriteTestPng();
  int tw = 0, th = 0;
  TextureId t = b.LoadTexture(png, &tw, &th);
  ASSERT_NE(t, kNoTexture);
  EXPECT_EQ(tw, 2);
  EXPECT_EQ(th, 1);
  // The same file is one texture; it lives until every load is freed.
  EXPECT_EQ(b.LoadTexture(png, nullptr, nullptr), t);
  EXPECT_EQ(b.LiveTextureCount(), 1);

  b.BeginFrame({0, 0, 0, 1});
  Quad(t, 0, 0, 64, 48, {1, 0.5f, 0, 1});  // white texel tinted orange; transparent keeps black
  b.EndFrame();
  Read();
  Rgba left = At(4, 24), right = At(60, 24);
  EXPECT_EQ(left.r, 255);
  EXPECT_NEAR(left.g, 128, 2);
  EXPECT_EQ(left.b, 0);
  EXPECT_EQ(right, (Rgba{0, 0, 0, 255}));

  b.FreeTexture(t);
  EXPECT_EQ(b.LiveTextureCount(), 1);
  b.FreeTexture(t);
  EXPECT_EQ(b.LiveTextureCount(), 0);
  b.FreeTexture(t);  // once more is harmless
  // A freed texture draws nothing (not a flat quad in its place).
  b.BeginFrame({0, 0, 0, 1});
  Quad(t, 0, 0, 64, 48, {1, 1, 1, 1});
  b.EndFrame();
  Read();
  EXPECT_EQ(At(4, 24), (Rgba{0, 0, 0, 255}));
}

// A picture costs one copy of its pixels, the texture's: the decoded picture is given back once
// it is uploaded, and the texture's own when it is freed.
TEST_F(HeadlessRender, ATextureKeepsOneCopyOfItsPixelsAndFreesIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator is not glibc's";
#endif
  constexpr int kSide = 1024;
  constexpr double kBytes = double(kSide) * kSide * 4;
  std::vector<uint8_t> img(static_cast<size_t>(kBytes));
  for (size_t i = 0; i < img.size(); ++i) img[i] = uint8_t(i * 7 / 3);
  const std::string png = (dir / "big.png").string();
  ASSERT_TRUE(SavePngRgba(png, img, kSide, kSide));
  img = {};
  auto inUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
  };
  const double before = inUse();
  TextureId t = b.LoadTexture(png, nullptr, nullptr);
  ASSERT_NE(t, kNoTexture);
  const double loaded = inUse() - before;
  EXPECT_GT(loaded, kBytes * 0.9);
  EXPECT_LT(loaded, kBytes * 1.5) << "the decoded picture is kept beside its texture";
  b.FreeTexture(t);
  EXPECT_LT(inUse() - before, kBytes * 0.1);
}

// The renderer hands quads over as bottom-left, bottom-right, top-right, top-left, often partly
// off screen; the software renderer must still put every texel in its place (SDL's own triangle
// filler crashes or shifts texels on these at full-screen sizes).
TEST_F(HeadlessRender, QuadsInTheRenderersCornerOrderMapTexelsExactly) {
  HeadlessPlatform big(1024, 768);
  ASSERT_TRUE(big.Ok());
  SdlRenderBackend& bb = big.Backend();
  const int tw = 1024, th = 768;
  std::vector<uint8_t> img(size_t(tw) * th * 4);
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      uint8_t* p = &img[(size_t(y) * tw + x) * 4];
      p[0] = x < tw / 2 ? 255 : 0;  // left half red, right half blue
      p[2] = x < tw / 2 ? 0 : 255;
      p[3] = 255;
    }
  std::string png = (dir / "halves.png").string();
  ASSERT_TRUE(SavePngRgba(png, img, tw, th));
  TextureId t = bb.LoadTexture(png, nullptr, nullptr);
  ASSERT_NE(t, kNoTexture);
  const Color white{1, 1, 1, 1};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  auto check = [&](float x0, float x1) {
    const float mid = (x0 + x1) / 2;
    for (int y : {1, 200, 384, 766})
      for (int x = 0; x < w; ++x) {
        if (std::abs(float(x) + 0.5f - mid) < 1.5f) continue;  // the seam itself may blend
        Rgba expect = float(x) + 0.5f < mid ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
        if (float(x) >= x1) expect = Rgba{0, 0, 0, 255};
        ASSERT_EQ(At(x, y), expect) << "quad " << x0 << ".." << x1 << " at " << x << "," << y;
      }
  };
  for (auto [x0, x1] : {std::pair{0.0f, 1024.0f}, {-400.0f, 1424.0f}, {-700.0f, 900.0f}}) {
    const Vertex v[4] = {
        {x0, 768, 0, 1, white}, {x1, 768, 1, 1, white}, {x1, 0, 1, 0, white}, {x0, 0, 0, 0, white}};
    bb.BeginFrame({0, 0, 0, 1});
    bb.DrawTriangles(t, v, 4, idx, 6);
    bb.EndFrame();
    ASSERT_TRUE(bb.ReadPixels(px, w, h));
    check(x0, x1);
  }
  // A slightly rotated quad over the whole screen takes the triangle path; u and v reach 1
  // without reading past the texture.
  const Vertex r[4] = {{-1, 769, 0, 1, white},
                       {1025, 770, 1, 1, white},
                       {1026, -1, 1, 0, white},
                       {0, -2, 0, 0, white}};
  bb.BeginFrame({0, 0, 0, 1});
  bb.DrawTriangles(t, r, 4, idx, 6);
  bb.EndFrame();
  ASSERT_TRUE(bb.ReadPixels(px, w, h));
  EXPECT_EQ(At(100, 384).r, 255);
  EXPECT_EQ(At(900, 384).b, 255);
}

// The first 33 bytes of a PNG (signature and IHDR chunk) claiming a size; no pixel data follows.
std::string PngHeader(uint32_t width, uint32_t height) {
  std::string h("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) h += char((v >> shift) & 0xff);
  h += std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA
  h += std::string(4, '\0');              // the checksum is never reached
  return h;
}

// The backend reads the header too: nothing is reserved for a picture it will not hold, and
// only PNGs reach the decoder.
TEST_F(HeadlessRender, PicturesOverThePixelBudgetOrNotPngAreRefusedBeforeDecoding) {
  std::vector<std::string> errors;
  Sinks().listeners.push_back([&errors](const nlohmann::json& e) {
    if (e.value("level", "") == "error") errors.push_back(e.value("message", ""));
  });
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"huge.png", PngHeader(65535, 65535), "huge.png: refused a picture of 65535x65535 pixels"},
      {"bmp.png", "BM" + std::string(60, '\0'), "bmp.png: not a PNG file"},
  };
  for (auto& c : cases) {
    errors.clear();
    std::string path = (dir / c.name).string();
    std::ofstream(path, std::ios::binary) << c.bytes;
    EXPECT_EQ(b.LoadTexture(path, nullptr, nullptr), kNoTexture) << c.name;
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  }
  Sinks().listeners.clear();
  // A good picture still loads.
  int tw = 0, th = 0;
  EXPECT_NE(b.LoadTexture(WriteTestPng(), &tw, &th), kNoTexture);
  EXPECT_EQ(tw, 2);
}

TEST_F(HeadlessRender, MissingFilesAreLoggedNotFatal) {
  EXPECT_EQ(b.LoadTexture((dir / "nope.png").string(), nullptr, nullptr), kNoTexture);
  EXPECT_EQ(b.RenderText((dir / "nope.ttf").string(), 20, "hi").texture, kNoTexture);
  EXPECT_EQ(b.RenderText((dir / "nope.ttf").string(), 20, "again").texture, kNoTexture);
  EXPECT_EQ(LogCount(LogLevel::Error), 2);  // the missing font is reported once
}

TEST_F(HeadlessRender, TextIsWhiteOnTransparent) {
  std::string font = std::string(POPRIDE_BAKED_DIR) + "/fonts/Andika-Regular.ttf";
  ASSERT_TRUE(fs::exists(font)) << font;
  TextRaster one = b.RenderText(font, 24, "Pop");
  ASSERT_NE(one.texture, kNoTexture);
  EXPECT_GT(one.width, 20);
  EXPECT_GT(one.height, 15);
  TextRaster two = b.RenderText(font, 24, "Pop\nRide");  // lines break at newlines
  EXPECT_GT(two.height, one.height * 3 / 2);
  EXPECT_EQ(b.RenderText(font, 24, "").texture, kNoTexture);

  b.BeginFrame({0, 0, 0, 1});
  Quad(one.texture, 0, 0, 64, 48, {0, 1, 0, 1});
  b.EndFrame();
  Read();
  int green = 0, other = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = At(x, y);
      if (c.g > 200 && c.r == 0 && c.b == 0)
        ++green;
      else if (c.r || c.b)
        ++other;
    }
  EXPECT_GT(green, 20);
  EXPECT_EQ(other, 0);
  b.FreeTexture(one.texture);
  b.FreeTexture(two.texture);
  EXPECT_EQ(b.LiveTextureCount(), 0);
}

TEST_F(HeadlessRender, PngRoundTrip) {
  b.BeginFrame({0.2f, 0.4f, 0.6f, 1});
  b.EndFrame();
  Read();
  std::string path = (dir / "frame.png").string();
  ASSERT_TRUE(platform.SavePng(path, px, w, h));
  int tw = 0, th = 0;
  TextureId t = b.LoadTexture(path, &tw, &th);
  EXPECT_NE(t, kNoTexture);
  EXPECT_EQ(tw, 64);
  EXPECT_EQ(th, 48);
  EXPECT_FALSE(platform.SavePng((dir / "no/such/dir/x.png").string(), px, w, h));
  EXPECT_FALSE(platform.SavePng(path, {}, 64, 48));
}

}  // namespace
}  // namespace engine
