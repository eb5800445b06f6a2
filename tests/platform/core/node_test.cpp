/*
 * Pins down the life cycle of nodes and components, and how nodes find and reparent one another.
 * Probe components append their hook names to a shared journal, and tests compare the whole
 * journal after creating, toggling or destroying nodes and stepping the engine. Destruction has
 * two stages: Destroy takes effect at once for Ref, while hooks and freeing are complete once the
 * next Step has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// Records every hook it receives into a shared journal.
struct Probe : Component {
  // Not owned; OnDestroy still writes through it, so the vector must outlive the component.
  std::vector<std::string>* journal = nullptr;
  std::string tag;
  Probe(std::vector<std::string>* j, std::string t) : journal(j), tag(std::move(t)) {}
  void Awake() override { journal->push_back(tag + ":Awake"); }
  void OnEnable() override { journal->push_back(tag + ":OnEnable"); }
  void OnDisable() override { journal->push_back(tag + ":OnDisable"); }
  void Start() override { journal->push_back(tag + ":Start"); }
  void Update() override { journal->push_back(tag + ":Update"); }
  void OnDestroy() override { journal->push_back(tag + ":OnDestroy"); }
};

struct NodeTest : ::testing::Test {
  std::vector<std::string> j;  // before the engine: its teardown still writes here
  Engine engine;
  Node* root = engine.GetWorld().CreateScene("Main")->Root();
  Node* Root() { return root; }
};

TEST_F(NodeTest, HooksRunInOrderAcrossActivationAndDestroy) {
  Node* n = Root()->CreateChild("A");
  n->AddComponent<Probe>(&j, "a");
  EXPECT_EQ(j, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  engine.Step(1 / 60.f);
  // Switching off and on adds one OnDisable and one OnEnable, but no second Awake or Start.
  n->SetActive(false);
  n->SetActive(true);
  Destroy(n);
  engine.Step(1 / 60.f);  // destroyed: no Update, only the end-of-frame hooks
  EXPECT_EQ(j, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update",
                                         "a:OnDisable", "a:OnEnable", "a:OnDisable",
                                         "a:OnDestroy"}));
}

TEST_F(NodeTest, InactiveNodeDoesNotWakeUntilActivated) {
  Node* parent = Root()->CreateChild("P");
  parent->SetActive(false);
  Node* child = parent->CreateChild("C");
  child->AddComponent<Probe>(&j, "c");
  engine.Step(1 / 60.f);
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  // Activating the parent wakes the child at once, with no Step in between.
  parent->SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
}

struct Spawner : Component {
  std::vector<std::string>* journal;
  explicit Spawner(std::vector<std::string>* jj) : journal(jj) {}
  void Update() override {
    if (!spawned) node()->CreateChild("new")->AddComponent<Probe>(journal, "n");
    spawned = true;
  }
  bool spawned = false;
};

TEST_F(NodeTest, ObjectsCreatedDuringUpdateStartNextFrame) {
  Root()->CreateChild("S")->AddComponent<Spawner>(&j);
  engine.Step(1 / 60.f);
  // Awake and OnEnable ran during the step that made the child, but Start and Update wait for the
  // next one.
  EXPECT_EQ(j, (std::vector<std::string>{"n:Awake", "n:OnEnable"}));
  engine.Step(1 / 60.f);
  EXPECT_EQ(j, (std::vector<std::string>{"n:Awake", "n:OnEnable", "n:Start", "n:Update"}));
}

TEST_F(NodeTest, RefEmptiesOnDestroyAndMemoryGoesAtEndOfFrame) {
  Node* n = Root()->CreateChild("A");
  auto* p = n->AddComponent<Probe>(&j, "a");
  Ref<Node> rn = n;
  Ref<Probe> rp = p;
  Ref<Component> rc = rp;
  Destroy(n);
  EXPECT_FALSE(rn);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rc);
  // The refs already read as empty while the memory is still there; the raw pointers n and p
  // dangle once the Step below has freed it.
  EXPECT_TRUE(rn.MemoryAlive());
  engine.Step(1 / 60.f);
  EXPECT_FALSE(rn.MemoryAlive());
  EXPECT_FALSE(rp.MemoryAlive());
}

TEST_F(NodeTest, DestroyingParentAndChildInOneFrameIsSafe) {
  Node* p = Root()->CreateChild("P");
  Node* c = p->CreateChild("C");
  c->AddComponent<Probe>(&j, "c");
  Destroy(c);
  Destroy(p);
  engine.Step(1 / 60.f);
  // One OnDisable and one OnDestroy: the child is not torn down a second time with its parent.
  EXPECT_EQ(j, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnDestroy"}));
  EXPECT_EQ(Root()->ChildCount(), 0u);
}

TEST_F(NodeTest, ReparentKeepsWorldTransform) {
  Node* a = Root()->CreateChild("A");
  a->SetLocalPosition({2, 3});
  a->SetLocalRotation(90);
  a->SetLocalScale(2);
  Node* b = Root()->CreateChild("B");
  b->SetLocalPosition({1, 1});
  Node* c = b->CreateChild("C");
  c->SetLocalPosition({1, 0});
  // Parent (1, 1) plus local (1, 0) puts c at (2, 1). Keeping that pose under a, which is turned
  // by 90 and scaled by 2, needs a local rotation and scale that cancel both.
  Vec3 before = c->Position();
  c->SetParent(a, true);
  EXPECT_NEAR(c->Position().x, before.x, 1e-5);
  EXPECT_NEAR(c->Position().y, before.y, 1e-5);
  EXPECT_NEAR(c->Rotation(), 0, 1e-4);
  EXPECT_NEAR(c->LossyScale().x, 1, 1e-5);
  // Moving the new parent moves the child with it.
  a->SetLocalPosition({3, 3});
  // a moves from x 2 to 3, and its own scale of 2 does not enlarge that shift.
  EXPECT_NEAR(c->Position().x, before.x + 1, 1e-5);
}

TEST_F(NodeTest, FindByPathAndRejectCycles) {
  Node* a = Root()->CreateChild("A");
  Node* b = a->CreateChild("B");
  Node* c = b->CreateChild("C");
  EXPECT_EQ(a->Find("B/C"), c);
  EXPECT_EQ(a->Find("B/X"), nullptr);
  // FindDeep gets a bare name and finds it two levels down, whereas Find follows a path from the
  // node.
  EXPECT_EQ(a->FindDeep("C"), c);
  EXPECT_EQ(c->PathFrom(a), "B/C");
  a->SetParent(c);  // refused: would make a cycle
  EXPECT_EQ(a->Parent(), Root());
}

}  // namespace
}  // namespace engine
