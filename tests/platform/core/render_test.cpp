#include "platform/core/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/physics.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/template.h"
#include "platform/core/ui.h"
#include "platform/core/world.h"
#include "render_test_backend.h"

namespace engine {
namespace {

// 1 x 1 world unit at 200 px/unit, the whole of its own image.
std::shared_ptr<Sprite> MakeSprite(const std::string& file, int w = 200, int h = 200) {
  auto s = std::make_shared<Sprite>();
  s->path = file;
  s->file = file + ".png";
  s->textureWidth = w;
  s->textureHeight = h;
  s->pixelRect = {0, 0, float(w), float(h)};
  return s;
}

struct RenderTest : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.seed = 1;
    return c;
  }()};
  Node* root = engine.GetWorld().CreateScene("s")->Root();
  Renderer& renderer = engine.GetRenderer();

  SpriteRenderer* AddSprite(const char* name, std::shared_ptr<Sprite> s, Vec2 pos,
                            const char* layer = "Default", int order = 0) {
    Node* n = root->CreateChild(name);
    n->SetPosition(pos);
    auto* sr = n->AddComponent<SpriteRenderer>();
    sr->SetSprite(std::move(s));
    EXPECT_TRUE(sr->SetSortingLayerName(layer)) << layer;
    sr->SetSortingOrder(order);
    return sr;
  }
  // The draw call that holds a sprite's quads (the draw list may reorder calls that do not
  // overlap).
  const DrawBatch* DrawOf(const Sprite* s) const {
    for (const DrawBatch& b : renderer.DrawBatches())
      if (b.sprite == s) return &b;
    return nullptr;
  }
  std::vector<const void*> DrawOrder() const {
    std::vector<const void*> out;
    for (auto& it : renderer.Items()) out.push_back(it.source);
    return out;
  }
};

TEST_F(RenderTest, SortingLayersComeFromTheAuthoredTable) {
  const SortingLayers& l = renderer.Layers();
  EXPECT_LT(l.IndexOf("Background"), l.IndexOf("Default"));
  EXPECT_LT(l.IndexOf("Default"), l.IndexOf("Balloons"));
  EXPECT_LT(l.IndexOf("Balloons"), l.IndexOf("Foreground"));
  EXPECT_EQ(l.IndexOf("Nope"), -1);
  EXPECT_EQ(SpriteRenderer().SortingLayer(), l.IndexOf("Default"));

  SortingLayers t;
  std::string err;
  EXPECT_FALSE(t.Load(nlohmann::json::parse(R"({"layers": ["A", "A"]})"), &err));
  EXPECT_NE(err.find("twice"), std::string::npos);
  EXPECT_FALSE(t.Load(nlohmann::json::parse(R"({"layers": []})"), &err));
  EXPECT_EQ(t.Count(), 1) << "a bad table leaves the old one";
}

TEST_F(RenderTest, ComponentsAreAuthoredByNameAndCloneWhole) {
  auto build = [&](const char* text, LoadContext& ctx) {
    NodeBuilder b(ctx);
    const auto j = nlohmann::json::parse(text);
    auto n = b.BuildRoot(j);
    b.Finish();
    return n;
  };
  LoadContext ok("t.json", &engine.GetResources());
  auto n = build(R"({"name": "Strip", "layer": 8, "components": [
      {"type": "SpriteRenderer", "sortingLayer": "Balloons", "sortingOrder": 3, "drawMode": "Tiled",
       "size": [2, 1], "scrollOffset": 0.5, "maskInteraction": "VisibleOutsideMask", "flipX": true},
      {"type": "BoxCollider2D", "size": [2, 3], "offset": [0, 1], "isTrigger": true},
      {"type": "UIRect", "anchorMin": [0, 1], "sizeDelta": [10, 20]},
      {"type": "UIText", "text": "<color=red>Hi</color>", "fontSize": 30, "alignment": "LowerRight"}]})",
                 ok);
  ASSERT_TRUE(n && !ok.HasErrors());
  auto clone = CloneNode(*n);
  for (Node* x : {n.get(), clone.get()}) {
    auto* sr = x->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    EXPECT_EQ(sr->SortingLayerName(), "Balloons");
    EXPECT_EQ(sr->SortingOrder(), 3);
    EXPECT_EQ(sr->DrawMode(), SpriteDrawMode::Tiled);
    EXPECT_EQ(sr->Size(), (Vec2{2, 1}));
    EXPECT_EQ(sr->GetMaskInteraction(), MaskInteraction::VisibleOutsideMask);
    EXPECT_TRUE(sr->FlipX());
    auto* box = x->GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Size(), (Vec2{2, 3}));
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_EQ(x->GetComponent<UIRect>()->AnchorMin(), (Vec2{0, 1}));
    auto* text = x->GetComponent<UIText>();
    EXPECT_EQ(text->Runs().size(), 1u);
    EXPECT_EQ(text->Alignment(), TextAlignment::LowerRight);
    EXPECT_EQ(std::string(sr->TypeName()), "SpriteRenderer");
  }

  LoadContext bad("bad.json", &engine.GetResources());
  build(R"({"components": [{"type": "SpriteRenderer", "sortingLayer": "Sky"}]})", bad);
  ASSERT_TRUE(bad.HasErrors());
  EXPECT_NE(bad.Errors()[0].find("Sky"), std::string::npos);
}

