/*
 * Checks how the engine's scheduler drives coroutine sequences: when each wait resumes, how phases
 * order within a frame, and what ends a sequence. A test starts small Task coroutines on an owner
 * component, advances the engine by hand, and compares the journal of strings they wrote with the
 * exact expected order. The coroutines report through pointers to test locals or through shared
 * flags, so those locals have to outlive the sequences that still use them. Starting runs a
 * coroutine up to its first suspension, and every later segment needs an engine step.
 */
#include "platform/core/sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace engine {
namespace {

EngineConfig Seeded(uint64_t seed) {
  EngineConfig c;
  c.seed = seed;
  return c;
}

struct Owner : Component {};

// Runs a callback from Update: lets a test start sequences in the middle of a frame.
struct Updater : Component {
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

// Sets a flag when the coroutine frame that holds it is destroyed.
struct FrameGuard {
  // Shared with the test, so the flag can still be read after the coroutine frame that held this
  // guard is gone.
  std::shared_ptr<bool> destroyed;
  explicit FrameGuard(std::shared_ptr<bool> d) : destroyed(std::move(d)) {}
  // Moving leaves the source pointer null, so the destructor of a moved-from guard reports
  // nothing. Only the guard that ends up holding the pointer sets the flag.
  FrameGuard(FrameGuard&& o) noexcept : destroyed(std::move(o.destroyed)) {}
  ~FrameGuard() {
    if (destroyed) *destroyed = true;
  }
};

// Members initialise in declaration order, and everything after engine is reached through it, so
// engine has to stay first. The fixed seed gives each test the same starting configuration.
struct SequenceTest : ::testing::Test {
  Engine engine{Seeded(1)};
  Node* root = engine.GetWorld().CreateScene("Main")->Root();
  Owner* owner = root->CreateChild("Owner")->AddComponent<Owner>();
  SequenceScheduler& seq = engine.Sequences();
  std::vector<std::string> j;

