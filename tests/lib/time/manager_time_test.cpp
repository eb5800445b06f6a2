/*
 * Drives the delayed-call service frame by frame and checks when a callback runs, what drops it,
 * and what the calls do while no instance exists. The fixture boots an engine at 60 frames a
 * second with one manager in the scene. Callbacks append tags to the shared list j, so comparing j
 * with an expected list proves both which callbacks ran and in what order. Time passes through
 * Step, so a test schedules, steps and then compares.
 */
#include "lib/time/manager_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "support/game_env.h"

namespace WumoLibs {
namespace {

using engine::Node;

// Runs a function supplied by the test on each update; left without one, it serves as a plain
// component that can own a delay.
struct Updater : engine::Component {
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

// Initialisers run in declaration order: the engine must boot before the root is read, and the
// manager needs the root.
struct ManagerTimeTest : popride::test::GameTest {
  engine::Engine& engine = env.Boot(Options());
  Node* root = env.Root();
  ManagerTime* manager = root->CreateChild("Managers")->AddComponent<ManagerTime>();
  std::vector<std::string> j;

  static popride::test::EnvOptions Options() {
    popride::test::EnvOptions o = popride::test::Bare();
    o.seed = 1;
    o.frame = 1 / 60.f;
    o.scene = "Main";
    return o;
  }
  void Step(int n = 1) { env.Step(n); }
  std::function<void()> Mark(std::string tag) {
    // The tag is captured by value because the callback runs after Mark has returned.
    return [this, tag] { j.push_back(tag); };
  }
};

TEST_F(ManagerTimeTest, ZeroDelayRunsOnTheNextFrameBeforeTheUpdates) {
  auto* up = root->CreateChild("U")->AddComponent<Updater>();
  bool scheduled = false;
  up->onUpdate = [&] {
    j.push_back("update");
    // Without this guard each frame would schedule another delay and the expected list would keep
    // growing.
    if (scheduled) return;
    scheduled = true;
    ManagerTime::Delay(0, root, Mark("delay"));
    j.push_back("after Delay");
  };
  Step();
  EXPECT_EQ(j, (std::vector<std::string>{"update", "after Delay"}));
  Step();
  // In the second frame "delay" comes before "update", so due delays run ahead of component
  // updates.
  EXPECT_EQ(j, (std::vector<std::string>{"update", "after Delay", "delay", "update"}));

  // From outside a frame: not inside the call, on the next frame.
  j.clear();
  up->onUpdate = nullptr;
  EXPECT_TRUE(ManagerTime::Delay(0, root, Mark("outside")).Valid());
  EXPECT_TRUE(j.empty());
  Step();
  EXPECT_EQ(j, (std::vector<std::string>{"outside"}));
}

TEST_F(ManagerTimeTest, DelayRunsOnceOnTheFirstFrameItIsOver) {
  ManagerTime::Delay(0.5f, root, Mark("half"));
  // Half a second is 30 frames at 1/60, so after 29 the delay is still pending and the next one
  // runs it.
  Step(29);
  EXPECT_TRUE(j.empty());
  Step();
  EXPECT_EQ(j, (std::vector<std::string>{"half"}));
  Step(60);
  EXPECT_EQ(j.size(), 1u);
}

TEST_F(ManagerTimeTest, CancelledDelayNeverRunsAndCancellingAgainDoesNothing) {
  DelayHandle a = ManagerTime::Delay(0.1f, root, Mark("a"));
  DelayHandle b = ManagerTime::Delay(0.1f, root, Mark("b"));
  ManagerTime::CancelDelay(a);
  ManagerTime::CancelDelay(a);
  ManagerTime::CancelDelay(DelayHandle{});
  // A delay of 0.1 s takes about six frames; ten leave room for rounding.
  Step(10);
  EXPECT_EQ(j, (std::vector<std::string>{"b"}));
  // b has run: its handle is stale, even once its slot serves a new delay.
  DelayHandle c = ManagerTime::Delay(0, root, Mark("c"));
  ManagerTime::CancelDelay(b);
  ManagerTime::CancelDelay(a);
  Step();
  EXPECT_EQ(j, (std::vector<std::string>{"b", "c"}));
  // Valid stays true after the delay has run: it tells that the handle was issued, not that the
  // delay is pending.
  EXPECT_TRUE(c.Valid());
}

TEST_F(ManagerTimeTest, StopAllDropsPendingDelaysAndLaterOnesRun) {
  ManagerTime::Delay(0, root, Mark("a"));
  ManagerTime::Delay(1, root, Mark("b"));
  ManagerTime::StopAll();
  ManagerTime::Delay(0, root, Mark("c"));
  // 90 frames are 1.5 s, past the 1 s of b, so a surviving b would show up in the list.
  Step(90);
  EXPECT_EQ(j, (std::vector<std::string>{"c"}));
}

// What a cleared ride checks: the delays still pending, whatever else is running.
TEST_F(ManagerTimeTest, PendingCountSeesOnlyDelaysNotYetRunOrCancelled) {
  EXPECT_EQ(ManagerTime::PendingCount(), 0u);
  ManagerTime::Delay(0, root, Mark("a"));
  DelayHandle b = ManagerTime::Delay(1, root, Mark("b"));
  ManagerTime::Delay(2, root, Mark("c"));
  EXPECT_EQ(ManagerTime::PendingCount(), 3u);
  ManagerTime::CancelDelay(b);
  EXPECT_EQ(ManagerTime::PendingCount(), 2u);
  // Two frames run a, while c needs about 120, which leaves one pending.
  Step(2);
  EXPECT_EQ(ManagerTime::PendingCount(), 1u);
  ManagerTime::StopAll();
  EXPECT_EQ(ManagerTime::PendingCount(), 0u);
}

// The clearing delay is scheduled first and runs first. Its sibling is already due in that frame
// and must still be dropped, while the delay made after StopAll, inside the callback, waits for
// the next frame.
TEST_F(ManagerTimeTest, StopAllFromADelayDropsTheOthersDueInTheSameFrame) {
  ManagerTime::Delay(0, root, [this] {
    j.push_back("clear");
    ManagerTime::StopAll();
    ManagerTime::Delay(0, root, Mark("after clear"));
  });
  ManagerTime::Delay(0, root, Mark("dropped"));
  Step();
  EXPECT_EQ(j, (std::vector<std::string>{"clear"}));
  Step();
  EXPECT_EQ(j, (std::vector<std::string>{"clear", "after clear"}));
}

TEST_F(ManagerTimeTest, BoundDelaySkipsItsActionOnceTheComponentIsGone) {
  auto* user = root->CreateChild("User")->AddComponent<Updater>();
  ManagerTime::Delay(0.1f, user, Mark("bound"));
  ManagerTime::Delay(0.1f, user, Mark("bound, kept"));
  engine::Destroy(user->node());
  Step(10);
  EXPECT_TRUE(j.empty());
  auto* kept = root->CreateChild("Kept")->AddComponent<Updater>();
  ManagerTime::Delay(0, kept, Mark("kept"));
  Step();
  EXPECT_EQ(j, (std::vector<std::string>{"kept"}));
}

// Turns "does this call compile" into a bool, so a static_assert can prove that an overload does
// not exist.
template <class... A>
concept DelayTakes = requires(A... a) {
  ManagerTime::Delay(a...);
};

TEST_F(ManagerTimeTest, EveryDelayNamesItsOwner) {
  using Fn = std::function<void()>;
  static_assert(DelayTakes<float, const engine::Object*, Fn>);
  static_assert(!DelayTakes<float, Fn> && !DelayTakes<float, std::nullptr_t, Fn>);
  const engine::Object* none = nullptr;  // known only at run time: refused, and said so
  const int errors = engine::LogCount(engine::LogLevel::Error);
  EXPECT_FALSE(ManagerTime::Delay(0, none, Mark("refused")).Valid());
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), errors + 1);
  Step();
  EXPECT_TRUE(j.empty());
}

TEST_F(ManagerTimeTest, FirstInstanceWinsAndALaterOneRemovesItsNode) {
  Node* second = root->CreateChild("Second");
  auto* other = second->AddComponent<ManagerTime>();
  EXPECT_EQ(ManagerTime::Instance(), manager);
  EXPECT_TRUE(other->IsDestroyed());
  EXPECT_TRUE(second->IsDestroyed());
  // The second node counts as destroyed at once; its absence from the root is checked after a
  // frame.
  Step();
  EXPECT_EQ(root->FindChild("Second"), nullptr);
  EXPECT_EQ(ManagerTime::Instance(), manager);
}

TEST_F(ManagerTimeTest, DelaysLiveAsLongAsTheInstanceNodeStaysActive) {
  ManagerTime::Delay(0.1f, root, Mark("dropped by deactivation"));
  manager->node()->SetActive(false);
  Step();
  // Reactivating does not bring the delay back: ten more frames pass its 0.1 s and nothing runs.
  manager->node()->SetActive(true);
  Step(10);
  EXPECT_TRUE(j.empty());

  ManagerTime::Delay(0.1f, root, Mark("dropped by destruction"));
  engine::Destroy(manager->node());
  Step(10);
  EXPECT_TRUE(j.empty());
  EXPECT_EQ(ManagerTime::Instance(), nullptr);
}

// A plain TEST, because the fixture would supply a manager. The inner scope ends the first engine
// before the second starts, so an instance pointer left over from it would be caught here.
TEST(ManagerTimeWithoutInstance, CallsDoNothingAndNoInstanceSurvivesAnEngine) {
  {
    engine::Engine first;
    first.GetWorld().CreateScene("Main")->Root()->CreateChild("M")->AddComponent<ManagerTime>();
    ASSERT_NE(ManagerTime::Instance(), nullptr);
  }
  engine::Engine e;
  EXPECT_EQ(ManagerTime::Instance(), nullptr);
  bool ran = false;
  Node* root = e.GetWorld().CreateScene("Main")->Root();
  EXPECT_FALSE(ManagerTime::Delay(0, root, [&] { ran = true; }).Valid());
  ManagerTime::StopAll();
  ManagerTime::CancelDelay(DelayHandle{});
  e.Step(1 / 60.f);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace WumoLibs
