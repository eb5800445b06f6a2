#include "platform/core/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/node.h"
#include "platform/core/render.h"
#include "platform/core/world.h"
#include "render_test_backend.h"

namespace engine {
namespace {

EngineConfig Screen(int w, int h) {
  EngineConfig c;
  c.screenWidth = w;
  c.screenHeight = h;
  c.seed = 1;
  return c;
}

// Writes every pointer event it receives into a journal as "name:Event".
struct Probe : Component,
               IPointerDownHandler,
               IPointerUpHandler,
               IPointerClickHandler,
               IPointerEnterHandler,
               IPointerExitHandler {
  std::vector<std::string>* journal = nullptr;
  void Log(const char* ev) { journal->push_back(node()->Name() + ":" + ev); }
  void OnPointerDown(const PointerEvent&) override { Log("Down"); }
  void OnPointerUp(const PointerEvent&) override { Log("Up"); }
  void OnPointerClick(const PointerEvent&) override { Log("Click"); }
  void OnPointerEnter(const PointerEvent&) override { Log("Enter"); }
  void OnPointerExit(const PointerEvent&) override { Log("Exit"); }
};

struct Scroller : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
  std::vector<std::string>* journal = nullptr;
  void OnBeginDrag(const PointerEvent&) override { journal->push_back("scroll:Begin"); }
  void OnDrag(const PointerEvent& e) override {
    journal->push_back("scroll:Drag" + std::to_string(int(e.delta.x)));
  }
  void OnEndDrag(const PointerEvent&) override { journal->push_back("scroll:End"); }
};

struct UITest : ::testing::Test {
  Engine engine{Screen(2048, 1536)};
  Node* root = engine.GetWorld().CreateScene("s")->Root();
  Node* canvasNode = root->CreateChild("Canvas");
  UICanvas* canvas = canvasNode->AddComponent<UICanvas>();
  UILayer& ui = engine.UI();
  Input& input = engine.GetInput();
  std::vector<std::string> journal;

