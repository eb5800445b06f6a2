// The vegetable-crates minigame on its real template: two different crates drop onto the first
// two spots, the two vegetables that belong in them grow in under them in random order, a
// vegetable goes into its own crate only, and two right drops win and finish once. No
// introduction voice, no hint hand.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "minigame_fixture.h"
#include "minigames/games/vegi_box/minigame_vegi_box.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"

namespace popride::testing {
namespace {

using engine::Vec3;

// Crates land 1 s apart, the vegetables grow in at 3.0 s and 3.2 s: all ready by 3.4 s.
constexpr float kReady = 3.4f;

class VegiBoxTest : public MinigameTest {
 protected:
  Minigame_VegiBox* BuildVegiBox() {
    return Build<Minigame_VegiBox>("minigames/VegiBox", {}, false, RideBounds());
  }

  // The authored local positions of the template's crates and vegetables, in authored order.
  std::vector<Vec3> Authored(const char* group) {
    auto tpl = app->GetResources().Load<engine::Template>("minigames/VegiBox");
    std::vector<Vec3> out;
    if (!tpl) return out;
    for (auto& child : tpl->Root()->Find(group)->Children()) out.push_back(child->LocalPosition());
    return out;
  }
  // Where a local position of the template is in the world, for the game as built.
  static Vec3 World(const MiniGameBase* g, Vec3 local) {
    const Vec3 at = g->node()->Position();
    const float s = g->node()->LocalScale().x;
    return {at.x + local.x * s, at.y + local.y * s, 0};
  }

  static std::vector<ItemPlace*> ActivePlaces(const MiniGameBase* g) {
    std::vector<ItemPlace*> out;
    for (auto& p : g->Places())
      if (p && p->node()->ActiveSelf()) out.push_back(p.Get());
    return out;
  }
  static std::vector<ItemDrag*> ActiveItems(const MiniGameBase* g) {
    std::vector<ItemDrag*> out;
    for (auto& d : g->Dragables())
      if (d && d->node()->ActiveSelf()) out.push_back(d.Get());
    return out;
  }
  // The other vegetable of the game.
  static ItemDrag* Other(const Minigame_VegiBox* g, const ItemDrag* item) {
    for (auto& d : g->SpawningVeggies())
      if (d.Get() != item) return d.Get();
    return nullptr;
  }

  // Captures error lines of the log.
  void ListenForErrors() {
    engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) {
      if (ev.value("type", "") == "log" && ev.value("level", "") == "error")
        errors.push_back(ev.value("message", ""));
    });
  }
  std::vector<std::string> errors;
};

