/*
 * Checks the camera's conversions between screen, viewport and world space, and which camera holds
 * the main role. Each test builds its own Engine with a fixed screen size and adds cameras as
 * components on scene nodes. Expected positions follow from the orthographic half height, 7.68
 * world units until a test changes it, and from that height times the aspect for the half width.
 */
#include "platform/core/camera.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace engine {
namespace {

EngineConfig Screen(int w, int h) {
  EngineConfig c;
  c.screenWidth = w;
  c.screenHeight = h;
  c.seed = 1;
  return c;
}

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CameraTest, ConversionsRoundTripAndMapTheScreenEdges) {
  struct Case {
    int w, h;
  };
  for (Case c : {Case{2048, 1536}, Case{1024, 768}, Case{1920, 1080}, Case{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Engine e(Screen(c.w, c.h));
    Node* n = e.GetWorld().CreateScene("s")->Root()->CreateChild("Camera");
    n->SetPosition({3, -2, -10});
    auto* cam = n->AddComponent<Camera>();
    float aspect = float(c.w) / float(c.h);
    // At 2048x1536 the aspect is 4/3, so the half width is 10.24 units.
    float halfW = 7.68f * aspect;
    EXPECT_FLOAT_EQ(cam->Aspect(), aspect);

    // Screen pixels are bottom-left: the corners map to the edges of the visible area.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {3 - halfW, -2 - 7.68f, 0});
    ExpectNear(cam->ScreenToWorldPoint({float(c.w), float(c.h), 10}), {3 + halfW, -2 + 7.68f, 0});
    // The z passed in is the distance in front of the camera: 10 from z = -10 lands on the plane z
    // = 0, while 0 gives the camera's own position.
    ExpectNear(cam->ScreenToWorldPoint({c.w * 0.5f, c.h * 0.5f, 0}), {3, -2, -10});
    ExpectNear(cam->ViewportToWorldPoint({1, 0, 10}), {3 + halfW, -2 - 7.68f, 0});
    ExpectNear(cam->WorldToViewportPoint({3, -2 + 7.68f, 0}), {0.5f, 1, 10});

    for (Vec3 w : {Vec3{0, 0, 0}, Vec3{-5.5f, 3.25f, 2}, Vec3{12, -7, 0}}) {
      // The round trip must carry depth too: the point at z = 2 is 12 in front of the camera and
      // has to come back at 2.
      ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w);
      ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(w)), w);
    }
    // 1 world unit is screenHeight / 15.36 pixels whatever the width.
    Vec3 a = cam->WorldToScreenPoint({0, 0, 0}), b = cam->WorldToScreenPoint({1, 1, 0});
    // For a height of 1536 this is 100 pixels per unit; for 1080 it is 70.3125 at both widths.
    EXPECT_NEAR(b.x - a.x, c.h / 15.36f, 1e-2f);
    EXPECT_NEAR(b.y - a.y, c.h / 15.36f, 1e-2f);
  }
}

TEST(CameraTest, OrthographicSizeAndScreenChangesApplyAtOnce) {
  Engine e(Screen(2048, 1536));
  auto* cam = e.GetWorld().CreateScene("s")->Root()->CreateChild("C")->AddComponent<Camera>();
  cam->SetOrthographicSize(5);
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 0}), {0, 5, 0});
  // No step runs before the next check, so the camera must use the new size at once. The aspect is
  // now 1, which makes the half width equal the half height of 5.
  e.SetScreenSize(1000, 1000);
  ExpectNear(cam->ViewportToWorldPoint({1, 1, 0}), {5, 5, 0});
  Rect r = cam->WorldRect();
  EXPECT_FLOAT_EQ(r.x, -5);
  EXPECT_FLOAT_EQ(r.w, 10);
}

TEST(CameraTest, FirstEnabledMainCameraWinsAndTheNextTakesOver) {
  Engine e(Screen(2048, 1536));
  Node* root = e.GetWorld().CreateScene("s")->Root();
  EXPECT_EQ(e.MainCamera(), nullptr);
  auto* a = root->CreateChild("A")->AddComponent<Camera>();
  auto* side = root->CreateChild("Side")->AddComponent<Camera>();
  // Created before B, so it would be next in line if cameras that are not main were considered.
  side->SetMain(false);
  auto* b = root->CreateChild("B")->AddComponent<Camera>();
  EXPECT_EQ(e.MainCamera(), a);
  EXPECT_EQ(Camera::Main(), a);

  a->node()->SetActive(false);
  EXPECT_EQ(e.MainCamera(), b);
  a->node()->SetActive(true);
  EXPECT_EQ(e.MainCamera(), b) << "a returning camera does not steal the role";

  Destroy(b->node());
  e.Step(1 / 60.f);
  EXPECT_EQ(e.MainCamera(), a);
  // A is still active here and Side is also not main, so no candidate is left.
  a->SetMain(false);
  EXPECT_EQ(e.MainCamera(), nullptr) << "a camera that is not main never becomes main";
  side->SetMain(true);
  EXPECT_EQ(e.MainCamera(), side);
}

}  // namespace
}  // namespace engine
