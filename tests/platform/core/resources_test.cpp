/*
 * Checks how Resources turns a path into a shared object: refusing unsafe paths, searching roots
 * in order, sizing sprites from PNG headers, sidecars and atlases, filling records, and caching
 * until an unload. Every test has its own engine and scratch folder, and takes its input from the
 * fixtures or from files it writes there before loading them. A failed load shows up as a null
 * pointer plus a logged message, so the error checks look at both.
 */
#include "platform/core/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "authored_test_types.h"
#include "platform/core/engine.h"
#include "platform/core/template.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Roots: a scratch folder first, then the fixture folder.
struct ResourcesTest : ::testing::Test {
  // Must stay declared before engine: members are initialised in order, and Config() reads scratch
  // while engine is being built. The process id and test name keep parallel runs out of each
  // other's folders.
  fs::path scratch =
      fs::temp_directory_path() / ("res_test_" + std::to_string(::getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Engine engine{Config()};
  ErrorLog log;
  Resources& res = engine.GetResources();

  EngineConfig Config() {
    fs::create_directories(scratch / "Data");
    fs::create_directories(scratch / "sprites");
    EngineConfig c;
    c.assetRoots = {scratch.string(), POPRIDE_TEST_DATA};
    return c;
  }
  // The body runs before any member is destroyed, so the folder is removed while engine still
  // exists.
  ~ResourcesTest() override { fs::remove_all(scratch); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the next load. Writing the same name again replaces the content. The parent folder must
  // already exist, as a stream that fails to open reports nothing here.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(scratch / rel) << text;
  }
};

TEST_F(ResourcesTest, RefusesHostilePaths) {
  const std::string paths[] = {
      "/etc/passwd", "../x", "a/../../b", "a\\b",   std::string("a\0b", 3), "",
      "a//b",        "./a",  "a/",        "Data/.."};
  for (auto& p : paths) {
    // Cleared for each path, so that "refused" must come from this one and not from an earlier
    // round.
    log.lines.clear();
    EXPECT_FALSE(Resources::IsSafePath(p)) << p;
    EXPECT_EQ(res.Load<json>(p), nullptr) << p;
    EXPECT_EQ(res.ReadText(p, ".json"), std::nullopt) << p;
    EXPECT_TRUE(log.Contains("refused")) << p << "\n" << log.All();
  }
  EXPECT_FALSE(log.Contains(std::string("a\0b", 3)));  // logged escaped, never raw
  EXPECT_TRUE(Resources::IsSafePath("Data/record"));
  EXPECT_TRUE(res.Load<json>("Data/record"));
}

TEST_F(ResourcesTest, RefusesAFileThatResolvesOutsideItsRoot) {
  // The suffix is added to the string, not joined as a path, so this is a sibling of scratch whose
  // name starts with the root's full name. Comparing bare string prefixes would take it for a
  // folder inside the root.
  fs::path outside = scratch.string() + "_outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.json") << R"({"secret": 1})";
  fs::create_symlink(outside / "secret.json", scratch / "Data" / "escape.json");
  EXPECT_EQ(res.Load<json>("Data/escape"), nullptr);
  EXPECT_TRUE(log.Contains("resolves outside")) << log.All();
  // The fixture removes only scratch, so the sibling folder has to go here.
  fs::remove_all(outside);
}

TEST_F(ResourcesTest, EarlierRootsWin) {
  Write("Data/record.json", R"({"id": "scratch"})");
  auto r = res.LoadRecord<TmplRecord>("Data/record");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id, "scratch");
}

