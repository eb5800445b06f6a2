// The SDL render backend over the software renderer of a surface: which pictures it finds
// opaque, and that drawing those without blending gives the same pixels.
#include "platform/sdl/sdl_render_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct SdlBackend : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("popride_backend_" + std::to_string(getpid()));
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;

  void SetUp() override {
    fs::create_directories(dir);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
    fs::remove_all(dir);
  }
  // A 16 x 16 picture in `format`, a gradient with alpha `alpha` at one texel and 255 elsewhere.
  std::string Write(const char* name, Uint32 format, Uint8 alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, format);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        Uint8 a = x == 9 && y == 4 ? alpha : 255;
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
            SDL_MapRGBA(s->format, Uint8(x * 16), Uint8(y * 16), 90, a);
      }
    SDL_Surface* saved = s;
    if (format == SDL_PIXELFORMAT_RGB888) {  // saved without an alpha channel
      saved = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
      SDL_FreeSurface(s);
    }
    std::string file = (dir / (std::string(name) + ".png")).string();
    EXPECT_EQ(IMG_SavePNG(saved, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(saved);
    return file;
  }
};

TEST_F(SdlBackend, PicturesWithoutSeeThroughTexelsAreOpaque) {
  SdlRenderBackend backend(renderer);
  struct Case {
    const char* name;
    Uint32 format;
    Uint8 alpha;
    bool opaque;
  };
  const Case cases[] = {
      {"full", SDL_PIXELFORMAT_RGBA32, 255, true},
      {"one_texel_see_through", SDL_PIXELFORMAT_RGBA32, 254, false},
      {"no_alpha_channel", SDL_PIXELFORMAT_RGB888, 255, true},
  };
  for (const Case& c : cases) {
    TextureId t = backend.LoadTexture(Write(c.name, c.format, c.alpha), nullptr, nullptr);
    ASSERT_NE(t, kNoTexture) << c.name;
    EXPECT_EQ(backend.TextureOpaque(t), c.opaque) << c.name;
  }
  EXPECT_FALSE(backend.TextureOpaque(kNoTexture));
  EXPECT_FALSE(backend.TextureOpaque(99));
}

TEST_F(SdlBackend, OpaqueDrawsGiveThePixelsBlendingWould) {
  SdlRenderBackend backend(renderer);
  TextureId t = backend.LoadTexture(Write("full", SDL_PIXELFORMAT_RGBA32, 255), nullptr, nullptr);
  ASSERT_NE(t, kNoTexture);
  // The picture stretched over most of the target, on red, then a see-through grey over it.
  const Color white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 0.5f};
  const Vertex quad[4] = {
      {2, 3, 0, 0, white}, {29, 3, 1, 0, white}, {29, 30, 1, 1, white}, {2, 30, 0, 1, white}};
  const Vertex over[4] = {
      {0, 0, 0, 0, grey}, {20, 0, 0, 0, grey}, {20, 20, 0, 0, grey}, {0, 20, 0, 0, grey}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  auto frame = [&](bool opaque) {
    backend.BeginFrame({1, 0, 0, 1});
    backend.SetOpaque(opaque);
    backend.DrawTriangles(t, quad, 4, idx, 6);
    backend.SetOpaque(false);
    backend.DrawTriangles(kNoTexture, over, 4, idx, 6);
    backend.EndFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(backend.ReadPixels(rgba, w, h));
    return rgba;
  };
  const std::vector<uint8_t> blended = frame(false), unblended = frame(true);
  EXPECT_EQ(blended, unblended);
  // The flat grey is blended over both: half red at a corner the picture leaves bare.
  EXPECT_NEAR(blended[0], 191, 2);
  EXPECT_NEAR(blended[1], 64, 2);
}

}  // namespace
}  // namespace engine
