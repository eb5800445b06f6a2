// The end of a ride as the child sees it: weather gone before a minigame, and the full bar's
// party (the real finish template) before the map.
#include "ride/ride_finish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "balloons/modified_balloon_system.h"
#include "balloons/progress_indicator.h"
#include "balloons/weather_system.h"
#include "lib/effects/item_particle_system.h"
#include "platform/core/node.h"
#include "platform/core/template.h"
#include "ride/ride_fixture.h"

namespace popride {
namespace {

using ridetest::RideFixture;

struct RideEnd : RideFixture {
  std::vector<std::string> Steps() const {
    std::vector<std::string> out;
    for (const auto& e : EventsOf("ride_celebration")) out.push_back(e.value("step", ""));
    return out;
  }
};

TEST_F(RideEnd, WeatherStopsWhenAMinigameStarts) {
  engine::Node* n = engine::Instantiate("templates/balloons/fx/Weather", scene->Root());
  ASSERT_NE(n, nullptr);
  StartRide();
  auto* weather = n->GetComponent<WeatherSystem>();
  Balloons()->SC_WeatherSystem = weather;
  weather->PlayWeather(SavedConent::BalloonType::w_snow, {0, 0, 0});
  Step();
  ASSERT_TRUE(weather->PS_Weather_Snow->IsOn());
  gc->OnStatus(SetElements(2), BS_Status::MG_TIME);
  Seconds(1.02f);
  EXPECT_TRUE(weather->PS_Weather_Snow->IsOn()) << "it snows on while the ride slows down";
  Seconds(1.02f);
  ASSERT_NE(Minigame(), nullptr);
  EXPECT_FALSE(weather->PS_Weather_Snow->IsOn());
  EXPECT_FALSE(weather->PS_Weather_Snow->node()->ActiveSelf());
}

// The last minigame solved: the driver cheers, the full bar stays up and jumps, the trophy and
// fireworks come with the praise, and only then, within 3 to 5 s, the ride reports its end.
TEST_F(RideEnd, TheFinishRunsItsStepsThenReportsTheEnd) {
  engine::Node* n = engine::Instantiate("templates/ride/Finish", scene->Root());
  ASSERT_NE(n, nullptr);
  gc->SetFinish(n->GetComponent<RideFinish>());
  ASSERT_NE(gc->Finish(), nullptr);
  StartRide();
  ProgressIndicator* bar = Balloons()->SC_ProgressIndicator.Get();
  ASSERT_NE(bar, nullptr);
  gc->OnStatus(SetElements(3), BS_Status::FINISH);
  Seconds(2.1f);
  ASSERT_NE(Minigame(), nullptr);
  Minigame()->Finish();
  Seconds(0.7f);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"start", "cheer", "bar"}));
  EXPECT_TRUE(bar->node()->ActiveInHierarchy()) << "the full bar stays up for the party";
  EXPECT_TRUE(bar->IsCelebrating());
  EXPECT_EQ(Balloons()->State(), 0) << "no balloons during the party";
  Seconds(1.0f);
  EXPECT_GT(gc->Finish()->TR_Trophy->LocalScale().x, 1.0f) << "the trophy fills the middle";
  const auto steps = Steps();
  EXPECT_NE(std::find(steps.begin(), steps.end(), "praise"), steps.end());
  EXPECT_TRUE(finishes.empty());
  const double start = EventsOf("ride_celebration").front().value("t", 0.0);
  for (int i = 0; i < 60 * 6 && finishes.empty(); ++i) Step();
  ASSERT_EQ(finishes.size(), 1u);
  const double end = EventsOf("ride_finish").back().value("t", 0.0);
  EXPECT_GE(end - start, 3.0);
  EXPECT_LE(end - start, 5.0);
  EXPECT_EQ(Steps().back(), "done");
  EXPECT_FALSE(n->ActiveSelf());
  EXPECT_EQ(Vehicle()->starts, 1) << "the vehicle is not started again";
  // Clearing the ride takes the bar down too.
  gc->ClearGame();
  EXPECT_FALSE(bar->node()->ActiveInHierarchy());
}

}  // namespace
}  // namespace popride