TEST_F(RenderTest, WorldPassSortsByLayerThenOrderThenRegistrationAndBatchesByTexture) {
  auto a = MakeSprite("a"), b = MakeSprite("b");
  auto* top = AddSprite("Top", a, {0, 0}, "Balloons", -100);
  auto* first = AddSprite("First", a, {0, 0}, "Default", 5);
  auto* other = AddSprite("Other", b, {0, 0}, "Default", 5);
  auto* same = AddSprite("Same", a, {0, 0}, "Default", 5);
  auto* back = AddSprite("Back", b, {0, 0}, "Background", 1000);
  AddSprite("Offscreen", a, {40, 0});  // beyond the right edge: dropped

  renderer.Render();
  EXPECT_EQ(DrawOrder(),
            (std::vector<const void*>{
                static_cast<IWorldDrawable*>(back), static_cast<IWorldDrawable*>(first),
                static_cast<IWorldDrawable*>(other), static_cast<IWorldDrawable*>(same),
                static_cast<IWorldDrawable*>(top)}));
  // back(b) | first(a) | other(b) | same(a) + top(a): adjacent quads of one image share a batch.
  ASSERT_EQ(renderer.Batches().size(), 4u);
  EXPECT_EQ(renderer.Batches()[3].indexCount, 12);
  EXPECT_EQ(renderer.Stats().quads, 5);
  EXPECT_EQ(renderer.Stats().culledQuads, 1);

  // A re-enabled renderer draws after its equals.
  first->SetEnabled(false);
  first->SetEnabled(true);
  renderer.Render();
  EXPECT_EQ(renderer.Items()[3].source, static_cast<IWorldDrawable*>(first));
}

TEST_F(RenderTest, QuadsAreInTopLeftScreenPixelsThroughTheMainCamera) {
  Node* cam = root->CreateChild("Cam");
  cam->AddComponent<Camera>();
  cam->SetPosition({1, 0, -10});
  Node* n = AddSprite("S", MakeSprite("a"), {1, 2})->node();
  n->SetLocalScale(Vec3{2, 1, 1});
  renderer.Render();
  ASSERT_EQ(renderer.Vertices().size(), 4u);
  const Vertex* v = renderer.Vertices().data();
  // 100 px per unit; the sprite's centre is 2 units above the screen centre (1024, 768).
  EXPECT_FLOAT_EQ(v[0].x, 1024 - 100);
  EXPECT_FLOAT_EQ(v[0].y, 768 - 200 + 50);  // bottom-left corner, y down
  EXPECT_FLOAT_EQ(v[2].x, 1024 + 100);
  EXPECT_FLOAT_EQ(v[2].y, 768 - 200 - 50);
  EXPECT_FLOAT_EQ(v[0].v, 1);  // bottom of the image
  EXPECT_FLOAT_EQ(v[2].v, 0);

  // Flipping mirrors the uvs about the pivot.
  n->GetComponent<SpriteRenderer>()->SetFlipX(true);
  renderer.Render();
  v = renderer.Vertices().data();
  EXPECT_FLOAT_EQ(v[0].x, 1024 - 100);
  EXPECT_FLOAT_EQ(v[0].u, 1);
  EXPECT_FLOAT_EQ(v[1].u, 0);
}

TEST_F(RenderTest, BackendGetsOneDrawPerBatchAndEachImageIsLoadedOnce) {
  testing::RecordingBackend backend;
  engine.SetRenderBackend(&backend);
  auto a = MakeSprite("a");
  auto a2 = MakeSprite("a");  // another sprite cut from the same image
  AddSprite("1", a, {0, 0}, "Default", 0);
  AddSprite("2", a2, {1, 0}, "Default", 1);
  AddSprite("3", MakeSprite("b"), {2, 0}, "Default", 2);
  renderer.Render();
  renderer.Render();
  EXPECT_EQ(backend.loaded, (std::vector<std::string>{"a.png", "b.png"}));
  ASSERT_EQ(backend.draws.size(), 2u);
  EXPECT_EQ(a->texture, a2->texture);
  auto drawOfA = std::find_if(backend.draws.begin(), backend.draws.end(),
                              [&](const auto& d) { return d.texture == a->texture; });
  ASSERT_NE(drawOfA, backend.draws.end());
  EXPECT_EQ(drawOfA->indices, 12);
  engine.SetRenderBackend(nullptr);
}