TEST_F(VegiBoxTest, TemplateHasOneLabelledCratePerVegetable) {
  Minigame_VegiBox* g = BuildVegiBox();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->minigameID, "VegiBox");
  EXPECT_EQ(g->ElementsNeeded(), 0);
  EXPECT_EQ(g->ScoreCount(), 2);
  ASSERT_GE(g->Places().size(), 8u);
  std::set<std::string> ids;
  for (auto& p : g->Places()) {
    ASSERT_TRUE(dynamic_cast<ItemVegiBox*>(p.Get())) << p->placeID;
    ids.insert(p->placeID);
    std::vector<ItemDrag*> mine;
    for (auto& d : g->Dragables())
      if (d->objectID == p->placeID) mine.push_back(d.Get());
    ASSERT_EQ(mine.size(), 1u) << "crate " << p->placeID << " needs exactly one vegetable";
    ASSERT_TRUE(dynamic_cast<ItemVegtable*>(mine[0]));
    // The plate on the crate shows the very picture of its vegetable.
    auto* label = p->node()->Find("Body/Label")->GetComponent<engine::SpriteRenderer>();
    auto* picture = mine[0]->node()->Find("Body/Picture")->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(label->GetSprite(), nullptr);
    EXPECT_EQ(label->GetSprite(), picture->GetSprite()) << p->placeID;
    // Big enough for a small finger.
    auto* circle = dynamic_cast<engine::CircleCollider2D*>(mine[0]->Collider());
    ASSERT_NE(circle, nullptr);
    EXPECT_GE(2 * circle->Radius(), 1.2f);
  }
  EXPECT_EQ(ids.size(), g->Places().size()) << "every crate has its own vegetable";
  EXPECT_EQ(g->Dragables().size(), g->Places().size());
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// Over many games: two different crates, always on the first two authored spots, every crate
// used some time; each vegetable of the two crates stands exactly under one of them, and either
// order comes up.
TEST_F(VegiBoxTest, TwoDistinctCratesAndTheirVegetablesUnderThemInRandomOrder) {
  const std::vector<Vec3> crateSpots = Authored("Places");
  const std::vector<Vec3> vegSpots = Authored("Items");
  ASSERT_GE(crateSpots.size(), 2u);
  std::set<std::string> used;
  bool ownUnderOwn = false, ownUnderOther = false;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Start(2048, 1536, seed);
    Minigame_VegiBox* g = BuildVegiBox();
    StepSeconds(kReady);
    const auto& boxes = g->SpawningBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_NE(boxes[0].Get(), boxes[1].Get());
    EXPECT_EQ(ActivePlaces(g).size(), 2u) << "only the two crates of the game are out";
    for (size_t i = 0; i < 2; ++i) {
      used.insert(boxes[i]->placeID);
      EXPECT_EQ(boxes[i]->state, 1);
      const Vec3 spot = World(g, crateSpots[i]);
      EXPECT_NEAR(boxes[i]->node()->Position().x, spot.x, 1e-4) << "seed " << seed;
      EXPECT_NEAR(boxes[i]->node()->Position().y, spot.y, 1e-4) << "seed " << seed;
    }
    const auto items = ActiveItems(g);
    ASSERT_EQ(items.size(), 2u);
    std::set<float> xs;
    for (ItemDrag* d : items) {
      EXPECT_EQ(d->state, ItemDrag::Ready);
      const ItemPlace* own = d->objectID == boxes[0]->placeID ? boxes[0].Get() : boxes[1].Get();
      ASSERT_EQ(own->placeID, d->objectID) << "a vegetable of one of the two crates";
      const ItemPlace* other = own == boxes[0].Get() ? boxes[1].Get() : boxes[0].Get();
      const float x = d->node()->Position().x;
      xs.insert(x);
      EXPECT_NEAR(d->node()->Position().y, World(g, vegSpots[0]).y, 1e-4);
      if (std::abs(x - own->node()->Position().x) < 1e-4f)
        ownUnderOwn = true;
      else if (std::abs(x - other->node()->Position().x) < 1e-4f)
        ownUnderOther = true;
      else
        ADD_FAILURE() << d->objectID << " stands under no crate (seed " << seed << ")";
    }
    EXPECT_EQ(xs.size(), 2u) << "one vegetable under each crate";
  }
  EXPECT_EQ(used.size(), 8u) << "every crate comes up";
  EXPECT_TRUE(ownUnderOwn);
  EXPECT_TRUE(ownUnderOther);
}

TEST_F(VegiBoxTest, CratesDropOneSecondApartThenTheVegetablesGrowIn) {
  Minigame_VegiBox* g = BuildVegiBox();
  const double t0 = Now();
  const std::vector<Vec3> spots = Authored("Places");
  ItemPlace* first = g->SpawningBoxes()[0].Get();
  ItemPlace* second = g->SpawningBoxes()[1].Get();
  const Vec3 spot0 = World(g, spots[0]);
  EXPECT_TRUE(first->node()->ActiveSelf());
  EXPECT_FALSE(second->node()->ActiveSelf());
  EXPECT_NEAR(first->node()->Position().y, spot0.y + 15, 1e-4) << "15 units up";
  engine::Node* shadow = first->node()->Find("Shadow");
  ASSERT_NE(shadow, nullptr);

  StepSeconds(0.6f);
  EXPECT_GT(first->node()->Position().y, spot0.y + 3) << "still falling (slow start)";
  EXPECT_NEAR(shadow->Position().y, spot0.y + 0.04f, 1e-3) << "the shadow waits on the ground";
  EXPECT_TRUE(ActiveItems(g).empty());
  StepSeconds(0.45f);
  EXPECT_NEAR(first->node()->Position().y, spot0.y, 1e-4);
  EXPECT_TRUE(second->node()->ActiveSelf());
  StepSeconds(kReady - 1.05f);

  // One landing thud per crate, 0.85 s into its fall.
  std::vector<double> thuds = Times("fx_land_thud1");
  for (double t : Times("fx_land_thud2")) thuds.push_back(t);
  std::sort(thuds.begin(), thuds.end());
  ASSERT_EQ(thuds.size(), 2u);
  EXPECT_NEAR(thuds[0] - t0, 0.85, 0.03);
  EXPECT_NEAR(thuds[1] - t0, 1.85, 0.03);
  // The vegetables come up 2 s after the second crate started, 0.2 s apart.
  std::vector<double> grows = Times("fx_spawn_pop1");
  for (double t : Times("fx_spawn_pop2")) grows.push_back(t);
  std::sort(grows.begin(), grows.end());
  ASSERT_EQ(grows.size(), 2u);
  EXPECT_NEAR(grows[0] - t0, 3.0, 0.03);
  EXPECT_NEAR(grows[1] - t0, 3.2, 0.03);
  for (auto& d : g->SpawningVeggies()) EXPECT_EQ(d->state, ItemDrag::Ready);
  EXPECT_NEAR(second->node()->Position().x, World(g, spots[1]).x, 1e-4);
}

