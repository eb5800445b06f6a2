/*
 * Runs a drag-and-drop minigame from setup to removal. Init prepares the items and places and
 * listens for acceptances; Activate positions the game, fits it where needed and shows it. The
 * static touch calls go to the instance whose Init ran last and keep _matches, the map from a
 * dragged item to the place it hovers over, which drives the highlights. Acceptances raise the
 * score until Deactivate is due, and StartClosing lays the hide, celebration, talk, finish and
 * destruction out on one timeline. The praise rotation lives in the engine context, so successive
 * minigames share it.
 */
#include "minigames/framework/mini_game_base.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/time/utils.h"
#include "minigames/framework/child_helper.h"
#include "minigames/framework/item_drag.h"
#include "minigames/framework/item_place.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/sequence.h"
#include "platform/core/tween.h"

namespace popride {

using engine::Bounds;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using WumoLibs::ManagerSounds;

namespace {

const std::vector<std::string> kGoodJobInitial = {"fx_tx_good_job", "fx_tx_great",     "fx_tx_nice",
                                                  "fx_tx_smart",    "fx_tx_well_done", "fx_tx_wow"};

// Items closer than this to where they were grabbed count as a tap, not a drag.
constexpr float kTapDistance = 0.4f;

// Class-wide values, in the running engine's context: every app (and every test) starts from a
// fresh process's rotation.
struct ClassState {
  Ref<MiniGameBase> instance;
  std::vector<std::string> arrayGoodJobSounds = kGoodJobInitial;
  // The next sound to play; PlayGoodJob keeps it inside the list.
  int indexGoodJob = 0;
};
ClassState& State() { return engine::Context<ClassState>(); }

}  // namespace

// The game whose Init ran last, or nullptr when there is none; the static touch calls check for
// that.
MiniGameBase* MiniGameBase::Instance() { return State().instance.Get(); }
const std::vector<std::string>& MiniGameBase::GoodJobSounds() { return State().arrayGoodJobSounds; }
int MiniGameBase::GoodJobIndex() { return State().indexGoodJob; }

// --- AspectRatio ---------------------------------------------------------------------------------

const std::array<AspectRatio::ScreenResolution, AspectRatio::kTabletCount>&
AspectRatio::TabletResolutions() {
  static const std::array<ScreenResolution, kTabletCount> table = {{
      {2732, 2048}, {2048, 1536}, {1024, 768},  {2048, 1536}, {1920, 1200}, {2560, 1800},
      {1280, 800},  {1536, 1152}, {600, 800},   {2160, 1620}, {1536, 2048}, {2732, 2048},
      {2736, 1824}, {2560, 1600}, {2388, 1668}, {2360, 1640}, {768, 1024},  {2160, 1620},
      {2160, 1440}, {2224, 1668}, {1024, 600},
  }};
  return table;
}

// The ratio is looked up, not computed: 1920 x 1200 is in the table and gives _4x3, while 1920 x
// 1080 is not and gives _16x9. Width and height must match an entry exactly and in that order.
AspectRatio::AspectRatio(float width, float height) {
  const ScreenResolution screen{width, height};
  const auto& table = TabletResolutions();
  _ratio =
      std::find(table.begin(), table.end(), screen) != table.end() ? Ratio::_4x3 : Ratio::_16x9;
}

MiniGameBase::MiniGameBase() = default;
MiniGameBase::~MiniGameBase() = default;

void MiniGameBase::Fields(engine::FieldVisitor& f) {
  MinigameManager::Fields(f);
  f("_places", _places);
  f("_dragables", _dragables);
  f("_scoreCount", _scoreCount);
  f("_onLevelDoneSfx", _onLevelDoneSfx);
  f("_onLevelDoneSecondaryTalk", _onLevelDoneSecondaryTalk);
  f("_onLevelDoneParticles", _onLevelDoneParticles);
  f("_introType", _introType);
  f("gameCamera", gameCamera);
  f("_contactFilter", _contactFilter);
  f("isDistanceBasedTouch", isDistanceBasedTouch);
}

// --- Lifecycle -----------------------------------------------------------------------------------

void MiniGameBase::SetData(const Elements& popedBalloons) { _poppedBalloons = popedBalloons; }

void MiniGameBase::Init(bool levelIsAirborne) {
  _levelIsAirborne = levelIsAirborne;
  engine::Engine* e = engine::Engine::Current();
  // Without an engine the size is 0 x 0, which is not in the table and so counts as _16x9.
  const Vec2 screen = e ? e->ScreenSize() : Vec2{0, 0};
  _aspectRatio = AspectRatio(screen.x, screen.y);
  // An authored camera wins; the main camera only fills the gap.
  if (!gameCamera && e) gameCamera = e->MainCamera();

  if (_places.empty() || _dragables.empty())
    engine::LogError("minigame '" + minigameID + "' has no places or no items");

  for (auto& d : _dragables)
    if (d) d->Init();
  Ref<MiniGameBase> self(this);
  for (auto& p : _places) {
    if (!p) continue;
    p->Init();
    // Add appends, so Init must run once per game: a second run would count every acceptance
    // twice. The Ref covers a place that outlives the game.
    p->CallBack.Add([self](const std::string& msg, ItemPlace* place) {
      if (self) self->OnPlaceAccepted(msg, place);
    });
  }
  node()->SetActive(false);
  State().instance = this;
}

void MiniGameBase::OnPlaceAccepted(const std::string&, ItemPlace*) {
  ++_scoreReached;
  // One closing per game: a late acceptance while closing must not start a second one.
  if (!_closing && GetDeactivationTerm()) {
    _closing = true;
    Deactivate();
  }
}

// With _scoreCount 3 the third acceptance closes the game. The test is made only after an
// acceptance, so a count of 0 closes at the first one.
bool MiniGameBase::GetDeactivationTerm() { return _scoreReached >= _scoreCount; }

void MiniGameBase::Activate(Bounds bounds, std::function<void()> onActivate) {
  SetPosition(bounds);
  // Only screens from the tablet table are fitted to the bounds, and the two games named here keep
  // their authored scale. Extents are half sizes, hence the doubling.
  if (_aspectRatio.ratio() == AspectRatio::Ratio::_4x3 && minigameID != "dinoeggs" &&
      minigameID != "BirdEggs")
    SetScale(bounds.extents.x * 2);
  node()->SetActive(true);
  engine::EmitEvent("minigame_started", {{"minigame", minigameID}});
  if (onActivate) onActivate();
  ChildHelper::Playing();
}

void MiniGameBase::SetPosition(Bounds bounds) {
  // The game's origin goes to the middle of the lower edge: a centre y of 1 with a half height of
  // 5 gives y = -4.
  node()->SetPosition({bounds.center.x, bounds.center.y - bounds.extents.y, 0});
}

namespace {

// Distance between the outermost centres plus the widest half width on both sides. Centres at -4,
// 0 and 3 with a largest half width of 1.5 give 7 + 3 = 10. Empty entries are skipped, and a
// single object gives its own width.
template <class T>
float MeasureWidth(const std::vector<Ref<T>>& list) {
  std::vector<T*> alive;
  for (auto& r : list)
    if (r) alive.push_back(r.Get());
  if (alive.empty()) return 0;
  std::sort(alive.begin(), alive.end(),
            [](T* a, T* b) { return a->node()->Position().x < b->node()->Position().x; });
  float half = 0;
  for (T* t : alive) half = std::max(half, t->ObjectWidthExtents());
  return 2 * half + (alive.back()->node()->Position().x - alive.front()->node()->Position().x);
}

std::string Fmt(std::string_view label, float v) {
  return std::string(label) + ": " + std::to_string(v);
}

}  // namespace

float MiniGameBase::GetMinigameWidth() const {
  const float placesWidth = MeasureWidth(_places);
  const float dragsWidth = MeasureWidth(_dragables);
  engine::LogInfo(Fmt("placesWidth", placesWidth));
  engine::LogInfo(Fmt("dragsWidth", dragsWidth));
  return std::max(placesWidth, dragsWidth);
}

void MiniGameBase::SetScale(float boundsWidth) {
  engine::LogInfo("AFTER RESIZE");
  const float w = GetMinigameWidth();
  engine::LogInfo(Fmt("initialWidth width", w));
  // The game is only ever shrunk: bounds of 12 for a width of 16 give scale 0.75, while bounds of
  // 20 leave it alone. The first test also keeps an empty game from dividing by zero.
  if (w <= 0 || boundsWidth / w >= 1) return;
  node()->SetLocalScale(boundsWidth / w);
  engine::LogInfo(Fmt("scaledWidth width", boundsWidth));
}

void MiniGameBase::Hide() {
  for (auto& d : _dragables)
    if (d) {
      // A taken item sits under its place, so it is brought back under the game's node, to be kept
      // and removed with the game.
      d->node()->SetParent(node(), true);
      d->node()->SetActive(false);
    }
  for (auto& p : _places)
    if (p) {
      p->node()->SetParent(node(), true);
      p->node()->SetActive(false);
    }
  ChildHelper::Playing();
  // Otherwise the helper could still ask a hidden game for a hint.
  ChildHelper::CallBackHelpNeeded() = nullptr;
}

void MiniGameBase::Deactivate() {
  ChildHelper::Playing();
  ChildHelper::CallBackHelpNeeded() = nullptr;
  if (auto* ps = _onLevelDoneParticles.Get()) {
    const float h = WumoLibs::Utils::ScreenBounds2D().extents.y;
    // One unit below the lower screen edge: a half height of 5 gives y = -6. The x position is
    // kept.
    ps->node()->SetPosition({ps->node()->Position().x, -1 - h, 0});
  }
}

void MiniGameBase::RemoveGame() {
  ChildHelper::Playing();
  // Stops what this game started on the engine's sequence runner. The node is only switched off
  // here; destroying it is up to the closing plan.
  if (auto* e = engine::Engine::Current()) e->Sequences().StopAllSequences(this);
  node()->SetActive(false);
}

// Animated, each object goes through its own Hide with its effects; otherwise the nodes are just
// switched off, with no sound and no change of state.
void MiniGameBase::HideItemsAndPlaces(bool animate) {
  for (auto& p : _places) {
    if (!p) continue;
    if (animate)
      p->Hide();
    else
      p->node()->SetActive(false);
  }
  for (auto& d : _dragables) {
    if (!d) continue;
    if (animate)
      d->Hide();
    else
      d->node()->SetActive(false);
  }
}

// Times in the plan count from this call. With hideAt and celebrateAt both 1, and finishAt and
// destroyAt both 4, there is one step at 1 s that hides and then celebrates, and one at 4 s that
// finishes and then destroys.
void MiniGameBase::StartClosing(const ClosingPlan& plan) {
  Ref<MiniGameBase> self(this);
  Ref<engine::Node> gameNode(node());
  Ref<engine::Node> particles(_onLevelDoneParticles ? _onLevelDoneParticles->node() : nullptr);
  // Whether the particles left the minigame: only then are they ours to destroy.
  auto detached = std::make_shared<bool>(false);
  const std::string sfx = _onLevelDoneSfx;
  const std::string talk = _onLevelDoneSecondaryTalk;
  const std::string id = minigameID;

  auto destroyParticles = [particles, detached] {
    if (*detached && particles) engine::Destroy(particles.Get());
  };
  auto hide = [self, plan] {
    // The qualified call runs the base version even when a derived game overrides it; an override
    // that itself starts the closing would otherwise start it again.
    if (plan.baseDeactivateAtHide) self->MiniGameBase::Deactivate();
    if (plan.hide)
      plan.hide();
    else
      self->HideItemsAndPlaces(plan.animateHide);
  };
  auto celebrate = [particles, detached, sfx] {
    ManagerSounds::PlayEffect(sfx);
    if (particles) {
      // Off the game's node, so the particles play on when that node is switched off or destroyed.
      particles->SetParent(nullptr, true);
      *detached = true;
      if (auto* ps = particles->GetComponent<WumoLibs::ItemParticleSystem>()) ps->Play();
    }
  };
  // Equal times must not become two steps: the node may go only after the finish callback has run.
  const bool destroyWithFinish = plan.destroyAt == plan.finishAt;
  auto finish = [self, gameNode, id, plan, destroyWithFinish] {
    // finishBeforeRemove decides whether the listeners and the callback run while the game is
    // still active or after RemoveGame. The node's destruction comes last in both cases.
    if (plan.beforeFinish) plan.beforeFinish();
    if (!plan.finishBeforeRemove) self->RemoveGame();
    engine::EmitEvent("minigame_finished", {{"minigame", id}});
    if (self->callback_finish) {
      auto done = self->callback_finish;  // the ride may replace or clear it from inside
      done();
    }
    // The callback may have destroyed the game, so self and gameNode are checked again.
    if (plan.finishBeforeRemove && self) self->RemoveGame();
    if (destroyWithFinish && gameNode) engine::Destroy(gameNode.Get());
  };

  auto& s = engine::tw::Sequence();
  // Steps that share a time run as one step, in this order.
  const bool celebrateWithHide = plan.celebrateAt == plan.hideAt;
  s.InsertCallback(plan.hideAt, this, [self, hide, celebrate, celebrateWithHide] {
    if (!self) return;
    hide();
    if (celebrateWithHide) celebrate();
  });
  if (!celebrateWithHide)
    s.InsertCallback(plan.celebrateAt, this, [self, celebrate] {
      if (self) celebrate();
    });
  s.InsertCallback(plan.talkAt, this, [self, talk] {
    if (self) ManagerSounds::PlayEffect(talk);
  });
  s.InsertCallback(plan.finishAt, this, [self, finish] {
    if (self) finish();
  });
  // A separate destruction time gets its own step, which is skipped when the game is already gone.
  if (!destroyWithFinish)
    s.InsertCallback(plan.destroyAt, this, [self, gameNode] {
      if (self && gameNode) engine::Destroy(gameNode.Get());
    });
  // Detached particles outlive the minigame (whose sequence goes with it): their cleanup is a
  // sequence of their own. A ride cleared before it kills every tween: detached particles must
  // not outlive it.
  if (engine::Node* p = particles.Get())
    engine::tw::Manager().Call(plan.particlesAt, p, destroyParticles).OnKill(p, destroyParticles);
}

// --- Voices --------------------------------------------------------------------------------------

void MiniGameBase::PlayIntroduction() {
  static const char* const kIntro[] = {"fx_tx_sort_by_color", "fx_tx_sort_by_size",
                                       "fx_tx_match_the_silhouettes"};
  const int t = int(_introType);
  // The type is an authored value used as an index, so anything outside the three entries is
  // refused before the lookup.
  if (t < 0 || t > 2) {
    engine::LogError("not a proper type");
    return;
  }
  ManagerSounds::PlayEffect(kIntro[t]);
  ChildHelper::Playing();
}

// Goes through the list in order, then shuffles it for the next round: with six sounds, calls 1 to
// 6 play entries 0 to 5, and the sixth resets the index and shuffles. A voice can therefore repeat
// only across a shuffle.
void MiniGameBase::PlayGoodJob() {
  ClassState& s = State();
  if (s.arrayGoodJobSounds.empty()) return;
  ManagerSounds::PlayEffect(s.arrayGoodJobSounds[size_t(s.indexGoodJob)]);
  ++s.indexGoodJob;
  if (s.indexGoodJob >= int(s.arrayGoodJobSounds.size())) {
    s.indexGoodJob = 0;
    WumoLibs::Utils::Shuffle(s.arrayGoodJobSounds);
  }
}

void MiniGameBase::AddCallbackToHelper() {
  Ref<MiniGameBase> self(this);
  // The helper has a single slot, so this replaces the callback set before; Hide and Deactivate
  // empty it.
  ChildHelper::CallBackHelpNeeded() = [self] {
    if (self) self->RunHelper();
  };
}

void MiniGameBase::RunHelper() {
  ItemPlace* place = nullptr;
  for (auto& p : _places) {
    // Both the collider and state are needed: during a take the collider is off while state is
    // still 1, and such a place must not get a hint.
    if (p && p->node()->ActiveInHierarchy() && p->Collider() && p->Collider()->Enabled() &&
        p->state == 1) {
      place = p.Get();
      break;
    }
  }
  if (!place) return;
  ItemDrag* item = nullptr;
  // The first item whose ID fits is used, in list order. Without an open place or a fitting item
  // there is no hint and no event.
  for (auto& d : _dragables)
    if (d && d->objectID == place->placeID) {
      item = d.Get();
      break;
    }
  if (!item) return;
  engine::EmitEvent(
      "minigame_hint",
      {{"minigame", minigameID}, {"item", item->objectID}, {"place", place->placeID}});
  ChildHelper::Activate(item->HelpPoint(), place->HelpPoint());
}

engine::Color MiniGameBase::GetFromColorType(SavedConent::ColorType type) {
  // One fixed computation per entry: minigames compare these colours for equality.
  switch (type) {
    case SavedConent::ColorType::purple:
      return {0.5019f, 0, 0.5019f, 1};
    case SavedConent::ColorType::red:
      return {1, 0, 0, 1};
    case SavedConent::ColorType::cyan:
      return {0, 1, 1, 1};
    case SavedConent::ColorType::yellow:
      return {1, 0.92156863f, 0.015686275f, 1};
    case SavedConent::ColorType::green:
      return {0, 1, 0, 1};
    case SavedConent::ColorType::orange:
      return {1, 0.498f, 0, 1};
    case SavedConent::ColorType::brown:
      return {0.5882f, 0.2941f, 0, 1};
    case SavedConent::ColorType::blue:
      return {0, 0, 1, 1};
    case SavedConent::ColorType::pink:
      return {1, 0.07843138f, 0.5764706f, 1};
    case SavedConent::ColorType::grey:
      return {0.5f, 0.5f, 0.5f, 1};
    case SavedConent::ColorType::white:
      return {1, 1, 1, 1};
    case SavedConent::ColorType::black:
      // Not pure black but a dark grey, about 0.12 per channel, so a comparison with 0 fails.
      return {31.f / 255.f, 31.f / 255.f, 31.f / 255.f, 1};
  }
  // Reached only by a value outside the listed colours; the caller still gets a usable white.
  engine::LogError("undefined color passed as argument");
  return {1, 1, 1, 1};
}

// --- Drag book-keeping ---------------------------------------------------------------------------

void MiniGameBase::TouchDownProduct(Vec2 point) {
  auto* g = Instance();
  if (!g) return;
  // Kept for TouchUpProduct, which measures from here whether the release was a tap or a drag.
  g->_touchDown = point;
  ChildHelper::Upgrade();
  ChildHelper::Playing();
}

void MiniGameBase::TouchMoveProduct(Vec2, ItemDrag* itemDrag) {
  if (auto* g = Instance()) g->TouchTry(itemDrag);
}

void MiniGameBase::TouchUpSimpleProduct() {
  auto* g = Instance();
  if (!g) return;
  g->TouchClear();
  ChildHelper::Playing();
}

// Returns -1 without a current game, 0 for a tap or no item, 1 for a drag. Grabbed at (1, 1), a
// release at (1.3, 1.2) is 0.36 away and a tap; one at (1.3, 1.3) is 0.42 away and a drag. The
// matches are cleared first, so a caller that needs HoveredPlace must ask before this.
int MiniGameBase::TouchUpProduct(ItemDrag* itemDrag) {
  auto* g = Instance();
  if (!g) return -1;
  g->TouchClear();
  ChildHelper::Playing();
  if (!itemDrag) return 0;
  const Vec3 p = itemDrag->node()->Position();
  const float dx = p.x - g->_touchDown.x, dy = p.y - g->_touchDown.y;
  return std::sqrt(dx * dx + dy * dy) < kTapDistance ? 0 : 1;
}

void MiniGameBase::TouchTry(ItemDrag* itemDrag) {
  if (!itemDrag || !itemDrag->Collider()) return;
  const int n = itemDrag->Collider()->Overlap(_contactFilter, _arrayTouchingColliders.data(),
                                              int(_arrayTouchingColliders.size()));
  ItemPlace* candidate = nullptr;
  // The first overlapped collider that carries an ItemPlace wins; other colliders are passed over.
  for (int i = 0; i < n && !candidate; ++i)
    if (auto* c = _arrayTouchingColliders[size_t(i)])
      candidate = c->node()->GetComponent<ItemPlace>();

  auto it = _matches.find(itemDrag);
  // With isDistanceBasedTouch set, matches are neither added nor switched here; existing ones are
  // only highlighted or dropped.
  if (candidate && !isDistanceBasedTouch) {
    if (it == _matches.end()) {
      it = _matches.emplace(itemDrag, Ref<ItemPlace>(candidate)).first;
    } else if (it->second.Get() != candidate) {
      // The old place loses its highlight before the entry changes, since afterwards nothing here
      // would point to it.
      if (it->second) it->second->TouchingOut(true);
      it->second = candidate;
    }
  }
  // The match is dropped only when nothing at all is overlapped. Over some other collider, with no
  // place found, the last place stays matched.
  if (n == 0 && it != _matches.end()) {
    if (it->second) it->second->TouchingOut(true);
    _matches.erase(it);
    it = _matches.end();
  }
  if ((candidate || isDistanceBasedTouch) && it != _matches.end() && it->second)
    it->second->Touching();
}

// Ends the hovers of all items, not just the released one, and shrinks their places before the
// entries go.
void MiniGameBase::TouchClear() {
  for (auto& [item, place] : _matches)
    if (place) place->TouchingOut(true);
  _matches.clear();
}

// The item serves only as a key and is not dereferenced. The result is nullptr when the item has
// no match or its place is gone.
ItemPlace* MiniGameBase::HoveredPlace(const ItemDrag* item) const {
  auto it = _matches.find(item);
  return it == _matches.end() ? nullptr : it->second.Get();
}

}  // namespace popride
