/*
 * Follows eight image pieces from a node that starts inactive, through mid-flight, to the end of
 * the burst, judging them by alpha and local position.
 */
#include "lib/ui/ui_burst.h"

#include <gtest/gtest.h>

#include "lib/ui/ui_fixture.h"

namespace WumoLibs {
namespace {

struct BurstTest : testing::UIAppTest {};

TEST_F(BurstTest, PiecesFlyOutAllRoundAndFadeAway) {
  engine::Node* n = Rect(canvas, "Burst", {0, 0}, {10, 10})->node();
  n->SetActive(false);  // authored: fields first, then it wakes
  auto* burst = n->AddComponent<UIBurst>();
  for (int i = 0; i < 8; ++i) {
    auto* img = Rect(n, "P", {0, 0}, {20, 20})->node()->AddComponent<engine::UIImage>();
    burst->arrayPieces.push_back(img);
  }
  burst->distance = {100, 200};
  n->SetActive(true);
  Step();
  for (auto& p : burst->arrayPieces) EXPECT_EQ(p->GetColor().a, 0);  // hidden until played
  burst->Play();
  StepSeconds(0.3f);
  int left = 0, right = 0;
  for (auto& p : burst->arrayPieces) {
    EXPECT_GT(p->GetColor().a, 0.9f);
    float x = p->node()->LocalPosition().x;
    // Each comparison adds 0 or 1, so a piece still within 10 units of the centre counts for
    // neither side.
    left += x < -10;
    right += x > 10;
  }
  EXPECT_GE(left, 2);
  EXPECT_GE(right, 2);
  StepSeconds(0.5f);
  for (auto& p : burst->arrayPieces) {
    EXPECT_NEAR(p->GetColor().a, 0, 1e-4);
    // The length ignores direction, so pieces on all sides share one check: 100 to 200, with 0.01
    // for rounding.
    float d = p->node()->LocalPosition().Length();
    EXPECT_GE(d, 100 - 1e-2);
    EXPECT_LE(d, 200 + 1e-2);
  }
}

}  // namespace
}  // namespace WumoLibs