TEST_F(VegiBoxTest, NoIntroductionVoiceAndNoHintHand) {
  // An earlier game's hint callback left behind must not show a hint here either.
  ChildHelper::CallBackHelpNeeded() = [] { ChildHelper::Activate({0, 0}, {1, 1}); };
  Minigame_VegiBox* g = BuildVegiBox();
  StepSeconds(60);
  EXPECT_FALSE(ChildHelper::Instance()->IsHinting());
  EXPECT_FALSE(ChildHelper::Instance()->TR_Hand->ActiveSelf());
  EXPECT_TRUE(Events("minigame_hint").empty());
  for (const char* intro :
       {"fx_tx_sort_by_color", "fx_tx_sort_by_size", "fx_tx_match_the_silhouettes"})
    EXPECT_EQ(Count(intro), 0) << intro;
  // Still nothing after the child has started playing.
  ItemDrag* item = g->SpawningVeggies()[0].Get();
  DragTo(item, PlaceOf(g, item->objectID));
  StepSeconds(60);
  EXPECT_FALSE(ChildHelper::Instance()->IsHinting());
  EXPECT_TRUE(Events("minigame_hint").empty());
}

TEST_F(VegiBoxTest, RightDropIsTakenNamedAndKeptUntilTheEnd) {
  Minigame_VegiBox* g = BuildVegiBox();
  StepSeconds(kReady);
  ItemDrag* item = g->SpawningVeggies()[0].Get();
  const std::string id = item->objectID;
  ItemPlace* crate = PlaceOf(g, id);
  DragTo(item, crate);
  const double drop = Now();
  EXPECT_EQ(Count("fx_drop2"), 1);
  ASSERT_EQ(Count("fx_tx_" + id), 1) << "the crate says the vegetable's name as it takes it";
  EXPECT_NEAR(Times("fx_tx_" + id)[0], drop, 0.02);
  EXPECT_EQ(item->state, ItemDrag::Idle);
  EXPECT_EQ(item->node()->Parent(), crate->node());
  EXPECT_EQ(crate->placeID, "N/A") << "a filled crate matches nothing any more";
  EXPECT_TRUE(crate->Collider()->Enabled());
  EXPECT_EQ(g->ScoreReached(), 0) << "scored when the vegetable has landed";

  StepSeconds(1.05f);
  EXPECT_EQ(g->ScoreReached(), 1);
  EXPECT_EQ(Count("fx_take_celebrate1") + Count("fx_take_celebrate2"), 1);
  StepSeconds(0.5f);
  ASSERT_EQ(Count("fx_tx_good_job"), 1) << "the first praise of the rotation";
  EXPECT_NEAR(Times("fx_tx_good_job")[0] - drop, 1.5, 0.03);
  StepSeconds(5);
  EXPECT_TRUE(crate->node()->ActiveSelf()) << "the crate keeps its vegetable until the end";
  EXPECT_TRUE(item->node()->ActiveInHierarchy());
  const Vec3 sits = crate->node()->Find("TakePoint")->Position();
  EXPECT_NEAR(item->node()->Position().x, sits.x, 1e-3);
  EXPECT_NEAR(item->node()->Position().y, sits.y, 1e-3);
  EXPECT_EQ(Count("fx_hide_pop"), 0);

  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].value("accepted", false), true);
  EXPECT_EQ(drops[0].value("item", ""), id);
  EXPECT_EQ(drops[0].value("place", ""), id);
}

// A vegetable dropped on the other crate goes back with the wrong-drop feedback, whether that
// crate is still empty or already holds its own vegetable.
TEST_F(VegiBoxTest, VegetableOnTheOtherCrateGoesBack) {
  Minigame_VegiBox* g = BuildVegiBox();
  StepSeconds(kReady);
  ItemDrag* a = g->SpawningVeggies()[0].Get();
  ItemDrag* b = Other(g, a);
  ItemPlace* crateA = PlaceOf(g, a->objectID);
  ItemPlace* crateB = PlaceOf(g, b->objectID);
  struct Case {
    const char* what;
    ItemDrag* item;
    ItemPlace* onto;
  };
  for (const Case& c : {Case{"onto the empty other crate", a, crateB},
                        Case{"onto the filled other crate", b, crateA}}) {
    SCOPED_TRACE(c.what);
    if (c.item == b) {  // fill crate A first
      DragTo(a, crateA);
      StepSeconds(2);
    }
    const Vec3 home = c.item->DefaultPosition();
    const int wrong = Count("fx_wrong7");
    const int score = g->ScoreReached();
    DragTo(c.item, c.onto);
    EXPECT_EQ(Count("fx_wrong7"), wrong + 1);
    EXPECT_EQ(c.item->state, ItemDrag::Returning);
    EXPECT_EQ(Events("minigame_drop").back().value("accepted", true), false);
    StepSeconds(1);
    EXPECT_EQ(c.item->state, ItemDrag::Ready);
    EXPECT_NEAR(c.item->node()->Position().x, home.x, 1e-3);
    EXPECT_NEAR(c.item->node()->Position().y, home.y, 1e-3);
    EXPECT_EQ(g->ScoreReached(), score);
  }
  EXPECT_EQ(Count("fx_tx_try_again"), 1) << "the try-again voice on every other wrong drop";
  EXPECT_EQ(Count("fx_tx_" + b->objectID), 0);
}

