#include "platform/core/input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"

namespace engine {
namespace {

struct InputTest : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.seed = 1;
    return c;
  }()};
  Input& in = engine.GetInput();

  // "finger:phase@x,y" for every touch of the frame after a step.
  std::string Frame() {
    engine.Step(1 / 60.f);
    static const char* kPhase[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    for (const Touch& t : in.Touches()) {
      if (!s.empty()) s += " ";
      s += std::to_string(t.fingerId) + ":" + kPhase[int(t.phase)] + "@" +
           std::to_string(int(t.position.x)) + "," + std::to_string(int(t.position.y));
    }
    return s;
  }
};

TEST_F(InputTest, PhasesOfAPressMoveAndRelease) {
  in.QueueTouchDown(0, 10, 20);
  EXPECT_EQ(Frame(), "0:Began@10,20");
  EXPECT_EQ(Frame(), "0:Stationary@10,20");
  in.QueueTouchMove(0, 15, 20);
  in.QueueTouchMove(0, 18, 24);
  EXPECT_EQ(Frame(), "0:Moved@18,24");
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{8, 4}));
  EXPECT_EQ(in.GetTouch(0).startPosition, (Vec2{10, 20}));
  EXPECT_EQ(Frame(), "0:Stationary@18,24");
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{0, 0}));
  in.QueueTouchUp(0, 19, 24);
  EXPECT_EQ(Frame(), "0:Ended@19,24");
  EXPECT_EQ(Frame(), "");
}

TEST_F(InputTest, TapsWithinOneFrameAreNeverLost) {
  // Down and up between two frames: Began, then Ended at the lift position.
  in.QueueTouchDown(0, 5, 5);
  in.QueueTouchMove(0, 6, 5);
  in.QueueTouchUp(0, 7, 5);
  EXPECT_EQ(Frame(), "0:Began@6,5");
  EXPECT_EQ(Frame(), "0:Ended@7,5");
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{1, 0}));
  EXPECT_EQ(Frame(), "");

  // Two taps of the same finger in one frame: the second starts once the first has ended.
  in.QueueTouchDown(0, 1, 1);
  in.QueueTouchUp(0, 1, 1);
  in.QueueTouchDown(0, 2, 2);
  in.QueueTouchUp(0, 2, 2);
  in.QueueTouchDown(1, 9, 9);  // another finger is not held back
  EXPECT_EQ(Frame(), "0:Began@1,1 1:Began@9,9");
  EXPECT_EQ(Frame(), "0:Ended@1,1 1:Stationary@9,9");
  EXPECT_EQ(Frame(), "1:Stationary@9,9 0:Began@2,2");
  EXPECT_EQ(Frame(), "1:Stationary@9,9 0:Ended@2,2");
  EXPECT_EQ(Frame(), "1:Stationary@9,9");
}

TEST_F(InputTest, CancelsAndStrayEvents) {
  in.QueueTouchMove(3, 1, 1);  // no such touch
  in.QueueTouchUp(4, 1, 1);
  EXPECT_EQ(Frame(), "");
  in.QueueTouchDown(0, 1, 1);
  in.QueueTouchDown(1, 2, 2);
  EXPECT_EQ(Frame(), "0:Began@1,1 1:Began@2,2");
  in.QueueTouchCancel(1, 3, 3);
  EXPECT_EQ(Frame(), "0:Stationary@1,1 1:Canceled@3,3");
  in.CancelAll();
  EXPECT_EQ(Frame(), "0:Canceled@1,1");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(in.FindTouch(0), nullptr);
}

}  // namespace
}  // namespace engine
