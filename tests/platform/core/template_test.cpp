/*
 * Checks loading node templates from JSON, cloning them into a live scene, and the limits on depth
 * and size. Tests write files into a scratch folder or use fixture files, load them through the
 * resource system, then inspect the resulting nodes or the captured log. A template stays cached
 * as a prototype outside any World, and instances are deep copies of it that wake when they join
 * the scene. A refused load returns null and logs the file together with the JSON pointer of the
 * fault.
 */
#include "platform/core/template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "authored_test_types.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/core/scenes.h"
#include "platform/core/world.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A scratch asset folder searched before the fixture folder, so a test can write broken files
// that use the fixture's templates.
struct TemplateTest : ::testing::Test {
  // Has to be declared before engine, whose initialiser calls Config and uses this path. The
  // process id and test name keep tests running in parallel out of each other's files.
  fs::path scratch =
      fs::temp_directory_path() / ("tmpl_test_" + std::to_string(::getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Engine engine{Config()};
  ErrorLog log;
  Node* sceneRoot = engine.GetWorld().CreateScene("Live")->Root();

  EngineConfig Config() {
    // Creates the folder before the engine is built with it as an asset root. Only templates is
    // made here, so a test that writes scenes adds that folder itself.
    fs::create_directories(scratch / "templates");
    EngineConfig c;
    c.assetRoots = {scratch.string(), POPRIDE_TEST_DATA};
    return c;
  }
  ~TemplateTest() override { fs::remove_all(scratch); }
  void Write(const std::string& rel, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // following Load reads it.
    std::ofstream(scratch / rel) << text;
  }
  Resources& Res() { return engine.GetResources(); }
};

// Picks among several components of one type on the same node, counting from zero. An index past
// the end gives null, and a negative index is not allowed.
template <class T>
T* Nth(Node* n, int index) {
  std::vector<T*> all;
  n->GetComponents(all);
  return index < int(all.size()) ? all[index] : nullptr;
}

TEST_F(TemplateTest, LoadErrorsNameTheFileAndThePointerAndLoadNothing) {
  // Pointers follow JSON Pointer rules, so the slash in the key No/pe appears as ~1. The empty
  // override key names the template's own root and leaves two slashes in a row. The number after #
  // counts from zero: the root has two TmplTag components, so #2 finds nothing. The alsoLogged
  // text is for the case that logs a second line.
  struct Case {
    const char* file;
    const char* error;
    const char* alsoLogged = nullptr;
  } cases[] = {
      {R"({"components": [{"type": "NoSuchThing"}]})",
       "templates/t.json: /components/0/type: unknown component type 'NoSuchThing'"},
      {R"({"children": [{"components": [{"type": "TmplProbe", "spede": 1}]}]})",
       "templates/t.json: /children/0/components/0/spede: unknown field 'spede'"},
      {R"({"children": [{}, {}, {"components": [{"type": "TmplProbe", "_speed": "x"}]}]})",
       "templates/t.json: /children/2/components/0/_speed: expected a number, got a string"},
      {R"({"components": [{"type": "TmplProbe", "TR_target": "Missing/Child"}]})",
       "templates/t.json: /components/0/TR_target: no node at path 'Missing/Child'"},
      {R"({"name": "x",)", "templates/t.json: [json.exception.parse_error"},
      {R"({"positon": [1, 2]})", "templates/t.json: /positon: unknown node key 'positon'"},
      {R"({"children": [{"template": "templates/none"}]})",
       "templates/t.json: /children/0/template: template 'templates/none' did not load"},
      {R"({"children": [{"template": "templates/probe", "overrides": {"No/pe": {}}}]})",
       "templates/t.json: /children/0/overrides/No~1pe: no node 'No/pe' in the template"},
      {R"({"children": [{"template": "templates/probe", "overrides": {"Body": {"TmplTag": {}}}}]})",
       "templates/t.json: /children/0/overrides/Body/TmplTag: no component 'TmplTag' on node "
       "'Body'"},
      {R"({"children": [{"template": "templates/probe", "overrides": {"": {"TmplTag#2": {}}}}]})",
       "templates/t.json: /children/0/overrides//TmplTag#2: no component 'TmplTag#2'"},
      // A template placing itself is stopped by the cycle guard, not by running out of stack.
      {R"({"children": [{"template": "templates/t"}]})",
       "templates/t.json: /children/0/template: template 'templates/t' did not load",
       "'templates/t' needs itself to load"},
      {R"({"children": [{"name": "P", "count": -1}]})",
       "templates/t.json: /children/0/count: expected a whole number"},
  };
  for (auto& c : cases) {
    // Without this, a message from an earlier case could satisfy the check for this one.
    log.lines.clear();
    // Every case reuses the same name, which works because a failed load is not cached and the
    // file is read again.
    Write("templates/t.json", c.file);
    EXPECT_EQ(Res().Load<Template>("templates/t"), nullptr) << c.file;
    EXPECT_TRUE(log.Contains(c.error)) << "want: " << c.error << "\ngot:\n" << log.All();
    if (c.alsoLogged) {
      EXPECT_TRUE(log.Contains(c.alsoLogged)) << log.All();
    }
  }
}

// Deliberately has no registration, so cloning has no way to create it.
struct Unregistered : Component {};

TEST_F(TemplateTest, ClonesAreDeepIndependentAndRemapInsideRefsOnly) {
  Node* outside = sceneRoot->CreateChild("Outside");
  auto* outsideProbe = outside->AddComponent<TmplProbe>();

  // Owned by the test and never added to a scene, which is why its Awake never runs.
  auto proto = std::make_unique<Node>("Proto");
  Node* child = proto->CreateChild("Child");
  child->SetLocalPosition({1, 2, 3});
  child->SetActive(false);
  child->AddComponent<Unregistered>();
  auto* p = proto->AddComponent<TmplProbe>();
  p->TR_target = child;
  p->SC_peer = outsideProbe;
  // One array mixes a reference into the tree with one out of it, so remapping has to be decided
  // per element.
  p->arrayGO = {child, outside};
  p->inner.TR_node = proto.get();
  p->list = {1, 2};
  p->sprite = Res().Load<Sprite>("sprites/dot");
  p->SetEnabled(false);

  Node* a = Instantiate(proto.get(), sceneRoot);
  Node* b = Instantiate(proto.get(), sceneRoot);
  ASSERT_TRUE(a && b);
  // The unregistered component is logged and left out, while the rest of the node is still cloned.
  EXPECT_TRUE(log.Contains("not registered")) << log.All();
  auto* pa = a->GetComponent<TmplProbe>();
  ASSERT_TRUE(pa);
  Node* childA = a->FindChild("Child");
  ASSERT_TRUE(childA);
  EXPECT_EQ(childA->LocalPosition(), Vec3(1, 2, 3));
  EXPECT_FALSE(childA->ActiveSelf());
  EXPECT_EQ(childA->GetComponent<Unregistered>(), nullptr);
  EXPECT_FALSE(pa->Enabled());

  EXPECT_EQ(pa->TR_target.Get(), childA);  // inside: the copy
  EXPECT_EQ(pa->inner.TR_node.Get(), a);
  EXPECT_EQ(pa->arrayGO[0].Get(), childA);
  EXPECT_EQ(pa->SC_peer.Get(), outsideProbe);  // outside: kept
  EXPECT_EQ(pa->arrayGO[1].Get(), outside);
  EXPECT_EQ(pa->sprite, p->sprite);  // resources are shared

  // Changes one clone, then checks that neither the prototype nor the other clone follows.
  pa->list.push_back(3);
  pa->inner.count = 5;
  childA->SetName("Renamed");
  auto* pb = b->GetComponent<TmplProbe>();
  EXPECT_EQ(p->list, (std::vector<int>{1, 2}));
  EXPECT_EQ(pb->list, (std::vector<int>{1, 2}));
  EXPECT_EQ(pb->inner.count, 0);
  EXPECT_EQ(child->Name(), "Child");
  EXPECT_EQ(pb->TR_target.Get(), b->FindChild("Child"));

  // The prototype is outside any World: it never wakes; the clones woke as they joined.
  EXPECT_EQ(p->awakeCount, 0);
  // The component was cloned disabled and still received its Awake exactly once.
  EXPECT_EQ(pa->awakeCount, 1);
  // References must be remapped before the clone joins the scene, otherwise Awake would see an
  // empty target.
  EXPECT_TRUE(pa->targetSetInAwake);
}

TEST_F(TemplateTest, CountPlacesNamedClonesWithOverridesAndRefsOfThePlacingFile) {
  Scene* scene = engine.Scenes().LoadSceneNow("TmplPool");
  ASSERT_TRUE(scene) << log.All();
  Node* pool = scene->Root()->FindChild("Pool");
  // An assertion, because the loop below indexes the children directly.
  ASSERT_EQ(pool->ChildCount(), 3u);
  auto* hub = scene->Root()->Find("Hub")->GetComponent<TmplProbe>();
  // The first clone keeps the plain name and later ones add a number starting at 1.
  const char* names[] = {"Item", "Item (1)", "Item (2)"};
  for (size_t i = 0; i < 3; ++i) {
    Node* item = pool->Child(i);
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(item->Name(), names[i]);
    EXPECT_EQ(item->LocalPosition(), Vec3(2, 0, 0));
    auto* probe = Nth<TmplProbe>(item, 0);
    EXPECT_EQ(probe->text, "pooled");
    EXPECT_EQ(probe->number, 1);  // not overridden: the template's value
    // This reference comes from the placing scene, so it leads out of the clone to the hub. The
    // template's own references below stay inside each clone.
    EXPECT_EQ(probe->SC_peer.Get(), hub);
    EXPECT_EQ(probe->TR_target.Get(), item->FindChild("Body"));
    EXPECT_EQ(probe->arrayGO[1].Get(), item->Find("Body/Shine"));
    EXPECT_EQ(Nth<TmplTag>(item, 0)->tag, "first");
    EXPECT_EQ(Nth<TmplTag>(item, 1)->tag, "overridden");
    Node* body = item->FindChild("Body");
    EXPECT_FALSE(body->ActiveSelf());
    EXPECT_EQ(body->LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(body->LocalPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(item->Find("Body/Shine")->GetComponent<TmplProbe>()->SC_peer.Get(), probe);
    EXPECT_EQ(probe->awakeCount, 1);
    EXPECT_TRUE(probe->targetSetInAwake);
  }
  // The hub points at the third clone, so scene references have to be resolved after all clones
  // are created and named.
  EXPECT_EQ(hub->TR_target.Get(), pool->Child(2));
  EXPECT_EQ(hub->arrayGO[0].Get(), scene->Root()->FindChild("Target"));
  EXPECT_EQ(hub->arrayGO[1].Get(), pool->Child(0)->FindChild("Body"));

  // The cached template is untouched by the overrides.
  auto t = Res().Load<Template>("templates/probe");
  // The template hands out its root as const, while the helpers take a plain pointer. The casted
  // root is only read, since changing it would alter the cached prototype.
  Node* protoRoot = const_cast<Node*>(t->Root());
  EXPECT_EQ(Nth<TmplProbe>(protoRoot, 0)->text, "");
  EXPECT_EQ(Nth<TmplTag>(protoRoot, 1)->tag, "second");
  EXPECT_TRUE(protoRoot->FindChild("Body")->ActiveSelf());
  EXPECT_EQ(Nth<TmplProbe>(protoRoot, 0)->awakeCount, 0);
}

TEST_F(TemplateTest, ATemplateIsParsedOnceAndEachInstanceIsFresh) {
  auto first = Res().Load<Template>("templates/probe");
  ASSERT_TRUE(first);
  // The same pointer comes back, so the second load was served from the cache.
  EXPECT_EQ(Res().Load<Template>("templates/probe"), first);
  Node* a = Instantiate("templates/probe", sceneRoot);
  Node* b = Instantiate("templates/probe", sceneRoot);
  ASSERT_TRUE(a && b);
  a->GetComponent<TmplProbe>()->number = 42;
  EXPECT_EQ(b->GetComponent<TmplProbe>()->number, 1);
  // An unknown template gives null and no exception.
  EXPECT_EQ(Instantiate("templates/none", sceneRoot), nullptr);
}

// "children" nested `levels` deep under a root node.
std::string NestedChildren(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"children": [)";
  text += "{}";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

// Files too deep or too big for memory are refused with one line naming the file and the place;
// the game goes on (the next load works).
TEST_F(TemplateTest, OversizedFilesAreRefusedWithALineNamingTheFileAndThePlace) {
  // The index in the last expected error depends on this limit. Each entry adds 1,000 clones of
  // three nodes, so six entries make 18,000 and the seventh, /children/6, reaches 21,000. A
  // changed limit may need another index or count.
  std::string budget = std::to_string(kMaxNodesPerFile);
  struct Case {
    std::string file;
    std::string error;
  } cases[] = {
      // 40,000 levels of JSON: stopped by the parser, long before the builder.
      {NestedChildren(20000), "templates/t.json: nested deeper than 64 levels"},
      {R"({"children": [{"name": "P", "count": 1000000}]})",
       "templates/t.json: /children/0/count: a count of 1000000 is more than 1000 clones"},
      // 1,000 clones of a three-node template, eight times: 24,000 nodes.
      {R"({"children": [)" + [] {
         std::string list;
         for (int i = 0; i < 8; ++i)
           list += std::string(i ? "," : "") + R"({"template": "templates/probe", "count": 1000})";
         return list;
       }() + "]}",
       "templates/t.json: /children/6: the file builds more than " + budget + " nodes"},
  };
  for (auto& c : cases) {
    log.lines.clear();
    Write("templates/t.json", c.file);
    EXPECT_EQ(Res().Load<Template>("templates/t"), nullptr) << c.error;
    EXPECT_TRUE(log.Contains(c.error)) << "want: " << c.error << "\ngot:\n" << log.All();
  }
  // A thousand clones is still a pool.
  Write("templates/t.json", R"({"children": [{"template": "templates/probe", "count": 1000}]})");
  auto pool = Res().Load<Template>("templates/t");
  ASSERT_TRUE(pool);
  // The file's own root plus three nodes for each of 1,000 clones.
  EXPECT_EQ(pool->NodeCount(), 1 + 3 * 1000);
  // The root adds one level above the three levels of the placed template.
  EXPECT_EQ(pool->Depth(), 4);
}

// Templates placing templates add their depths up: a chain past the depth limit is refused at the
// instance that crosses it, and so is a scene over the node budget.
TEST_F(TemplateTest, TemplateChainsAndScenesStayWithinTheLimits) {
  // t0 is 25 levels deep; each tK places t(K-1) 25 levels down.
  const int kLevels = 25;
  // The placed root takes the 25th level itself, so each further file adds 24. With a limit of 200
  // this gives 10 files: t9 is 241 deep and refused, while t7 is 193 and fits. The file between
  // them is left out because it can fall on either side, depending on the limit.
  int files = kMaxTreeDepth / kLevels + 2;
  std::string inner = NestedChildren(kLevels - 1);
  Write("templates/t0.json", inner);
  for (int k = 1; k < files; ++k) {
    std::string text = NestedChildren(kLevels - 1);
    // The text contains exactly one {}, the innermost node, so the replacement always lands at the
    // bottom of the nesting.
    text.replace(text.find("{}"), 2,
                 R"({"template": "templates/t)" + std::to_string(k - 1) + R"("})");
    Write("templates/t" + std::to_string(k) + ".json", text);
  }
  std::string last = "templates/t" + std::to_string(files - 1);
  EXPECT_EQ(Res().Load<Template>(last), nullptr);
  EXPECT_TRUE(log.Contains("nest more than " + std::to_string(kMaxTreeDepth) + " levels deep"))
      << log.All();
  // Loaded after the refusal, so this also shows that a failed chain does not spoil the shorter
  // chains inside it.
  auto fits = Res().Load<Template>("templates/t" + std::to_string(files - 3));
  ASSERT_TRUE(fits);
  EXPECT_LE(fits->Depth(), kMaxTreeDepth);

  fs::create_directories(scratch / "scenes");
  std::string list;
  // Twenty entries of 1,000 nodes still fit and the twenty-first crosses the budget, which is why
  // the error names /children/20.
  for (int i = 0; i < 21; ++i)
    list += std::string(i ? "," : "") + R"({"name": "P", "count": 1000})";
  Write("scenes/Big.json", R"({"children": [)" + list + "]}");
  log.lines.clear();
  EXPECT_EQ(engine.Scenes().LoadSceneNow("Big"), nullptr);
  EXPECT_TRUE(log.Contains("scenes/Big.json: /children/20: the file builds more than " +
                           std::to_string(kMaxNodesPerFile) + " nodes"))
      << log.All();
  // The refused scene must not stay behind half built.
  EXPECT_FALSE(engine.Scenes().IsLoaded("Big"));
}

}  // namespace
}  // namespace engine