TEST_F(VegiBoxTest, TwoRightDropsWinAndFinishOnce) {
  Minigame_VegiBox* g = BuildVegiBox();
  engine::Ref<engine::Node> gameNode(g->node());
  StepSeconds(kReady);
  for (auto& d : std::vector<engine::Ref<ItemDrag>>(g->SpawningVeggies())) {
    DragTo(d.Get(), PlaceOf(g, d->objectID));
    StepSeconds(0.2f);
  }
  while (g->ScoreReached() < 2 && Now() < 20) Step();
  const double won = Now();
  ASSERT_EQ(g->ScoreReached(), 2);
  EXPECT_TRUE(g->IsClosing());

  StepSeconds(2.05f);
  for (auto& p : g->Places()) EXPECT_FALSE(p->node()->ActiveSelf()) << p->placeID;
  for (auto& d : g->Dragables()) EXPECT_FALSE(d->node()->ActiveInHierarchy()) << d->objectID;
  ASSERT_EQ(Count("fx_hide_pop"), 2) << "only the two crates of the game go away";
  EXPECT_NEAR(Times("fx_hide_pop")[0] - won, 2.0, 0.03);
  StepSeconds(1.75f);
  ASSERT_EQ(Count("fx_leveldone1"), 1);
  EXPECT_NEAR(Times("fx_leveldone1")[0] - won, 3.0, 0.03);
  ASSERT_EQ(Count("fx_tx_you_did_it"), 1);
  EXPECT_NEAR(Times("fx_tx_you_did_it")[0] - won, 3.25, 0.03);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - won, 3.75, 0.03);
  Step();
  EXPECT_FALSE(gameNode) << "the game is destroyed with the finish";

  // The celebration particles, out of the game, are removed 2 s after the finish.
  StepSeconds(1.6f);
  EXPECT_EQ(root->ChildCount(), 5u);
  StepSeconds(0.5f);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// Leaving the ride during the celebration: no finish, and the particles still go.
TEST_F(VegiBoxTest, LeavingDuringTheCelebrationLeavesNothingBehind) {
  Minigame_VegiBox* g = BuildVegiBox();
  StepSeconds(kReady);
  for (auto& d : std::vector<engine::Ref<ItemDrag>>(g->SpawningVeggies())) {
    DragTo(d.Get(), PlaceOf(g, d->objectID));
    StepSeconds(0.2f);
  }
  while (g->ScoreReached() < 2 && Now() < 20) Step();
  StepSeconds(3.1f);
  ASSERT_EQ(Count("fx_leveldone1"), 1) << "the celebration has begun";
  g->Hide();
  engine::Destroy(g->node());
  StepSeconds(4);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(Count("fx_tx_you_did_it"), 0) << "nothing more of the game is heard";
  EXPECT_EQ(root->ChildCount(), 4u);
}

// Bad templates are reported and never stop the ride: fewer than two crates closes the game at
// once; a crate with several vegetables spawns no more of them than there are spots.
TEST_F(VegiBoxTest, BadTemplatesAreLoggedAndTheGameStillEnds) {
  ListenForErrors();
  {
    engine::Node* n = engine::Instantiate("minigames/VegiBox", root);
    auto* g = n->GetComponent<Minigame_VegiBox>();
    for (size_t i = 1; i < g->Places().size(); ++i) engine::Destroy(g->Places()[i]->node());
    Step();
    g->Init(false);
    g->Activate(RideBounds(), nullptr);
    g->callback_finish = [this] { ++finished; };
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("loop will infinite"), std::string::npos) << errors.back();
    StepSeconds(4);
    EXPECT_EQ(finished, 1);
  }
  errors.clear();
  {
    engine::Node* n = engine::Instantiate("minigames/VegiBox", root);
    auto* g = n->GetComponent<Minigame_VegiBox>();
    for (auto& p : g->Places()) p->placeID = "carrot";
    for (auto& d : g->Dragables()) d->objectID = "carrot";
    g->Init(false);
    g->Activate(RideBounds(), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("needs exactly one"), std::string::npos) << errors.back();
    StepSeconds(kReady);
    EXPECT_EQ(ActiveItems(g).size(), 2u) << "one vegetable per spot";
  }
}

}  // namespace
}  // namespace popride::testing