  UIRect* Rect(Node* parent, const char* name, Vec2 pos, Vec2 size) {
    Node* n = parent->CreateChild(name);
    auto* r = n->AddComponent<UIRect>();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(pos);
    return r;
  }
  UIImage* Image(Node* parent, const char* name, Vec2 pos, Vec2 size) {
    return Rect(parent, name, pos, size)->node()->AddComponent<UIImage>();
  }
  Probe* AddProbe(Node* n) {
    auto* p = n->AddComponent<Probe>();
    p->journal = &journal;
    return p;
  }
  // Canvas point -> screen pixel at 2048 x 1536 (one canvas unit per pixel, origin at centre).
  static Vec2 At(float x, float y) { return {1024 + x, 768 + y}; }
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
  void Step() { engine.Step(1 / 60.f); }
};

TEST(UILayoutTest, AnchorsFollowTheScreenScaledByHeight) {
  struct Case {
    int w, h;
  };
  for (Case c : {Case{2048, 1536}, Case{1920, 1080}, Case{1024, 768}, Case{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Engine e(Screen(c.w, c.h));
    Node* cn = e.GetWorld().CreateScene("s")->Root()->CreateChild("Canvas");
    cn->AddComponent<UICanvas>();
    // Top-right corner button, 10 units in from both edges.
    auto* corner = cn->CreateChild("Corner")->AddComponent<UIRect>();
    corner->SetAnchorMin({1, 1});
    corner->SetAnchorMax({1, 1});
    corner->SetPivot({1, 1});
    corner->SetSizeDelta({100, 50});
    corner->SetAnchoredPosition({-10, -10});
    // A panel stretched over the whole screen but for a 20 unit margin, with a centred child.
    auto* panel = cn->CreateChild("Panel")->AddComponent<UIRect>();
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    panel->SetSizeDelta({-40, -40});
    auto* inner = panel->node()->CreateChild("Inner")->AddComponent<UIRect>();
    inner->SetAnchorMin({0, 0.5f});
    inner->SetAnchorMax({0, 0.5f});
    inner->SetPivot({0, 0.5f});
    inner->SetSizeDelta({200, 200});
    e.UI().Layout();

    float s = c.h / 1536.0f;
    engine::Rect r = corner->ScreenRect();
    EXPECT_NEAR(r.x + r.w, c.w - 10 * s, 0.05);
    EXPECT_NEAR(r.y + r.h, c.h - 10 * s, 0.05);
    EXPECT_NEAR(r.w, 100 * s, 0.05);
    EXPECT_NEAR(r.h, 50 * s, 0.05);
    r = panel->ScreenRect();
    EXPECT_NEAR(r.x, 20 * s, 0.05);
    EXPECT_NEAR(r.w, c.w - 40 * s, 0.05);
    r = inner->ScreenRect();
    EXPECT_NEAR(r.x, 20 * s, 0.05);
    EXPECT_NEAR(r.y + r.h * 0.5f, c.h * 0.5f, 0.05);
    // UI nodes have true world positions: the canvas is 15.36 units high.
    EXPECT_NEAR(corner->node()->Position().y, 7.68f - 10 * 0.01f, 1e-4);
  }
}

TEST_F(UITest, NodeMovesAndAnchoredPositionStayInStep) {
  auto* r = Rect(canvasNode, "R", {100, 50}, {10, 10});
  ui.Layout();
  EXPECT_EQ(r->node()->LocalPosition().xy(), (Vec2{100, 50}));
  r->node()->SetLocalPosition({30, 40, 0});  // what a move tween does
  EXPECT_EQ(r->AnchoredPosition(), (Vec2{30, 40}));
  ui.Layout();
  EXPECT_EQ(r->node()->LocalPosition().xy(), (Vec2{30, 40}));
  r->SetAnchoredPosition({0, -5});
  EXPECT_EQ(r->node()->LocalPosition().xy(), (Vec2{0, -5}));
}

TEST_F(UITest, RaycastFindsTheTopmostTarget) {
  auto* under = Image(canvasNode, "Under", {0, 0}, {200, 200});
  auto* over = Image(canvasNode, "Over", {50, 0}, {200, 200});
  auto* label = root->CreateChild("x");  // a node outside any canvas: never hit
  label->AddComponent<UIRect>();
  label->AddComponent<UIImage>();
  ui.Layout();
  EXPECT_EQ(ui.Raycast(At(0, 0)), over);
  EXPECT_EQ(ui.Raycast(At(-90, 0)), under);
  EXPECT_EQ(ui.Raycast(At(500, 500)), nullptr);

  over->SetRaycastTarget(false);
  EXPECT_EQ(ui.Raycast(At(0, 0)), under);
  over->SetRaycastTarget(true);
  over->node()->SetLocalScale(0);  // a popup panel before it scales in
  EXPECT_EQ(ui.Raycast(At(0, 0)), under);
  over->node()->SetLocalScale(1);
  over->node()->SetActive(false);
  ui.Layout();
  EXPECT_EQ(ui.Raycast(At(0, 0)), under);

  // Texts do not catch touches unless asked; a child draws over its parent.
  auto* text = Rect(under->node(), "Label", {0, 0}, {50, 50})->node()->AddComponent<UIText>();
  ui.Layout();
  EXPECT_EQ(ui.Raycast(At(0, 0)), under);
  text->SetRaycastTarget(true);
  EXPECT_EQ(ui.Raycast(At(0, 0)), text);

  // A canvas with a higher sorting order is above, whatever the enable order.
  Node* popup = root->CreateChild("Popup");
  popup->AddComponent<UICanvas>()->SetSortingOrder(10);
  auto* back = Image(popup, "Back", {0, 0}, {2048, 1536});
  canvas->SetSortingOrder(5);
  ui.Layout();
  EXPECT_EQ(ui.Raycast(At(0, 0)), back);
  canvas->SetSortingOrder(20);
  ui.Layout();
  EXPECT_EQ(ui.Raycast(At(0, 0)), text);
}

TEST_F(UITest, ClickIsDownAndUpOnTheSameElement) {
  auto* button = Image(canvasNode, "Button", {0, 0}, {100, 100});
  auto* other = Image(canvasNode, "Other", {300, 0}, {100, 100});
  AddProbe(button->node());
  AddProbe(other->node());
  int clicks = 0;
  button->onPointerClick.push_back([&](const PointerEvent& e) {
    ++clicks;
    EXPECT_EQ(e.press, button->node());
  });

  // A tap inside one frame: Down in the first frame, Up and Click in the next.
  Vec2 p = At(10, 10);
  input.QueueTouchDown(0, p.x, p.y);
  input.QueueTouchUp(0, p.x, p.y);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Button:Enter", "Button:Down"}));
  EXPECT_TRUE(input.IsTouchOverUI(0));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Button:Up", "Button:Click", "Button:Exit"}));
  EXPECT_EQ(clicks, 1);

  // Pressed, slid off and released elsewhere: the button shrinks back (Exit) and never clicks.
  input.QueueTouchDown(1, p.x, p.y);
  Step();
  Take();
  Vec2 q = At(300, 0);
  input.QueueTouchMove(1, q.x, q.y);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Button:Exit", "Other:Enter"}));
  input.QueueTouchUp(1, q.x, q.y);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Button:Up", "Other:Exit"}));
  EXPECT_EQ(clicks, 1);

  // A cancelled press releases without a click.
  input.QueueTouchDown(2, p.x, p.y);
  Step();
  input.QueueTouchCancel(2, p.x, p.y);
  Step();
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"Button:Enter", "Button:Down", "Button:Up", "Button:Exit"}));