TEST_F(RenderTest, TexturesNotDrawnDuringASweepAreFreedAndLoadAgainWhenDrawn) {
  testing::RecordingBackend backend;
  engine.SetRenderBackend(&backend);
  auto a = MakeSprite("a");
  auto b = MakeSprite("b");
  AddSprite("kept", a, {0, 0});
  SpriteRenderer* gone = AddSprite("gone", b, {2, 0});
  auto c = MakeSprite("c");  // drawn only before the sweep, by a second sprite of its image
  auto c2 = MakeSprite("c");
  SpriteRenderer* shown = AddSprite("c", c, {4, 0});
  engine.Frame(1.0f / 60);
  const TextureId bTexture = b->texture;
  gone->node()->SetActive(false);
  shown->node()->SetActive(false);

  renderer.ReleaseUndrawnTextures(0.5);
  for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60);
  EXPECT_TRUE(backend.freed.empty()) << "freed before the time was up";
  for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60);
  EXPECT_EQ(backend.freed.size(), 2u);
  EXPECT_NE(std::find(backend.freed.begin(), backend.freed.end(), bTexture), backend.freed.end());
  EXPECT_EQ(renderer.LoadedTextureCount(), 1);

  // Drawn again: loaded again, and the draw uses the new texture, not the freed id.
  gone->node()->SetActive(true);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(std::count(backend.loaded.begin(), backend.loaded.end(), "b.png"), 2);
  EXPECT_EQ(std::count(backend.loaded.begin(), backend.loaded.end(), "a.png"), 1);
  EXPECT_NE(b->texture, bTexture);
  bool drewNew = false;
  for (const auto& d : backend.draws) {
    EXPECT_NE(d.texture, bTexture);
    drewNew |= d.texture == b->texture;
  }
  EXPECT_TRUE(drewNew);
  // Another sprite of a freed image does not keep the old id either.
  shown->SetSprite(c2);
  shown->node()->SetActive(true);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(std::count(backend.loaded.begin(), backend.loaded.end(), "c.png"), 2);
  EXPECT_EQ(renderer.LoadedTextureCount(), 3);
  engine.SetRenderBackend(nullptr);
}