  uint64_t Frame() const { return engine.Time().frame; }
  // Advances n whole frames of 1/60 second each. Tests that need another frame length call
  // engine.Step themselves.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(1 / 60.f);
  }
};

Task WaitThenMark(float seconds, bool* done) {
  co_await Wait(seconds);
  *done = true;
}

// Endless by design: it writes tag:start in its first segment and one numbered entry per resume,
// so the last number tells how many frames it was resumed in. It leaves the scheduler only by
// being stopped. The tag is taken by value because it has to live in the coroutine frame across
// suspensions.
Task Journal(std::vector<std::string>* j, std::string tag) {
  j->push_back(tag + ":start");
  for (int i = 1;; ++i) {
    co_await NextFrame();
    j->push_back(tag + ":" + std::to_string(i));
  }
}

// The guard is built in the first segment, so it sits in the suspended frame and reports when that
// frame is freed. A resume on the next frame would set resumed.
Task Guarded(std::shared_ptr<bool> destroyed, bool* resumed) {
  FrameGuard guard(std::move(destroyed));
  co_await NextFrame();
  *resumed = true;
  // Keeps the sequence alive long after the resume, so a freed frame cannot be mistaken for a
  // coroutine that simply finished.
  co_await Wait(100);
}

TEST_F(SequenceTest, WaitResumesOnTheFirstFrameItIsOver) {
  struct Case {
    float seconds;
    float dt;
    int frames;  // Steps after the start until it resumes
  };
  const Case cases[] = {
      {0, 1 / 60.f, 1},     {-1, 1 / 60.f, 1},    {1 / 60.f, 1 / 60.f, 1},
      {0.02f, 1 / 60.f, 2}, {0.5f, 1 / 60.f, 30}, {1, 1 / 60.f, 60},
      {0.3f, 0.1f, 3},      {0.25f, 0.1f, 3},     {1, 0.5f, 10},  // dt clamped to 0.1
  };
  for (const Case& c : cases) {
    bool done = false;
    seq.StartSequence(owner, WaitThenMark(c.seconds, &done));
    EXPECT_FALSE(done) << "never inside the call";
    int frames = 0;
    // The cap turns a sequence that never resumes into a failed comparison instead of a hang.
    while (!done && frames < 1000) {
      engine.Step(c.dt);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << "Wait(" << c.seconds << ") at dt " << c.dt;
  }
}

TEST_F(SequenceTest, StartRunsTheFirstSegmentAtOnceAndNextFrameResumesEachFrame) {
  seq.StartSequence(owner, Journal(&j, "a"));
  EXPECT_EQ(j, (std::vector<std::string>{"a:start"}));
  Step(3);
  EXPECT_EQ(j, (std::vector<std::string>{"a:start", "a:1", "a:2", "a:3"}));
}

TEST_F(SequenceTest, PhasesRunInFrameOrderAndStartsDuringAFrameWaitForTheNext) {
  auto* up = root->CreateChild("U")->AddComponent<Updater>();
  Node* doomed = root->CreateChild("Doomed");
  // Lets the end-of-frame task ask whether the node's memory is gone without touching the node
  // itself.
  Ref<Node> doomedRef(doomed);
  bool doomedFreedAtEndOfFrame = false;
  // The journal and tag come in as parameters because a coroutine frame copies its parameters,
  // while lambda captures stay in the closure object.
  auto phaseTask = [](std::vector<std::string>* out, std::string tag) -> Task {
    co_await NextFrame();
    out->push_back(tag);
  };
  auto endOfFrame = [](std::vector<std::string>* out, Ref<Node>* n, bool* freed) -> Task {
    co_await EndOfFrame();
    *freed = !n->MemoryAlive();  // after the destroy sweep of the same frame
    out->push_back("endOfFrame");
  };
  bool started = false;
  up->onUpdate = [&] {
    j.push_back("update");
    // The second frame's Update only journals. Without this return it would destroy the node and
    // start the three sequences again.
    if (started) return;
    started = true;
    Destroy(doomed);
    seq.StartSequence(owner, phaseTask(&j, "sequences"), SequencePhase::Sequences);
    seq.StartSequence(owner, phaseTask(&j, "delays"), SequencePhase::Delays);
    seq.StartSequence(owner, endOfFrame(&j, &doomedRef, &doomedFreedAtEndOfFrame));
  };
  Step();  // the Update starts them: only EndOfFrame is due in this frame
  Step();
  // Frame one gives update and endOfFrame. In frame two the Delays phase resumes before Update and
  // the Sequences phase after it, although the Sequences task was started first.
  EXPECT_EQ(j, (std::vector<std::string>{"update", "endOfFrame", "delays", "update", "sequences"}));
  EXPECT_TRUE(doomedFreedAtEndOfFrame);
}

// The second await happens while the end-of-frame phase is already running. If it were served in
// that same pass, the second entry would read second@0. The task reads the frame number through a
// pointer, so it sees the current value at each resume.
TEST_F(SequenceTest, EndOfFrameAwaitedAtTheEndOfAFrameWaitsForTheNextOne) {
  auto twice = [](std::vector<std::string>* out, const FrameTime* t) -> Task {
    co_await EndOfFrame();
    out->push_back("first@" + std::to_string(t->frame));
    co_await EndOfFrame();
    out->push_back("second@" + std::to_string(t->frame));
  };
  seq.StartSequence(owner, twice(&j, &engine.Time()));
  Step(2);
  EXPECT_EQ(j, (std::vector<std::string>{"first@0", "second@1"}));
}

// Conditions are polled once per frame, and one that already holds lets the coroutine run on
// without suspending. That is why until0 appears before any Step.
TEST_F(SequenceTest, UntilWhileAndAsyncOperationWaitForTheirCondition) {
  int value = 0;
  auto op = std::make_shared<AsyncOperation>();
  auto task = [](std::vector<std::string>* out, int* v,
                 std::shared_ptr<AsyncOperation> operation) -> Task {
    co_await Until([v] { return *v >= 0; });  // already true: no suspension
    out->push_back("until0");
    co_await Until([v] { return *v >= 2; });
    out->push_back("until2");
    co_await While([v] { return *v < 4; });
    out->push_back("while4");
    co_await operation;
    out->push_back("op");
    co_await std::shared_ptr<AsyncOperation>(operation);  // done already: no suspension
    out->push_back("op again");
  };
  seq.StartSequence(owner, task(&j, &value, op));
  EXPECT_EQ(j, (std::vector<std::string>{"until0"}));
  // The value is raised before each Step, so whatever a step releases is journalled ahead of its
  // own stepN entry. At value 2 the Until passes and gives until2 before step2, and at value 4 the
  // While ends and gives while4 before step4.
  for (int i = 0; i < 5; ++i) {
    ++value;
    Step();
    j.push_back("step" + std::to_string(value));
  }
  EXPECT_EQ(j, (std::vector<std::string>{"until0", "step1", "until2", "step2", "step3", "while4",
                                         "step4", "step5"}));
  op->progress = 1;
  op->isDone = true;
  // A single Step covers both awaits: the first sees the operation done, the second does not
  // suspend, and the sequence then ends and leaves the scheduler empty.
  Step();
  EXPECT_EQ(j.back(), "op again");
  EXPECT_EQ(seq.Count(), 0u);
}

// With fail set it throws in its second segment, after a suspension, so the exception comes out of
// a scheduler resume and not out of the start call.
Task Child(std::vector<std::string>* j, bool fail) {
  j->push_back("child start");
  co_await NextFrame();
  if (fail) throw std::runtime_error("child failed");
  co_await NextFrame();
  j->push_back("child end");
}

// Awaiting a Task runs the child's first segment at once and suspends the parent until the child
// ends. The child's exception is rethrown at the co_await, where an ordinary try block catches it.
Task Parent(std::vector<std::string>* j, bool fail) {
  j->push_back("parent start");
  try {
    co_await Child(j, fail);
  } catch (const std::runtime_error& e) {
    j->push_back(std::string("caught ") + e.what());
  }
  j->push_back("parent after child");
  co_await NextFrame();
  j->push_back("parent end");
}

TEST_F(SequenceTest, NestedTaskRunsToItsEndBeforeTheParentGoesOn) {
  seq.StartSequence(owner, Parent(&j, false));
  EXPECT_EQ(j, (std::vector<std::string>{"parent start", "child start"}));
  // The child suspends twice, so the first step only moves it to its second wait and the second
  // step finishes it.
  Step(2);
  EXPECT_EQ(j.back(), "parent after child");  // in the same Resume as the child's end
  Step();
  EXPECT_EQ(j.back(), "parent end");
  EXPECT_EQ(seq.Count(), 0u);
}

TEST_F(SequenceTest, ExceptionsReachTheAwaitingParentOrAreLoggedAndStopTheSequence) {
  seq.StartSequence(owner, Parent(&j, true));
  // The failing child ends one frame earlier than the normal one. Step one throws, is caught and
  // reaches the parent's own wait, and step two writes parent end.
  Step(2);
  EXPECT_EQ(j, (std::vector<std::string>{"parent start", "child start", "caught child failed",
                                         "parent after child", "parent end"}));
  j.clear();
  // Compared as a difference, because earlier code may already have logged errors.
  auto errorsBefore = LogCount(LogLevel::Error);
  // No parent awaits this child, so its exception ends at the scheduler: Step returns normally,
  // one error is logged and the sequence is removed.
  auto h = seq.StartSequence(owner, Child(&j, true));
  Step();
  EXPECT_FALSE(seq.IsRunning(h));
  EXPECT_EQ(LogCount(LogLevel::Error), errorsBefore + 1);
  EXPECT_EQ(seq.Count(), 0u);
}

TEST_F(SequenceTest, OwnerLosingItsActiveStateStopsAndFreesItsSequences) {
  struct Case {
    const char* what;
    std::function<void(Owner*)> act;
  };
  const Case cases[] = {
      {"component disabled", [](Owner* o) { o->SetEnabled(false); }},
      {"node deactivated", [](Owner* o) { o->node()->SetActive(false); }},
      {"parent deactivated", [](Owner* o) { o->node()->Parent()->SetActive(false); }},
      {"disabled and enabled again",
       [](Owner* o) {
         // No frame passes between the two calls, and the owner is active again by the next Step.
         // The sequence must still end, so being active at resume time is not enough to keep it.
         o->SetEnabled(false);
         o->SetEnabled(true);
       }},
      {"component destroyed", [](Owner* o) { Destroy(o); }},
      {"node destroyed", [](Owner* o) { Destroy(o->node()); }},
  };
  for (const Case& c : cases) {
    // Each case gets its own parent and owner, so deactivating or destroying them leaves the
    // fixture's owner and the other cases alone.
    Node* parent = root->CreateChild("P");
    auto* o = parent->CreateChild("O")->AddComponent<Owner>();
    auto destroyed = std::make_shared<bool>(false);
    bool resumed = false;
    auto h = seq.StartSequence(o, Guarded(destroyed, &resumed));
    ASSERT_TRUE(seq.IsRunning(h));
    c.act(o);
    // This is the frame in which Guarded would have resumed, so resumed staying false shows that
    // the stop came first.
    Step();
    EXPECT_FALSE(resumed) << c.what;
    EXPECT_TRUE(*destroyed) << c.what << ": frame freed";
    EXPECT_FALSE(seq.IsRunning(h)) << c.what;
    // The parent outlives every action above, because they destroy at most its child. The Step
    // after this sweeps it before the next case.
    Destroy(parent);
    Step();
  }
  EXPECT_EQ(seq.Count(), 0u);
}

// A disabled or null owner gives back an invalid handle, and the refused task does not count as a
// running sequence.
TEST_F(SequenceTest, StartIsRefusedForAnOwnerThatCannotRun) {
  auto* inactive = root->CreateChild("Off")->AddComponent<Owner>();
  inactive->SetEnabled(false);
  auto destroyed = std::make_shared<bool>(false);
  bool resumed = false;
  EXPECT_FALSE(seq.StartSequence(inactive, Guarded(destroyed, &resumed)).Valid());
  EXPECT_FALSE(seq.StartSequence(nullptr, Guarded(destroyed, &resumed)).Valid());
  EXPECT_EQ(seq.Count(), 0u);
}

TEST_F(SequenceTest, StopSequenceStopsOneAndStaleHandlesDoNothing) {
  auto h1 = seq.StartSequence(owner, Journal(&j, "a"));
  auto h2 = seq.StartSequence(owner, Journal(&j, "b"));
  seq.StopSequence(h1);
  seq.StopSequence(h1);  // twice: nothing
  Step();
  EXPECT_EQ(j, (std::vector<std::string>{"a:start", "b:start", "b:1"}));
  // h1's slot is reused by the next start; the stale handle must not reach the new sequence.
  auto h3 = seq.StartSequence(owner, Journal(&j, "c"));
  // Makes sure the slot really was reused. Otherwise the stale stop below would prove nothing.
  EXPECT_EQ(h3.index, h1.index);
  seq.StopSequence(h1);
  // A default handle refers to no sequence, so stopping it has no effect.
  seq.StopSequence(SequenceHandle{});
  EXPECT_TRUE(seq.IsRunning(h3));
  EXPECT_TRUE(seq.IsRunning(h2));
}

TEST_F(SequenceTest, StopAllSequencesOfOneOwnerLeavesOthersRunning) {
  auto* other = root->CreateChild("Other")->AddComponent<Owner>();
  seq.StartSequence(owner, Journal(&j, "a"));
  seq.StartSequence(other, Journal(&j, "b"));
  seq.StartSequence(owner, Journal(&j, "c"));
  seq.StopAllSequences(owner);
  Step();
  // All three wrote their start entry before the stop, but only b, which belongs to the other
  // owner, gets a first frame.
  EXPECT_EQ(j, (std::vector<std::string>{"a:start", "b:start", "c:start", "b:1"}));
  EXPECT_EQ(seq.Count(), 1u);
}

TEST_F(SequenceTest, StoppingFromInsideASequenceIsSafe) {
  // The first stops itself and every sequence of the owner while they wait for the same frame:
  // none of the others runs, and the first ends at its next suspension.
  SequenceHandle self;
  // Takes the handle by pointer because its value exists only after StartSequence returns. The
  // first segment suspends before reading it, so self is assigned by the time the pointer is used.
  auto stopper = [](std::vector<std::string>* out, SequenceHandle* handle, Owner* o) -> Task {
    co_await NextFrame();
    out->push_back("stopper");
    StopSequence(*handle);
    // Still runs although the line above stopped this very sequence: a running segment is not cut
    // short.
    StopAllSequences(o);
    co_await NextFrame();
    out->push_back("stopper resumed");
  };
  self = seq.StartSequence(owner, stopper(&j, &self, owner));
  seq.StartSequence(owner, Journal(&j, "a"));
  Step(2);
  EXPECT_EQ(j, (std::vector<std::string>{"a:start", "stopper"}));
  EXPECT_EQ(seq.Count(), 0u);
}

TEST_F(SequenceTest, ASequenceStartedFromAnotherRunsItsFirstSegmentAtOnce) {
  auto starter = [](std::vector<std::string>* out, Owner* o) -> Task {
    co_await NextFrame();
    out->push_back("before");
    StartSequence(o, Journal(out, "inner"));
    out->push_back("after");
  };
  seq.StartSequence(owner, starter(&j, owner));
  // The inner sequence starts during step one and first resumes in step two. Had it also resumed
  // in the frame that started it, an inner:2 entry would follow.
  Step(2);
  EXPECT_EQ(j, (std::vector<std::string>{"before", "inner:start", "after", "inner:1"}));
}

}  // namespace
}  // namespace engine