TEST_F(ResourcesTest, SpritesTakeTheirSizeFromThePngHeaderAndTheirSidecar) {
  auto dot = res.Load<Sprite>("sprites/dot");  // sidecar: pivot, ppu, rect
  ASSERT_TRUE(dot) << log.All();
  EXPECT_EQ(dot->textureWidth, 30);
  EXPECT_EQ(dot->textureHeight, 50);
  EXPECT_EQ(dot->pixelRect.x, 10);
  EXPECT_EQ(dot->pixelRect.w, 20);
  EXPECT_EQ(dot->pivot, Vec2(0.5f, 0));
  EXPECT_EQ(dot->SizeUnits(), Vec2(0.2f, 0.5f));
  EXPECT_EQ(dot->path, "sprites/dot");
  EXPECT_TRUE(dot->file.ends_with("sprites/dot.png"));

  auto wide = res.Load<Sprite>("sprites/wide");  // no sidecar: whole image, centred, 200 px/unit
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->pixelRect.w, 80);
  EXPECT_EQ(wide->pixelRect.h, 20);
  EXPECT_EQ(wide->pivot, Vec2(0.5f, 0.5f));
  EXPECT_EQ(wide->pixelsPerUnit, 200);

  // Baked from an SVG at zoom 0.5 (bake.json): 50 px/unit keeps its size in the world.
  auto half = res.Load<Sprite>("sprites/half");
  ASSERT_TRUE(half);
  EXPECT_EQ(half->pixelsPerUnit, 50);
  // A size in units is pixels divided by pixels per unit, so 0.8 at 50 stands for 40 pixels.
  EXPECT_EQ(half->SizeUnits(), Vec2(0.8f, 0.8f));

  Write("sprites/fake.png", "GIF89a, not a PNG at all....");
  EXPECT_EQ(res.Load<Sprite>("sprites/fake"), nullptr);
  EXPECT_TRUE(log.Contains("not a PNG")) << log.All();

  // A valid picture is copied so that only the sidecar can fail: its rect starts at 70 and is 20
  // wide, ending at 90 in an image 80 wide.
  fs::copy_file(fs::path(POPRIDE_TEST_DATA) / "sprites/wide.png", scratch / "sprites/outside.png");
  Write("sprites/outside.sprite.json", R"({"rect": [70, 0, 20, 20]})");
  EXPECT_EQ(res.Load<Sprite>("sprites/outside"), nullptr);
  EXPECT_TRUE(
      log.Contains("sprites/outside.sprite.json: /rect: expected [x, y, w, h] inside the 80x20"))
      << log.All();
}

// The first 33 bytes of a PNG (signature and IHDR chunk) claiming a size; no pixel data follows.
std::string PngHeader(uint32_t width, uint32_t height) {
  // The explicit length keeps the zero bytes, which would otherwise end the literal early: 8 bytes
  // of signature, 4 of chunk length and 4 of chunk name.
  std::string h("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // PNG stores integers with the high byte first, so 4097 is written as 00 00 10 01.
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) h += char((v >> shift) & 0xff);
  h += std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA
  h += std::string(4, '\0');              // the checksum is never reached
  return h;
}

TEST_F(ResourcesTest, PicturesOverThePixelBudgetAreRefusedFromTheirHeader) {
  // The limit is on the pixel total, 4096 * 4096 = 16777216, not on each side: 1x16777217 is one
  // pixel over and is refused, while 4096x4096 is exactly at the limit and loads. A width of
  // 0x80000000 is beyond what PNG allows, so it fails as a format error instead.
  struct Case {
    uint32_t w, h;
    const char* error;  // nullptr: loads
  } cases[] = {
      {65535, 65535, "refused a picture of 65535x65535 pixels (more than 4096x4096)"},
      {4097, 4096, "refused a picture of 4097x4096 pixels"},
      {1, 4096 * 4096 + 1, "refused a picture of 1x16777217 pixels"},
      {0x80000000u, 1, "not a PNG file"},
      {4096, 4096, nullptr},
  };
  for (auto& c : cases) {
    log.lines.clear();
    Write("sprites/big.png", PngHeader(c.w, c.h));
    // Calls the loader directly and not through Load, whose results are cached by path, because
    // every round rewrites the same file.
    auto sprite = LoadSprite(res, "sprites/big");
    if (!c.error) {
      ASSERT_TRUE(sprite);
      EXPECT_EQ(sprite->textureWidth, 4096);
      continue;
    }
    EXPECT_EQ(sprite, nullptr) << c.error;
    ASSERT_EQ(log.lines.size(), 1u) << log.All();
    EXPECT_NE(log.lines[0].find("sprites/big.png: "), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.error), std::string::npos) << log.lines[0];
  }
}