  // Touches elsewhere are not over the UI.
  Vec2 far = At(-800, -600);
  input.QueueTouchDown(3, far.x, far.y);
  Step();
  EXPECT_FALSE(input.IsTouchOverUI(3));
  EXPECT_TRUE(Take().empty());
}

TEST_F(UITest, EventsBubbleToTheFirstParentThatHandlesThem) {
  // A button whose handler sits on its node, with an icon child that takes the hits.
  Node* button = Rect(canvasNode, "Button", {0, 0}, {200, 200})->node();
  AddProbe(button);
  Image(button, "Icon", {0, 0}, {100, 100});
  Vec2 p = At(0, 0);
  input.QueueTouchDown(0, p.x, p.y);
  Step();
  input.QueueTouchUp(0, p.x, p.y);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Button:Enter", "Button:Down", "Button:Up",
                                              "Button:Click", "Button:Exit"}));

  // A disabled handler component is not a handler: nothing receives the press.
  button->GetComponent<Probe>()->SetEnabled(false);
  input.QueueTouchDown(0, p.x, p.y);
  Step();
  input.QueueTouchUp(0, p.x, p.y);
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(UITest, DraggingToAScrollingParentTakesThePressAway) {
  Node* list = Rect(canvasNode, "List", {0, 0}, {1000, 300})->node();
  auto* scroller = list->AddComponent<Scroller>();
  scroller->journal = &journal;
  auto* item = Image(list, "Item", {0, 0}, {200, 200});
  AddProbe(item->node());

  Vec2 p = At(0, 0);
  input.QueueTouchDown(0, p.x, p.y);
  Step();
  input.QueueTouchMove(0, p.x + 4, p.y);  // under the 10 pixel threshold
  Step();
  input.QueueTouchMove(0, p.x + 30, p.y);
  Step();
  input.QueueTouchUp(0, p.x + 30, p.y);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Item:Enter", "Item:Down", "scroll:Begin", "Item:Up",
                                              "scroll:Drag26", "scroll:End", "Item:Exit"}));
}

TEST_F(UITest, TextRunsAreRasterisedOnceAndDrawnInTheirColours) {
  testing::RecordingBackend backend;
  engine.SetRenderBackend(&backend);
  auto* rect = Rect(canvasNode, "Label", {0, 0}, {400, 200});
  auto* text = rect->node()->AddComponent<UIText>();
  text->SetFontSize(40);
  text->SetAlignment(TextAlignment::UpperLeft);
  text->SetColor({1, 1, 1, 0.5f});
  text->SetText("ab<color=#ff0000>cd</color>\nxyz");
  engine.Render();
  ASSERT_EQ(backend.texts.size(), 3u);
  EXPECT_EQ(backend.texts[1].text, "cd");
  EXPECT_EQ(backend.texts[0].pixelSize, 40);
  EXPECT_NE(backend.texts[0].font.find("Andika-Regular.ttf"), std::string::npos);

  const auto& v = engine.GetRenderer().Vertices();
  ASSERT_EQ(v.size(), 12u);
  // "ab" starts at the rectangle's top-left (screen 824, 668 top-down), "cd" follows it in red
  // with the text's alpha, "xyz" is the next line down.
  EXPECT_FLOAT_EQ(v[3].x, 824);
  EXPECT_FLOAT_EQ(v[3].y, 668);
  EXPECT_FLOAT_EQ(v[4 + 3].x, 824 + 20);
  EXPECT_EQ(v[4].color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(v[0].color, (Color{1, 1, 1, 0.5f}));
  EXPECT_FLOAT_EQ(v[8 + 3].y, 668 + 40);
  EXPECT_EQ(text->PreferredSize(), (Vec2{40, 80}));

  engine.Render();
  EXPECT_EQ(backend.texts.size(), 3u) << "kept while nothing changed";
  text->SetText("new");
  engine.Render();
  EXPECT_EQ(backend.texts.size(), 4u);
  EXPECT_EQ(backend.freed.size(), 3u);
  engine.SetRenderBackend(nullptr);
}

}  // namespace
}  // namespace engine
