#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "ride/exit_system2.h"
#include "ride/game_controller.h"
#include "ride_fixture.h"

namespace popride::ridetest {
namespace {

// The ride's class-wide values belong to one app: the next app starts from the defaults even
// when it never makes the component that would reset them.
TEST(RideClassState, SpeedScaleIsFreshInAnAppWithoutAController) {
  {
    engine::Engine first{TestConfig()};
    GameController::SubTractSpeedScale(0.3f);
    EXPECT_FLOAT_EQ(GameController::SpeedScale(), 0.7f);
  }
  engine::Engine next{TestConfig()};
  EXPECT_FLOAT_EQ(GameController::SpeedScale(), 1.0f);
  EXPECT_FALSE(GameController::IsInBoost());
  EXPECT_EQ(GameController::Instance(), nullptr);
}

TEST(RideClassState, ExitControlIsNotInteractiveInAnAppThatNeverMadeOne) {
  engine::Engine first{TestConfig()};
  auto* exit = first.GetWorld()
                   .CreateScene("Main")
                   ->Root()
                   ->CreateChild("Exit")
                   ->AddComponent<ExitSystem2>();
  exit->Show();
  ASSERT_TRUE(ExitSystem2::IsInteractive());
  {
    // A second app while the first still runs: its control was never made.
    engine::Engine next{TestConfig()};
    EXPECT_FALSE(ExitSystem2::IsInteractive());
    EXPECT_EQ(ExitSystem2::Instance(), nullptr);
  }
  EXPECT_TRUE(ExitSystem2::IsInteractive());
}

}  // namespace
}  // namespace popride::ridetest