// The installed game ships a packed picture only on its atlas page, and no SVGs: the atlas entry
// gives the size, the build's list of baked zooms the pixels per unit.
TEST_F(ResourcesTest, PackedPicturesLoadFromTheirAtlasWithNoPngBesideThem) {
  fs::create_directories(scratch / "atlas");
  Write("atlas/index.json",
        R"({"sprites/packed": "g", "sprites/stale": "g", "sprites/nopage": "g",
            "sprites/cut": "g", "sprites/unlisted": "g"})");
  // Each entry after the first sets up one problem: stale has a 30x30 file of its own against a
  // size of 40x20 here, nopage points at page 3 when only page 0 exists, and cut has a sidecar
  // rect but no picture. The index also names unlisted, which has no entry here at all.
  Write("atlas/g.json", R"({"pages": [{"file": "atlas/g_0", "size": [64, 64]}], "sprites": {
    "sprites/packed": {"page": 0, "size": [40, 20], "rect": [2, 2, 30, 16], "trim": [5, 2, 30, 16]},
    "sprites/stale": {"page": 0, "size": [40, 20], "rect": [2, 2, 30, 16], "trim": [5, 2, 30, 16]},
    "sprites/nopage": {"page": 3, "size": [40, 20], "rect": [2, 2, 30, 16], "trim": [5, 2, 30, 16]},
    "sprites/cut": {"page": 0, "size": [40, 20], "rect": [2, 2, 30, 16], "trim": [5, 2, 30, 16]}}})");
  Write("atlas/g_0.png", PngHeader(64, 64));
  Write("sprites/stale.png", PngHeader(30, 30));
  Write("sprites/cut.sprite.json", R"({"rect": [0, 0, 10, 10]})");
  Write("bake_zooms.json", R"({"sprites/packed": 4, "sprites/wide": 2})");

  auto packed = res.Load<Sprite>("sprites/packed");
  ASSERT_TRUE(packed) << log.All();
  EXPECT_TRUE(packed->file.ends_with("atlas/g_0.png")) << packed->file;
  EXPECT_EQ(packed->textureWidth, 64);
  // The untrimmed picture is placed on the page by taking the trim offset from the packed
  // position: 2 - 5 = -3. The rect may therefore start outside the page, while trimRect covers the
  // pixels really stored.
  EXPECT_EQ(packed->pixelRect.x, -3);
  EXPECT_EQ(packed->pixelRect.w, 40);
  EXPECT_EQ(packed->pixelRect.h, 20);
  EXPECT_EQ(packed->trimRect.w, 30);
  // A baked picture has 100 pixels per unit times its zoom, so zoom 4 gives 400 and 40 pixels span
  // 0.1 units. A picture that was not baked gets 200.
  EXPECT_EQ(packed->pixelsPerUnit, 400);
  EXPECT_EQ(packed->SizeUnits(), Vec2(0.1f, 0.05f));
  EXPECT_TRUE(log.lines.empty()) << log.All();

  // The list of baked zooms wins over bake.json: a picture it leaves out was not baked.
  EXPECT_EQ(res.Load<Sprite>("sprites/half")->pixelsPerUnit, 200);
  EXPECT_EQ(res.Load<Sprite>("sprites/wide")->pixelsPerUnit, 200);

  // With its own file, an atlas that does not match it is logged and the file drawn.
  auto stale = res.Load<Sprite>("sprites/stale");
  ASSERT_TRUE(stale);
  EXPECT_TRUE(stale->file.ends_with("sprites/stale.png"));
  EXPECT_TRUE(log.Contains("older than the picture")) << log.All();

  // Without one, a sprite the atlas cannot stand for does not load, and says why.
  struct Case {
    const char* path;
    const char* error;
  } cases[] = {
      {"sprites/nopage", "sprites/nopage' has no .png and its atlas page cannot be used"},
      {"sprites/cut", "sprites/cut' has no .png for its sidecar's rect or border"},
      {"sprites/unlisted", "no sprite 'sprites/unlisted'"},
  };
  for (const Case& c : cases) {
    log.lines.clear();
    EXPECT_EQ(res.Load<Sprite>(c.path), nullptr) << c.path;
    EXPECT_TRUE(log.Contains(c.error)) << log.All();
  }
}