// Quads of one renderer, left to right: {x0, x1, u0, u1} in screen pixels and texture u.
struct Span {
  float x0, x1, u0, u1;
};
std::vector<Span> Spans(const Renderer& r) {
  std::vector<Span> out;
  const auto& v = r.Vertices();
  for (size_t i = 0; i + 3 < v.size(); i += 4)
    out.push_back({v[i].x, v[i + 1].x, v[i].u, v[i + 1].u});
  std::sort(out.begin(), out.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
  return out;
}

TEST_F(RenderTest, ScrollingAndTiledSpritesRepeatSeamlessly) {
  struct Case {
    SpriteDrawMode mode;
    float width;  // tiled area, units (tile = 1 unit = 100 px)
    float offset;
    int quads;
  };
  const Case cases[] = {
      {SpriteDrawMode::Simple, 1, 0, 1},       {SpriteDrawMode::Simple, 1, 0.25f, 2},
      {SpriteDrawMode::Simple, 1, 0.99f, 2},   {SpriteDrawMode::Simple, 1, 3.25f, 2},
      {SpriteDrawMode::Simple, 1, -0.75f, 2},  {SpriteDrawMode::Tiled, 2.5f, 0, 3},
      {SpriteDrawMode::Tiled, 2.5f, 0.25f, 5}, {SpriteDrawMode::Tiled, 3, 0.5f, 6},
  };
  auto* sr = AddSprite("Strip", MakeSprite("a"), {0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << " offset " << c.offset);
    sr->SetDrawMode(c.mode);
    sr->SetSize({c.width, 1});
    sr->SetScrollOffset(c.offset);
    renderer.Render();
    auto spans = Spans(renderer);
    ASSERT_EQ(int(spans.size()), c.quads);
    float off = c.offset - std::floor(c.offset);
    float left = 1024 - 50 * c.width;
    EXPECT_NEAR(spans.front().x0, left, 1e-3);
    EXPECT_NEAR(spans.back().x1, 1024 + 50 * c.width, 1e-3);
    for (size_t i = 0; i < spans.size(); ++i) {
      const Span& s = spans[i];
      // Every point shows texture u = offset + distance in tiles, wrapped.
      auto expectedU = [&](float x) {
        float u = off + (x - left) / 100.0f;
        return u - std::floor(u);
      };
      EXPECT_NEAR(s.u0, expectedU(s.x0), 1e-4);
      float endU = expectedU(s.x1);
      EXPECT_NEAR(std::fmod(s.u1, 1.0f), endU < 1e-4f ? 0.0f : endU, 1e-4);
      EXPECT_GT(s.u1, s.u0);
      if (i > 0) {
        EXPECT_NEAR(spans[i - 1].x1, s.x0, 1e-3) << "no gap or overlap";
      }
    }
  }
}

TEST_F(RenderTest, SpriteBoundsFollowTheWorldTransform) {
  auto s = MakeSprite("a", 400, 200);  // 2 x 1 units
  s->pivot = {0, 0};
  auto* sr = AddSprite("B", s, {3, 1});
  sr->node()->SetLocalRotation(90);
  sr->node()->SetLocalScale(2);
  Bounds b = sr->GetBounds();
  EXPECT_NEAR(b.Min().x, 1, 1e-4);
  EXPECT_NEAR(b.Max().x, 3, 1e-4);
  EXPECT_NEAR(b.Min().y, 1, 1e-4);
  EXPECT_NEAR(b.Max().y, 5, 1e-4);
  sr->SetSprite(nullptr);
  EXPECT_EQ(sr->GetBounds().extents, Vec3{});
}

struct MaskTest : RenderTest {
  testing::RecordingBackend backend;
  SpriteRenderer* balloon = nullptr;
  SpriteMask* mask = nullptr;
  void SetUp() override {
    engine.SetRenderBackend(&backend);
    // The box's mask: 2 x 2 units centred at (0, -2) -> screen x 924..1124, y 468..668.
    Node* box = root->CreateChild("Box");
    box->SetPosition({0, -2, 0});
    mask = box->AddComponent<SpriteMask>();
    auto ms = MakeSprite("mask", 400, 400);
    mask->SetSprite(ms);
    // The balloon, 1 x 1 centred at (0, -1): half of it inside the mask.
    balloon = AddSprite("Balloon", MakeSprite("balloon"), {0, -1}, "Balloons");
  }
  void TearDown() override { engine.SetRenderBackend(nullptr); }
};

TEST_F(MaskTest, MaskInteractionClipsToInsideOrOutsideTheMaskBounds) {
  struct Case {
    MaskInteraction mi;
    Vec2 balloonPos;
    int draws;
    std::vector<testing::RecordingBackend::Clip> clips;  // top-left pixels, then the reset
  };
  const Case cases[] = {
      {MaskInteraction::None, {0, -1}, 1, {}},
      // Outside: only the part above the box's top edge (y > 668 bottom-up = y < 868 top-down).
      {MaskInteraction::VisibleOutsideMask, {0, -1}, 1, {{974, 818, 100, 50}, {0, 0, 0, 0}}},
      {MaskInteraction::VisibleInsideMask, {0, -1}, 1, {{974, 868, 100, 50}, {0, 0, 0, 0}}},
      // Wholly inside the mask: hidden outside, plain inside.
      {MaskInteraction::VisibleOutsideMask, {0, -2}, 0, {}},
      {MaskInteraction::VisibleInsideMask, {0, -2}, 1, {}},
      // Over the mask's top-right corner: the outside is an L of two rectangles.
      {MaskInteraction::VisibleOutsideMask,
       {1, -1},
       2,
       {{1074, 818, 100, 50}, {1124, 868, 50, 50}, {0, 0, 0, 0}}},
      // Far from any mask: inside shows nothing, outside everything.
      {MaskInteraction::VisibleInsideMask, {5, 5}, 0, {}},
      {MaskInteraction::VisibleOutsideMask, {5, 5}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << int(c.mi) << " at " << c.balloonPos.x << "," << c.balloonPos.y);
    balloon->SetMaskInteraction(c.mi);
    balloon->node()->SetPosition(c.balloonPos);
    renderer.Render();
    ASSERT_EQ(int(backend.draws.size()), c.draws);
    ASSERT_EQ(backend.clips.size(), c.clips.size());
    for (size_t i = 0; i < c.clips.size(); ++i) {
      EXPECT_EQ(backend.clips[i].x, c.clips[i].x);
      EXPECT_EQ(backend.clips[i].y, c.clips[i].y);
      EXPECT_EQ(backend.clips[i].w, c.clips[i].w);
      EXPECT_EQ(backend.clips[i].h, c.clips[i].h);
    }
  }
}

TEST_F(MaskTest, DisabledMasksAndCustomRangesStopMasking) {
  balloon->SetMaskInteraction(MaskInteraction::VisibleOutsideMask);
  mask->SetEnabled(false);
  renderer.Render();
  EXPECT_TRUE(backend.clips.empty());

  mask->SetEnabled(true);
  int balloons = renderer.Layers().IndexOf("Balloons");
  mask->SetCustomRange(balloons, 10, balloons, 20);  // masks orders 11..20 of Balloons only
  renderer.Render();
  EXPECT_TRUE(backend.clips.empty());
  balloon->SetSortingOrder(20);
  renderer.Render();
  EXPECT_FALSE(backend.clips.empty());
}

TEST_F(MaskTest, ClippedRenderersDoNotMergeWithTheirNeighbours) {
  auto* after = AddSprite("After", MakeSprite("balloon"), {3, 3}, "Balloons", 1);
  balloon->SetMaskInteraction(MaskInteraction::VisibleOutsideMask);
  renderer.Render();
  ASSERT_EQ(renderer.Batches().size(), 2u);
  EXPECT_TRUE(renderer.Batches()[0].clipped);
  EXPECT_FALSE(renderer.Batches()[1].clipped);
  EXPECT_EQ(renderer.Items().back().source, static_cast<IWorldDrawable*>(after));
}

// --- Draw list: merging, trims, covered quads, frames not drawn again --------------------------

// A sprite on an atlas page: `rect` is where its whole picture would lie on the 1000 x 1000 page
// (pixels, bottom-left origin) and `trim` the part that is stored.
std::shared_ptr<Sprite> AtlasSprite(const std::string& page, Rect rect, Rect trim = {}) {
  auto s = MakeSprite(page, 1000, 1000);
  s->path = page + "/" + std::to_string(int(rect.x)) + "_" + std::to_string(int(rect.y));
  s->pixelRect = rect;
  s->trimRect = trim;
  return s;
}

// At points all over the screen, the quad on top in the submitted draw list is the one on top in
// sorted order (quads here are axis-aligned: a quad covers its box).
void ExpectSameQuadOnTop(const Renderer& r) {
  auto top = [](const std::vector<Vertex>& v, float x, float y) -> const Vertex* {
    const Vertex* found = nullptr;
    for (size_t q = 0; q + 4 <= v.size(); q += 4) {
      float x0 = v[q].x, x1 = v[q].x, y0 = v[q].y, y1 = v[q].y;
      for (size_t i = q + 1; i < q + 4; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
      }
      if (x > x0 && x < x1 && y > y0 && y < y1) found = &v[q];
    }
    return found;
  };
  int differ = 0;
  for (float y = 1; y < 1536; y += 6)
    for (float x = 1; x < 2048; x += 6) {
      const Vertex* a = top(r.Vertices(), x, y);
      const Vertex* b = top(r.DrawVertices(), x, y);
      const bool same =
          (!a && !b) || (a && b && a->x == b->x && a->y == b->y && a->u == b->u && a->v == b->v);
      if (!same && ++differ <= 3) ADD_FAILURE() << "another quad on top at " << x << ", " << y;
    }
}

TEST_F(RenderTest, DrawListPutsEachQuadInTheEarliestCallItCanReach) {
  // Balloons side by side, each a body and a cover from page P with a letter from page L (or a
  // picture from page E) between them. Joining the nearest call of its page, each body would
  // follow the last cover and every balloon would cost two calls.
  struct Case {
    const char* what;
    std::vector<const char*> middles;  // the page of each balloon's middle
    size_t calls;
  };
  const Case cases[] = {
      {"letters only: bodies, letters, covers", {"L", "L", "L", "L"}, 3},
      // The first letter starts a call right after the bodies, not after the picture's cover.
      {"a picture, then letters", {"E", "L", "L"}, 4},
      {"letters around a picture", {"L", "E", "L"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Node*> made;
    for (size_t i = 0; i < c.middles.size(); ++i) {
      const Vec2 at{-7.5f + 3 * float(i), 0};
      const int order = 3 * int(i);
      made.push_back(
          AddSprite("body", AtlasSprite("P", {0, 0, 200, 200}), at, "Default", order)->node());
      made.push_back(
          AddSprite("middle", AtlasSprite(c.middles[i], {0, 0, 100, 100}), at, "Default", order + 1)
              ->node());
      made.push_back(
          AddSprite("cover", AtlasSprite("P", {200, 0, 150, 150}), at, "Default", order + 2)
              ->node());
    }
    renderer.Render();
    // In sorted order only a cover and the next body are drawn one after the other.
    EXPECT_EQ(renderer.Batches().size(), 2 * c.middles.size() + 1);
    EXPECT_EQ(renderer.DrawBatches().size(), c.calls);
    ExpectSameQuadOnTop(renderer);
    for (Node* n : made) Destroy(n);
    engine.Step(0.01f);
  }
}

TEST_F(RenderTest, DrawListMergesQuadsOfOnePageUnlessAnotherPageOverlapsBetween) {
  // Balloons: a body from page A with a letter from page B on top, side by side.
  std::vector<SpriteRenderer*> letters;
  for (int i = 0; i < 4; ++i) {
    AddSprite("body", AtlasSprite("A", {0, 0, 200, 200}), {-6.0f + 3 * i, 0}, "Default", 2 * i);
    letters.push_back(AddSprite("letter", AtlasSprite("B", {0, 0, 100, 100}), {-6.0f + 3 * i, 0},
                                "Default", 2 * i + 1));
  }
  renderer.Render();
  EXPECT_EQ(renderer.Batches().size(), 8u);  // sorted order alternates pages
  ASSERT_EQ(renderer.DrawBatches().size(), 2u);
  EXPECT_EQ(renderer.DrawBatches()[0].indexCount, 24);
  EXPECT_EQ(renderer.Stats().drawCalls, 2);
  // Every body still lies under its own letter: A is drawn first.
  EXPECT_EQ(renderer.DrawBatches()[0].sprite->file, "A.png");

  // A letter reaching over the next body keeps that body (and what follows) after it.
  letters[1]->node()->SetPosition({0.5f, 0});
  renderer.Render();
  ASSERT_EQ(renderer.DrawBatches().size(), 4u);
  std::vector<std::string> files;
  for (const auto& b : renderer.DrawBatches()) files.push_back(b.sprite->file);
  EXPECT_EQ(files, (std::vector<std::string>{"A.png", "B.png", "A.png", "B.png"}));
  ExpectSameQuadOnTop(renderer);
  EXPECT_EQ(renderer.Stats().quads, 8);
  EXPECT_EQ(renderer.DrawVertices().size(), 32u);
}

TEST_F(RenderTest, TrimmedSpritesDrawOnlyTheirStoredTexelsAtTheirOwnSize) {
  // A 200 x 200 picture whose texels are its middle 100 x 50, stored at (500, 300) on the page.
  auto s = AtlasSprite("A", {450, 250, 200, 200}, {500, 300, 100, 50});
  SpriteRenderer* sr = AddSprite("S", s, {0, 0});
  renderer.Render();
  ASSERT_EQ(renderer.Vertices().size(), 4u);
  const Vertex* v = renderer.Vertices().data();
  // 100 px per unit: the picture is 100 x 100 screen pixels centred at (1024, 768).
  EXPECT_FLOAT_EQ(v[0].x, 1024 - 25);
  EXPECT_FLOAT_EQ(v[1].x, 1024 + 25);
  EXPECT_FLOAT_EQ(v[0].y, 768 + 50 - 25);  // the trim starts a quarter above the bottom
  EXPECT_FLOAT_EQ(v[2].y, 768 + 50 - 50);
  EXPECT_FLOAT_EQ(v[0].u, 0.5f);
  EXPECT_FLOAT_EQ(v[1].u, 0.6f);
  EXPECT_FLOAT_EQ(v[0].v, 0.7f);
  EXPECT_FLOAT_EQ(v[2].v, 0.65f);
  // Bounds, colliders and layout keep the whole picture.
  EXPECT_FLOAT_EQ(sr->GetBounds().Size().x, 1.0f);

  // Flipped: the cut follows the mirrored texels. Tiled: each tile is cut the same way.
  sr->SetFlipX(true);
  sr->node()->SetPosition({0.5f, 0});
  renderer.Render();
  v = renderer.Vertices().data();
  EXPECT_FLOAT_EQ(v[0].x, 1074 - 25);
  EXPECT_FLOAT_EQ(v[0].u, 0.6f);  // the left corner shows the picture's right side
  sr->SetFlipX(false);
  sr->SetDrawMode(SpriteDrawMode::Tiled);
  sr->SetSize({2, 1});
  renderer.Render();
  ASSERT_EQ(renderer.Vertices().size(), 8u);
  for (const Vertex& x : renderer.Vertices()) {
    EXPECT_GE(x.u, 0.5f - 1e-6f);
    EXPECT_LE(x.u, 0.6f + 1e-6f);
  }
  // A piece of the picture that holds no texels draws nothing.
  sr->SetSize({0.2f, 1});
  renderer.Render();
  EXPECT_TRUE(renderer.Vertices().empty());
}

TEST_F(RenderTest, QuadsWhollyUnderAnOpaqueQuadDrawnLaterAreDropped) {
  auto sky = MakeSprite("sky");
  auto hill = MakeSprite("hill");
  auto ground = MakeSprite("ground", 200, 200);
  ground->opaque = true;
  AddSprite("sky", sky, {0, 0}, "Default", 0);
  AddSprite("hill", hill, {0.8f, 0}, "Default", 1);  // reaches out of the ground
  SpriteRenderer* cover = AddSprite("ground", ground, {0, 0}, "Default", 2);
  cover->node()->SetLocalScale(Vec3{1.5f, 1.5f, 1});
  renderer.Render();
  EXPECT_EQ(renderer.Stats().coveredQuads, 1);
  EXPECT_EQ(renderer.DrawBatches().size(), 2u);
  EXPECT_NE(DrawOf(hill.get()), nullptr);
  EXPECT_EQ(DrawOf(sky.get()), nullptr);

  // Faded or rotated, the cover no longer hides what is under it.
  cover->SetColor({1, 1, 1, 0.5f});
  renderer.Render();
  EXPECT_EQ(renderer.Stats().coveredQuads, 0);
  cover->SetColor({1, 1, 1, 1});
  cover->node()->SetRotation(10);
  renderer.Render();
  EXPECT_EQ(renderer.Stats().coveredQuads, 0);
}

TEST_F(RenderTest, ADrawCallOfOpaqueQuadsOnlyIsSubmittedWithoutBlending) {
  testing::RecordingBackend backend;
  engine.SetRenderBackend(&backend);
  // Page S: an opaque sky strip and hill; page A: a see-through cloud over the sky.
  auto solid = AtlasSprite("S", {0, 0, 200, 200});
  solid->opaque = true;
  auto seeThrough = AtlasSprite("S", {200, 0, 200, 200});
  SpriteRenderer* sky = AddSprite("sky", solid, {0, 4}, "Default", 0);
  sky->node()->SetLocalScale(Vec3{20, 3, 1});
  AddSprite("cloud", AtlasSprite("A", {0, 0, 200, 200}), {-3, 4}, "Default", 1);
  SpriteRenderer* hill = AddSprite("hill", solid, {6, -4}, "Default", 2);
  auto frame = [&] {
    renderer.Invalidate();
    renderer.Render();
    std::vector<std::pair<int, bool>> out;  // quads and opaque, per draw
    for (const auto& d : backend.draws) out.emplace_back(d.indices / 6, d.opaque);
    return out;
  };
  using Draws = std::vector<std::pair<int, bool>>;
  // The hill joins the sky's call (nothing between overlaps it): both opaque, so unblended.
  EXPECT_EQ(frame(), (Draws{{2, true}, {1, false}}));
  EXPECT_GT(renderer.Stats().opaquePixels, 2000.0 * 300);

  // One see-through quad in a call blends all of it; the calls stay as they were.
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a see-through hill", [&] { hill->SetSprite(seeThrough); }},
      {"a faded sky",
       [&] {
         hill->SetSprite(solid);
         sky->SetColor({1, 1, 1, 0.9f});
       }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(frame(), (Draws{{2, false}, {1, false}})) << c.what;
    EXPECT_EQ(renderer.Stats().opaquePixels, 0) << c.what;
  }
  EXPECT_FALSE(backend.opaque) << "the hint is cleared after the frame";
  engine.SetRenderBackend(nullptr);
}

TEST_F(RenderTest, AStripsOpaqueRowsAreAQuadOfTheirOwn) {
  testing::RecordingBackend backend;
  engine.SetRenderBackend(&backend);
  // The lower half of the picture (page rows 0-100, bottom-left origin) is opaque.
  auto ground = AtlasSprite("A", {0, 0, 200, 200});
  ground->opaqueRows = {0, 0, 200, 100};
  SpriteRenderer* sr = AddSprite("ground", ground, {0, -4});
  sr->node()->SetLocalScale(Vec3{20, 3, 1});  // 2000 x 300 px, from y 1018 to 1318
  renderer.Render();
  // Two quads, one call (blended: the ragged half is see-through).
  ASSERT_EQ(backend.draws.size(), 1u);
  EXPECT_EQ(backend.draws[0].indices, 12);
  EXPECT_FALSE(backend.draws[0].opaque);
  ASSERT_EQ(renderer.DrawVertices().size(), 8u);
  const Vertex* body = renderer.DrawVertices().data();
  const Vertex* edge = body + 4;
  // The body is the bottom half; the ragged half above meets it on the same row and texel.
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(body[i].y, 1168 - 0.01f);
    EXPECT_LE(edge[i].y, 1168 + 0.01f);
  }
  EXPECT_FLOAT_EQ(body[3].y, edge[0].y);
  EXPECT_FLOAT_EQ(body[3].v, edge[0].v);
  EXPECT_NEAR(body[3].v, 0.9f, 1e-6f);
  EXPECT_DOUBLE_EQ(renderer.Stats().coveredPixels, 2000.0 * 300);

  // Too small to be worth a quad of its own, or faded: one quad as before.
  for (auto change : std::vector<std::function<void()>>{[&] {
                                                          sr->node()->SetLocalScale(Vec3{2, 1, 1});
                                                        },
                                                        [&] {
                                                          sr->node()->SetLocalScale(Vec3{20, 3, 1});
                                                          sr->SetColor({1, 1, 1, 0.5f});
                                                        }}) {
    change();
    renderer.Invalidate();
    renderer.Render();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.draws[0].indices, 6);
    EXPECT_FALSE(backend.draws[0].opaque);
  }
  engine.SetRenderBackend(nullptr);
}

TEST_F(RenderTest, ASliverOfATiledStripCutsItsOpaqueRowsLikeTheRest) {
  // A sky (y 268 to 1268) behind a scrolled tiled ground of 2400 x 300 px (x -50 to 2350) whose
  // lower half is opaque (y 1168 to 1318). Where its texture wraps the ground is drawn in pieces,
  // two of them slivers of 100 px: each sliver's body must be opaque too, or the row of opaque
  // bodies would not reach across the screen and the sky under it would be drawn.
  auto ground = AtlasSprite("A", {0, 0, 200, 200});
  ground->opaqueRows = {0, 0, 200, 100};
  auto skyPicture = AtlasSprite("S", {0, 0, 200, 200});
  SpriteRenderer* sky = AddSprite("sky", skyPicture, {0, 0}, "Default", 0);
  sky->node()->SetLocalScale(Vec3{25, 10, 1});
  SpriteRenderer* sr = AddSprite("ground", ground, {1.26f, -4}, "Default", 1);
  sr->node()->SetLocalScale(Vec3{20, 3, 1});
  sr->SetDrawMode(SpriteDrawMode::Tiled);
  sr->SetSize({1.2f, 1});
  sr->SetScrollOffset(0.95f);
  renderer.Render();
  EXPECT_EQ(renderer.Stats().cutQuads, 1);
  ASSERT_NE(DrawOf(skyPicture.get()), nullptr);
  const Vertex* v = renderer.DrawVertices().data() + DrawOf(skyPicture.get())->firstVertex;
  for (int i = 0; i < 4; ++i) EXPECT_LE(v[i].y, 1168 + 0.01f) << i;
  // The pieces on screen (100, 1900 and 100 px wide), each a body and a ragged edge.
  EXPECT_EQ(renderer.Stats().quads, 1 + 6);
}

TEST_F(RenderTest, WhatAnOpaqueQuadHidesFromSideToSideIsCutAway) {
  // A sky of 2500 x 1000 px (x -226 to 2274, y 268 to 1268) and, drawn after it, an opaque
  // ground of 21 x 4 tiles of 100 px (x -26 to 2074, y 968 to 1368): its rows reach across the
  // screen, though not across the whole sky.
  auto skyPicture = AtlasSprite("S", {0, 0, 200, 200});
  auto groundPicture = AtlasSprite("A", {0, 0, 200, 200});
  groundPicture->opaque = true;
  SpriteRenderer* sky = AddSprite("sky", skyPicture, {0, 0}, "Default", 0);
  sky->node()->SetLocalScale(Vec3{25, 10, 1});
  SpriteRenderer* ground = AddSprite("ground", groundPicture, {0, -4}, "Default", 1);
  ground->SetDrawMode(SpriteDrawMode::Tiled);
  ground->SetSize({21, 4});
  renderer.Render();
  EXPECT_GE(renderer.Stats().cutQuads, 1);
  EXPECT_EQ(renderer.Stats().coveredQuads, 0);
  ASSERT_EQ(renderer.DrawBatches().size(), 2u);
  ASSERT_NE(DrawOf(skyPicture.get()), nullptr);
  const Vertex* v = renderer.DrawVertices().data() + DrawOf(skyPicture.get())->firstVertex;
  float bottom = 0;
  for (int i = 0; i < 4; ++i) {
    bottom = std::max(bottom, v[i].y);
    // The texels keep their place on screen: v runs 0.8 at the top to 1.0 at the old bottom.
    EXPECT_NEAR(v[i].v, 0.8f + 0.2f * (v[i].y - 268) / 1000, 1e-5f) << i;
  }
  EXPECT_FLOAT_EQ(bottom, 968);
  EXPECT_DOUBLE_EQ(renderer.Stats().coveredPixels, 2048.0 * 700 + 2048.0 * 400);

  // Not cut when the cover leaves the sky showing on both sides or at both ends, or is tilted.
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"narrower than the screen",
       [&] {
         ground->SetSize({15, 4});
       }},
      {"in the middle of the sky",
       [&] {
         ground->SetSize({21, 4});
         ground->node()->SetPosition({0, 0});
       }},
      {"tilted",
       [&] {
         ground->node()->SetPosition({0, -4});
         ground->node()->SetRotation(5);
       }},
  };
  for (const Case& c : cases) {
    c.change();
    renderer.Render();
    EXPECT_EQ(renderer.Stats().cutQuads, 0) << c.what;
    EXPECT_EQ(renderer.Stats().coveredQuads, 0) << c.what;
  }
}

