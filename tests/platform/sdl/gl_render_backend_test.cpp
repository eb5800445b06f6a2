// Our GL backend on a virtual X display (Xvfb, drawn by Mesa's software GL): it must draw what
// the software-surface backend draws (uvs, tint, premultiplied blending, clip, flat colour, the
// row order of a read back frame), and survive what a caller may get wrong.
#include "platform/sdl/gl_render_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_render_backend.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 64, kH = 48;

struct GlBackend : ::testing::Test {
  static inline pid_t xvfb = -1;
  static inline std::string skip;
  static inline fs::path dir;

  // One virtual display for the suite, its number told by the server itself.
  static void SetUpTestSuite() {
    dir = fs::temp_directory_path() / ("popride_gl_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string displayFile = (dir / "display").string();
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, displayFile.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"Xvfb", "-displayfd", "1",         "-screen",
                                     "0",    "320x240x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child;
    const int rc = posix_spawnp(&child, "Xvfb", &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) {
      skip = "no Xvfb here";
      return;
    }
    xvfb = child;
    std::string number;
    for (int i = 0; i < 200 && number.empty(); ++i) {  // up to 10 s
      std::ifstream f(displayFile);
      std::getline(f, number);
      if (number.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (number.empty()) {
      skip = "Xvfb told no display";
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  static void TearDownTestSuite() {
    if (xvfb > 0) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
    fs::remove_all(dir);
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<GlRenderBackend> gl;

  void SetUp() override {
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    window = SDL_CreateWindow("gl test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    gl = std::make_unique<GlRenderBackend>(window, false);
    if (!gl->Ok()) GTEST_SKIP() << "no GL 2 on the virtual display";
  }
  void TearDown() override {
    gl.reset();
    if (window) SDL_DestroyWindow(window);
    if (skip.empty()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // 16 x 16: red rising to the right, green rising downwards, a see-through column at x 12..15.
  static std::string Picture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGBA(
            s->format, Uint8(x * 16), Uint8(y * 16), 200, x >= 12 ? Uint8(100) : Uint8(255));
    std::string file = (dir / "picture.png").string();
    EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return file;
  }

  // The same frame on any backend: a stretched picture, the same picture flipped and tinted, a
  // see-through flat quad over both, and a flat quad cut by a clip rectangle.
  static std::vector<uint8_t> Frame(IRenderBackend& b, TextureId t) {
    const Color white{1, 1, 1, 1}, tint{1, 0.5f, 0.25f, 0.8f}, blue{0, 0, 1, 0.5f};
    const Color green{0, 1, 0, 1};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    const Vertex picture[4] = {
        {2, 2, 0, 0, white}, {34, 2, 1, 0, white}, {34, 34, 1, 1, white}, {2, 34, 0, 1, white}};
    const Vertex flipped[4] = {
        {36, 10, 1, 1, tint}, {60, 10, 0, 1, tint}, {60, 46, 0, 0, tint}, {36, 46, 1, 0, tint}};
    const Vertex over[4] = {
        {20, 20, 0, 0, blue}, {44, 20, 0, 0, blue}, {44, 30, 0, 0, blue}, {20, 30, 0, 0, blue}};
    const Vertex clipped[4] = {
        {0, 38, 0, 0, green}, {30, 38, 0, 0, green}, {30, 48, 0, 0, green}, {0, 48, 0, 0, green}};
    b.BeginFrame({0.5f, 0, 0, 1});
    b.SetOpaque(true);  // opaque rows of the picture: the top 12 texels are fully opaque
    const Vertex opaqueRows[4] = {{2, 2, 0, 0, white},
                                  {26, 2, 0.75f, 0, white},
                                  {26, 34, 0.75f, 1, white},
                                  {2, 34, 0, 1, white}};
    b.DrawTriangles(t, opaqueRows, 4, idx, 6);
    b.SetOpaque(false);
    b.DrawTriangles(t, picture, 4, idx, 6);
    b.DrawTriangles(t, flipped, 4, idx, 6);
    b.DrawTriangles(kNoTexture, over, 4, idx, 6);
    b.SetClipRect(4, 40, 10, 8);
    b.DrawTriangles(kNoTexture, clipped, 4, idx, 6);
    b.SetClipRect(0, 0, 0, 0);
    b.EndFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(b.ReadPixels(rgba, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    return rgba;
  }
};

TEST_F(GlBackend, DrawsWhatTheSoftwareBackendDraws) {
  const std::string file = Picture();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* soft = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(soft, nullptr) << SDL_GetError();
  std::vector<uint8_t> want, got;
  {
    SdlRenderBackend reference(soft);
    want = Frame(reference, reference.LoadTexture(file, nullptr, nullptr));
  }
  SDL_DestroyRenderer(soft);
  SDL_FreeSurface(target);
  int w = 0, h = 0;
  const TextureId t = gl->LoadTexture(file, &w, &h);
  ASSERT_NE(t, kNoTexture);
  EXPECT_EQ(w, 16);
  EXPECT_FALSE(gl->TextureOpaque(t));
  auto at = [&](const std::vector<uint8_t>& p, int x, int y, int c) {
    return int(p[(size_t(y) * kW + size_t(x)) * 4 + size_t(c)]);
  };
  // Straight to the window, and into the canvas a partial redraw would keep (offered one, the
  // first frame there is drawn whole).
  for (bool canvas : {false, true}) {
    SCOPED_TRACE(canvas ? "into the canvas" : "straight to the window");
    if (canvas) EXPECT_FALSE(gl->RedrawOnly(0, 0, kW, kH));
    got = Frame(*gl, t);
    ASSERT_EQ(got.size(), want.size());
    // The two rasterisers may differ along an edge and by rounding; a fault (a flip, a missing
    // premultiply, a clip counted from the wrong edge) changes whole areas.
    int far = 0;
    for (size_t i = 0; i < got.size(); i += 4) {
      int worst = 0;
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(int(got[i + c]) - int(want[i + c])));
      far += worst > 40;
    }
    EXPECT_LT(far, kW * kH / 30) << far << " of " << kW * kH << " pixels differ";
    // Spot checks away from edges: the clear, the see-through blue, the clip, the tinted flip.
    EXPECT_NEAR(at(got, 62, 2, 0), 128, 3);                    // clear (top right, not bottom)
    EXPECT_NEAR(at(got, 40, 25, 2), at(want, 40, 25, 2), 12);  // blue over the flipped picture
    EXPECT_NEAR(at(got, 8, 44, 1), 255, 3);                    // inside the clip: green
    EXPECT_NEAR(at(got, 20, 44, 1), 0, 3);                     // outside the clip: clear
    EXPECT_NEAR(at(got, 50, 40, 0), at(want, 50, 40, 0), 12);  // tinted, flipped picture
    EXPECT_EQ(at(got, 10, 10, 3), 255);                        // a window shows no alpha
  }
}

TEST_F(GlBackend, TexturesAreSharedByFileAndBadDrawsAreLeftOut) {
  const std::string file = Picture();
  const TextureId a = gl->LoadTexture(file, nullptr, nullptr);
  const TextureId b = gl->LoadTexture(file, nullptr, nullptr);
  ASSERT_NE(a, kNoTexture);
  EXPECT_EQ(a, b);
  EXPECT_EQ(gl->LoadTexture((dir / "missing.png").string(), nullptr, nullptr), kNoTexture);
  const uint64_t before = gl->ContentGeneration();
  gl->FreeTexture(a);
  EXPECT_EQ(gl->LiveTextureCount(), 1);  // the second load still holds it
  EXPECT_EQ(gl->ContentGeneration(), before);

  const Color white{1, 1, 1, 1};
  const Vertex quad[4] = {
      {0, 0, 0, 0, white}, {kW, 0, 1, 0, white}, {kW, kH, 1, 1, white}, {0, kH, 0, 1, white}};
  const int broken[6] = {0, 1, 7, 0, 2, 3};  // the first triangle names a vertex not given
  gl->BeginFrame({0, 0, 0, 1});
  gl->DrawTriangles(kNoTexture, quad, 4, broken, 6);  // only the second triangle is drawn
  gl->DrawTriangles(99, quad, 4, broken + 3, 3);      // an unknown texture: nothing
  gl->DrawTriangles(b, quad, 4, broken + 3, 3);
  gl->FreeTexture(b);  // freed before the frame is drawn: its draw is dropped, not misdrawn
  EXPECT_EQ(gl->LiveTextureCount(), 0);
  EXPECT_GT(gl->ContentGeneration(), before);
  gl->FreeTexture(b);  // once too often: ignored
  gl->EndFrame();
  EXPECT_EQ(gl->DrawCalls(), 1);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(gl->ReadPixels(rgba, w, h));
  auto red = [&](int x, int y) { return int(rgba[(size_t(y) * kW + size_t(x)) * 4]); };
  EXPECT_EQ(red(2, kH - 3), 255);  // the triangle (0, 2, 3) covers the bottom left
  EXPECT_EQ(red(kW - 3, 2), 0);    // the dropped one the top right
}

TEST_F(GlBackend, AFrameOfferedAPartialRedrawKeepsTheRestOfTheLastFrame) {
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  auto frame = [&](Color clear, float x0, float x1) {
    const Color green{0, 1, 0, 1};
    const Vertex q[4] = {
        {x0, 0, 0, 0, green}, {x1, 0, 0, 0, green}, {x1, kH, 0, 0, green}, {x0, kH, 0, 0, green}};
    gl->BeginFrame(clear);
    gl->DrawTriangles(kNoTexture, q, 4, idx, 6);
    gl->EndFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(gl->ReadPixels(rgba, w, h));
    return rgba;
  };
  auto pixel = [](const std::vector<uint8_t>& p, int x, int y) {
    const size_t i = (size_t(y) * kW + size_t(x)) * 4;
    return std::vector<int>{p[i], p[i + 1], p[i + 2]};
  };
  const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
  // The first offer draws the whole frame (nothing is kept yet) into the canvas.
  EXPECT_FALSE(gl->RedrawOnly(0, 0, kW, kH));
  frame({1, 0, 0, 1}, 0, 16);
  // Now only the right half is drawn again: a blue clear there, the green strip moved into it.
  ASSERT_TRUE(gl->RedrawOnly(32, 0, 32, kH));
  auto p = frame({0, 0, 1, 1}, 40, 48);
  EXPECT_EQ(pixel(p, 8, 20), green);   // kept from the first frame
  EXPECT_EQ(pixel(p, 24, 20), red);    // kept
  EXPECT_EQ(pixel(p, 36, 20), blue);   // redrawn
  EXPECT_EQ(pixel(p, 44, 20), green);  // redrawn
  // A window that lost its picture, or a frame drawn whole in between, keeps nothing.
  gl->OutputLost();
  EXPECT_FALSE(gl->RedrawOnly(32, 0, 32, kH));
  frame({1, 0, 0, 1}, 0, 16);
  EXPECT_TRUE(gl->RedrawOnly(32, 0, 32, kH));
  frame({1, 0, 0, 1}, 0, 16);
  frame({1, 0, 0, 1}, 0, 16);  // not offered: drawn whole, straight to the window
  EXPECT_FALSE(gl->RedrawOnly(32, 0, 32, kH));
}

}  // namespace
}  // namespace engine