TEST_F(ResourcesTest, RecordsLoadFieldByFieldAndAreShared) {
  auto r = res.LoadRecord<TmplRecord>("Data/record");
  ASSERT_TRUE(r) << log.All();
  EXPECT_EQ(r->id, "letters");
  EXPECT_EQ(r->mood, TmplMood::Happy);
  ASSERT_EQ(r->items.size(), 2u);
  EXPECT_EQ(r->items[0].count, 2);
  EXPECT_EQ(r->items[1].label, "b");
  EXPECT_EQ(r->picture, res.Load<Sprite>("sprites/dot"));
  // Comparing pointers, not contents, shows that a second load returns the same object.
  EXPECT_EQ(res.LoadRecord<TmplRecord>("Data/record"), r);

  // A record type registered with ENGINE_REGISTER_RECORD loads as a resource field.
  fs::create_directories(scratch / "templates");
  Write("templates/holder.json",
        R"({"components": [{"type": "TmplRecordHolder", "data": "Data/record"}]})");
  auto t = res.Load<Template>("templates/holder");
  ASSERT_TRUE(t) << log.All();
  // The cast is needed to call GetComponent on the const root; the test only reads through it.
  EXPECT_EQ(const_cast<Node*>(t->Root())->GetComponent<TmplRecordHolder>()->data, r);

  // One bad field rejects the whole record, and the message gives the path to it, with list
  // positions counted from 0.
  EXPECT_EQ(res.LoadRecord<TmplRecord>("Data/bad_record"), nullptr);
  EXPECT_TRUE(log.Contains("Data/bad_record.json: /items/1/count: expected an integer"))
      << log.All();
  EXPECT_EQ(res.LoadRecord<TmplRecord>("Data/nothing"), nullptr);
  EXPECT_TRUE(log.Contains("Data/nothing.json")) << log.All();
}

struct FakeClip {
  std::string path;
};

// A loader every Resources starts with, as a library registers one for its own type.
struct DefaultLoaded {
  std::string path;
};
std::shared_ptr<DefaultLoaded> LoadDefaultLoaded(Resources&, const std::string& path) {
  return std::make_shared<DefaultLoaded>(DefaultLoaded{path});
}
// Registered once at namespace scope, which is why the test below can load this type without
// calling RegisterLoader.
ENGINE_REGISTER_RESOURCE_LOADER(DefaultLoaded, &LoadDefaultLoaded);

TEST_F(ResourcesTest, LoadersAreCachedUntilUnloaded) {
  int loads = 0;
  // The counter is captured by reference and shows when the loader really runs: two Load calls and
  // one LoadAny for the same path leave it at 1, and the load after Unload makes it 2.
  res.RegisterLoader<FakeClip>([&loads](Resources&, const std::string& path) {
    ++loads;
    return std::make_shared<FakeClip>(FakeClip{path});
  });
  auto clip = res.Load<FakeClip>("sounds/fx/pop");
  EXPECT_EQ(res.Load<FakeClip>("sounds/fx/pop"), clip);
  EXPECT_EQ(std::static_pointer_cast<FakeClip>(res.LoadAny(typeid(FakeClip), "sounds/fx/pop")),
            clip);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(res.PathOf(clip.get()), "sounds/fx/pop");
  ASSERT_TRUE(res.Load<DefaultLoaded>("anim/idle"));
  EXPECT_EQ(res.Load<DefaultLoaded>("anim/idle")->path, "anim/idle");

  res.Unload("sounds/fx/pop");
  EXPECT_FALSE(res.IsCached(typeid(FakeClip), "sounds/fx/pop"));
  EXPECT_EQ(clip->path, "sounds/fx/pop");  // holders keep theirs
  // The old object is still held by clip, so its address cannot be reused and a different pointer
  // proves a new load.
  EXPECT_NE(res.Load<FakeClip>("sounds/fx/pop"), clip);
  EXPECT_EQ(loads, 2);

  // Unused: the template goes, then the sprite only it held; a sprite still held stays.
  auto kept = res.Load<Sprite>("sprites/wide");
  ASSERT_TRUE(res.Load<Template>("templates/probe"));
  ASSERT_TRUE(res.IsCached(typeid(Sprite), "sprites/dot"));
  clip.reset();
  // A single call has to release both: the sprite becomes unused only once the template holding it
  // is gone, so one pass in the wrong order would leave it cached.
  res.UnloadUnused();
  EXPECT_FALSE(res.IsCached(typeid(Template), "templates/probe"));
  EXPECT_FALSE(res.IsCached(typeid(Sprite), "sprites/dot"));
  EXPECT_TRUE(res.IsCached(typeid(Sprite), "sprites/wide"));
}

}  // namespace
}  // namespace engine
