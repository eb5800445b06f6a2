#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace engine {
namespace {

template <class T>
void Note(std::vector<std::string>& journal, const char* name) {
  T& v = Context<T>();
  v.journal = &journal;
  v.name = name;
}

struct Counter {
  int value = 0;
};

// Writes its name into a journal when destroyed, so a test sees when and in which order.
struct Noted {
  std::vector<std::string>* journal = nullptr;
  std::string name;
  ~Noted() {
    if (journal) journal->push_back(name);
  }
};
struct First : Noted {};
struct Second : Noted {};
// Asks for a value of its own kind's neighbour while it is being destroyed.
struct AsksWhileDying : Noted {
  ~AsksWhileDying() {
    if (journal) {
      Note<Second>(*journal, "late");
    }
  }
};

// Counts in the context when the scene tree is torn down.
struct CountsOnDestroy : Component {
  void OnDestroy() override { ++Context<Counter>().value; }
};

TEST(EngineContext, EachEngineStartsFresh) {
  {
    Engine e;
    Context<Counter>().value = 5;
    EXPECT_EQ(&e.Context<Counter>(), &Context<Counter>());
    EXPECT_EQ(e.Context<Counter>().value, 5);
  }
  Engine next;
  EXPECT_EQ(Context<Counter>().value, 0);
}

TEST(EngineContext, NestedEnginesKeepTheirOwnValues) {
  Engine outer;
  Context<Counter>().value = 1;
  {
    Engine inner;
    EXPECT_EQ(Context<Counter>().value, 0);
    Context<Counter>().value = 2;
  }
  EXPECT_EQ(Context<Counter>().value, 1);
}

TEST(EngineContext, WithoutAnEngineOneProcessWideValue) {
  int& value = Context<Counter>().value;
  value = 3;
  EXPECT_EQ(Context<Counter>().value, 3);
  {
    Engine e;
    EXPECT_EQ(Context<Counter>().value, 0);
  }
  EXPECT_EQ(Context<Counter>().value, 3);
  value = 0;
}

TEST(EngineContext, ValuesAreDestroyedWithTheEngineNewestFirst) {
  std::vector<std::string> journal;
  {
    Engine e;
    Note<First>(journal, "first");
    Note<Second>(journal, "second");
    EXPECT_TRUE(journal.empty());
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"second", "first"}));
}

TEST(EngineContext, AValueMadeWhileTheContextIsClearedIsDestroyedToo) {
  std::vector<std::string> journal;
  {
    Engine e;
    Note<AsksWhileDying>(journal, "dying");
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"dying", "late"}));
}

TEST(EngineContext, OnDestroyHooksStillReachTheContext) {
  int seen = -1;
  struct Reports {
    int* out = nullptr;
    ~Reports() {
      if (out) *out = Context<Counter>().value;
    }
  };
  {
    Engine e;
    Node* root = e.GetWorld().CreateScene("Main")->Root();
    root->CreateChild("A")->AddComponent<CountsOnDestroy>();
    root->CreateChild("B")->AddComponent<CountsOnDestroy>();
    Context<Counter>();  // made before Reports, so destroyed after it
    Context<Reports>().out = &seen;
  }
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace engine