TEST_F(RenderTest, CoveredPixelsCountWhatIsSubmittedOnScreen) {
  // Two 100 x 100 px quads, one half past the left edge (the view is 2048 px wide: +-10.24 u).
  AddSprite("in", MakeSprite("a"), {0, 0});
  AddSprite("edge", MakeSprite("a"), {-10.24f, 0});
  renderer.Render();
  EXPECT_DOUBLE_EQ(renderer.Stats().coveredPixels, 10000 + 5000);
}

struct CountingBackend : testing::RecordingBackend {
  uint64_t generation = 1;
  uint64_t ContentGeneration() const override { return generation; }
};

TEST_F(RenderTest, AFrameEqualToTheLastDrawnIsNotDrawnAgain) {
  CountingBackend backend;
  engine.SetRenderBackend(&backend);
  SpriteRenderer* sr = AddSprite("S", MakeSprite("a"), {0, 0});
  // A tenth of a second between frames: small changes are not held back here.
  auto frame = [&] {
    engine.Step(0.1f);
    renderer.Render();
    return renderer.FrameDrawn();
  };
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame());
  EXPECT_EQ(backend.frames, 1);

  // A drift too small to see waits until it adds up (100 px per unit: 0.1 px, then 0.3 px).
  sr->node()->SetPosition({0.001f, 0});
  EXPECT_FALSE(frame());
  sr->node()->SetPosition({0.003f, 0});
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame());
  const int before = backend.frames;

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"moved",
       [&] {
         sr->node()->SetPosition({0.01f, 0});
       }},
      {"tinted",
       [&] {
         sr->SetColor({1, 0, 0, 1});
       }},
      {"invalidated", [&] { renderer.Invalidate(); }},
      {"window lost its picture", [&] { ++backend.generation; }},
      {"new picture", [&] { sr->SetSprite(MakeSprite("b")); }},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_TRUE(frame()) << s.what;
    EXPECT_FALSE(frame()) << s.what;
  }
  EXPECT_EQ(backend.frames, before + int(std::size(steps)));

  // A small change right after a drawn frame waits for the next slot (1/20 s); a big one does not.
  sr->node()->SetPosition({1, 0});
  EXPECT_TRUE(frame());
  sr->node()->SetPosition({2, 0});
  engine.Step(0.01f);
  renderer.Render();
  EXPECT_FALSE(renderer.FrameDrawn()) << "a 100 px sprite moved 1/100 s after the last frame";
  engine.Step(0.05f);
  renderer.Render();
  EXPECT_TRUE(renderer.FrameDrawn());
  sr->node()->SetLocalScale(Vec3{20, 20, 1});  // now it covers the screen
  engine.Step(0.01f);
  renderer.Render();
  EXPECT_TRUE(renderer.FrameDrawn());
  engine.SetRenderBackend(nullptr);
}

TEST_F(RenderTest, AFrameThatChangesInASmallPartOffersTheBackendThatPartAlone) {
  struct OfferedBackend : CountingBackend {
    std::vector<Clip> offers;
    bool RedrawOnly(int x, int y, int w, int h) override {
      offers.push_back({x, y, w, h});
      return true;
    }
  } backend;
  engine.SetRenderBackend(&backend);
  AddSprite("still", MakeSprite("a"), {-5, 0});
  SpriteRenderer* moving = AddSprite("moving", MakeSprite("b"), {0, 0});
  auto frame = [&] {
    engine.Step(0.1f);
    renderer.Render();
    return renderer.FrameDrawn();
  };
  ASSERT_TRUE(frame());
  EXPECT_TRUE(backend.offers.empty()) << "nothing to keep before the first frame";

  // 100 px a unit on a 2048 x 1536 screen: the 100 px quad at the centre moves 100 px right.
  moving->node()->SetPosition({1, 0});
  ASSERT_TRUE(frame());
  ASSERT_EQ(backend.offers.size(), 1u);
  const auto& r = backend.offers.back();
  EXPECT_LE(r.x, 974);  // its old left edge (y from the top: 718 to 818 either way)
  EXPECT_GE(r.x + r.w, 1174);
  EXPECT_LE(r.y, 718);
  EXPECT_GE(r.y + r.h, 818);
  EXPECT_LT(r.w, 220);  // and nothing of the still quad
  EXPECT_LT(r.h, 120);
  EXPECT_EQ(backend.draws.size(), 2u) << "the whole list is still submitted";

  // A change over most of the screen is drawn whole, without an offer.
  moving->node()->SetLocalScale(Vec3{20, 20, 1});
  ASSERT_TRUE(frame());
  EXPECT_EQ(backend.offers.size(), 1u);
  engine.SetRenderBackend(nullptr);
}

}  // namespace
}  // namespace engine
