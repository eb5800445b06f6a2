/*
 * Runs the balloon part of a ride, from loading a set to clearing the sky. Init prepares camera,
 * pools and pacing; Activate loads the sets, and FinishLoading builds the element lists and starts
 * the spawner. Each UpdateFrame then handles touches, moves the live balloons and lets the spawner
 * ask for new ones through Spawn. A popped value balloon is counted at once, but its slot fills
 * and its status is reported only when the flying mark lands. _state gates the frame work, and
 * _rideSerial keeps late landings out of a newer ride.
 */
#include "balloons/modified_balloon_system.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "balloons/balloon_dresser.h"
#include "balloons/item_anim.h"
#include "balloons/item_balloon.h"
#include "balloons/item_correct.h"
#include "balloons/item_present.h"
#include "balloons/progress_indicator.h"
#include "balloons/weather_system.h"
#include "balloons/world_weather.h"
#include "content/data_guid.h"
#include "lib/audio/data_sound.h"
#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/time/utils.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"
#include "services/manager_app.h"

namespace popride {

using SavedConent::BalloonType;
using SavedConent::DataElement;
using SavedConent::DataGuid;
using SavedConent::DataLevel;
using SavedConent::DataShape;
using SavedConent::ValueType;

namespace {

float RandomRange(float a, float b) {
  engine::Engine* e = engine::Engine::Current();
  // Without a running engine the lower bound stands in for a random value.
  return e ? e->GetRandom().Range(a, b) : a;
}

// Class-wide values belong to the running Engine: a new app starts from the defaults.
struct ClassWide {
  float balloonGlobalScale = 1;
  bool balloonGlobalScaleSet = false;
  engine::Vec2 pointEdge{15.24f, 7.68f};
};

ClassWide& Wide() { return engine::Context<ClassWide>(); }

// Lets the emitters skip building their event data when nobody listens.
bool EventsOn() { return !engine::Sinks().listeners.empty(); }

const char* KindName(BalloonType t) {
  const char* const* names = engine::EnumNames<BalloonType>::names;
  int i = int(t);
  // The bound takes v_dance as the last kind; a kind added after it would be reported as "?" until
  // the bound moves.
  return (i >= 0 && i <= int(BalloonType::v_dance)) ? names[i] : "?";
}

void EmitBalloon(const char* type, const ItemBalloon* b) {
  if (!EventsOn() || !b) return;
  engine::EmitEvent(type, {{"kind", KindName(b->balloonType)}, {"element", b->elementID}});
}

engine::Color ColorOf(SavedConent::ColorType c) {
  const DataGuid* g = DataGuid::Instance();
  return g ? g->GetColor(c) : engine::Color::White();
}

constexpr const char* kLetters = "letters";
constexpr const char* kNoVoiceWarning =
    "sound name is not set or missing is related Datalevel scriptable object in resources folder";
constexpr float kTutorialTime = 10;  // seconds without a touch before the prompt

// The prompts after a while without touches.
const std::vector<std::string>& InactiveVoices() {
  static const std::vector<std::string> v{"fx_tx_pop_the_balloons", "fx_tx_tap_the_balloons"};
  return v;
}

}  // namespace

// --- ModifiedBalloonSystem: set-up ---------------------------------------------------------------

ModifiedBalloonSystem::ModifiedBalloonSystem() = default;
ModifiedBalloonSystem::~ModifiedBalloonSystem() = default;

void ModifiedBalloonSystem::Fields(engine::FieldVisitor& f) {
  f("SC_WeatherSystem", SC_WeatherSystem);
  f("SC_ItemCorrect", SC_ItemCorrect);
  f("SC_ItemCorrectSecond", SC_ItemCorrectSecond);
  f("SC_ProgressIndicator", SC_ProgressIndicator);
  f("TR_Point1", TR_Point1);
  f("arrayBalloonLibs_Values", arrayBalloonLibs_Values);
  f("arrayBalloonLibs_Weathers", arrayBalloonLibs_Weathers);
  f("arrayBalloonLibs_PopFun", arrayBalloonLibs_PopFun);
  f("arrayBalloonLibs_PopSmile", arrayBalloonLibs_PopSmile);
  f("arrayBalloonLibs_VehicleAction", arrayBalloonLibs_VehicleAction);
  f("arrayBalloonLibs_Secondary", arrayBalloonLibs_Secondary);
  f("arrayPresents", arrayPresents);
  f("arrayItemAnims", arrayItemAnims);
  f("arrayItemSpawnPoints", arrayItemSpawnPoints);
  f("dataGuid", dataGuid);
  f("PS_Sparkles", PS_Sparkles);
  f("dataSpawnTimer", dataSpawnTimer);
  f("arrayDataTimer", arrayDataTimer);
  f("minScale", minScale);
  f("maxScale", maxScale);
  f("_ySpeedMin", _ySpeedMin);
  f("_ySpeedMax", _ySpeedMax);
  f("balloonSpaceX", balloonSpaceX);
  f("delayTime", delayTime);
  f("refillBelow", refillBelow);
  f("refillTime", refillTime);
}

float ModifiedBalloonSystem::BalloonGlobalScale() { return Wide().balloonGlobalScale; }
void ModifiedBalloonSystem::SetBalloonGlobalScale(float scale) {
  Wide().balloonGlobalScale = scale;
  Wide().balloonGlobalScaleSet = true;
}
engine::Vec2 ModifiedBalloonSystem::PointEdge() { return Wide().pointEdge; }
void ModifiedBalloonSystem::SetPointEdge(engine::Vec2 p) { Wide().pointEdge = p; }

void ModifiedBalloonSystem::Init() {
  _mainCamera = engine::Camera::Main();
  // The hit tester needs the camera before any touch can be turned into a world point.
  _hits.SetCamera(_mainCamera.Get());
  engine::Vec2 e{ItemSpawnPoint::kRefHalfWidth, ItemSpawnPoint::kRefHalfHeight};
  if (engine::Camera* cam = _mainCamera.Get()) {
    engine::Vec2 px = cam->PixelSize();
    // The far screen corner in world units; without a camera the reference half sizes set above
    // are used.
    e = cam->ScreenToWorldPoint({px.x, px.y, 0}).xy();
  }
  // The 5 extra units put the point beyond the side of the view: a corner at x 10.24 gives 15.24.
  SetPointEdge({e.x + 5, e.y});
  // The shell sets the device's balloon scale at start-up; without it, ask the app parameters.
  if (!Wide().balloonGlobalScaleSet)
    Wide().balloonGlobalScale = WumoLibs::ManagerApp::BalloonGlobalScale();
  _progress.ClearPopped();
  // Live from the start, so Hide before the first ride finds an empty list.
  _arrayBalloonLive.clear();
  for (auto& sp : arrayItemSpawnPoints)
    if (ItemSpawnPoint* s = sp.Get()) s->Init();
  if (dataGuid) dataGuid->InitInstance();
  // The authored pacing is shortened once per run.
  if (!_initDone) {
    // Init may run again on the same component, and the factor would then pile up: a TimeMin of 2
    // becomes 1.2 here, and a second pass would make it 0.72.
    dataSpawnTimer.TimeMin *= 0.6f;
    dataSpawnTimer.TimeMax *= 0.6f;
  }
  _initDone = true;

  // Room for every pooled balloon, so a ride never grows these lists.
  const size_t total = _pools.Total();
  _arrayBalloonLive.reserve(total);
  _pools.Prepare(total);
  // Rain balloons keep their authored look aside, for the worlds where they wear bubbles (taken
  // here, not during a ride).
  for (BalloonPools::Pool* pool : _pools.All())
    for (auto& b : *pool) _weather.KeepRainLook(b.Get());
}

void ModifiedBalloonSystem::Activate(const std::string& balloonsID,
                                     const std::string& balloonsSecondaryID,
                                     BalloonMode balloonMode, ActivateCallback onComplete) {
  // A delayed hide from the last ride may still be waiting; if it ran later, its HideInstant would
  // clear the sky of the new ride.
  StopSequences();
  // Marks still flying from an earlier ride land into nothing.
  ++_rideSerial;
  _balloonMode = balloonMode;
  // Without TR_Point1 the layout gets a y of -8.5.
  _spawner.Layout(balloonMode, arrayItemSpawnPoints,
                  _mainCamera ? _mainCamera.Get() : engine::Camera::Main(), balloonSpaceX,
                  TR_Point1 ? TR_Point1->Position().y : -8.5f);
  _balloonsID = balloonsID;
  _balloonsSecondaryID = balloonsSecondaryID;
  _hits.ResetTouch();
  _loaded = false;

  // The sets load synchronously, so the loading steps all run in this frame.
  // The classic layout never uses a secondary set (and the classic world has none).
  _secondaryDataLevel = balloonMode == BalloonMode::ANGLE
                            ? SavedConent::DataLevel::Load(balloonsSecondaryID)
                            : nullptr;
  _dataLevel = SavedConent::DataLevel::Load(balloonsID);
  if (!_dataLevel || _dataLevel->arrayElements.empty()) {
    engine::LogWarning("Balloon set '" + balloonsID +
                       "' is missing or has no elements; the ride uses 'letters'");
    // The name changes along with the set, because FinishLoading compares it with kLetters when it
    // starts the progress.
    _balloonsID = kLetters;
    _dataLevel = SavedConent::DataLevel::Load(kLetters);
    if (!_dataLevel || _dataLevel->arrayElements.empty()) {
      engine::LogError("No balloon set to ride with, not even 'letters': back to the lobby");
      _dataLevel.reset();
      // With state 0 UpdateFrame does nothing. On this way out onComplete is not called; the ride
      // hears of the failure through OnExit.
      _state = 0;
      if (_ride) _ride->OnExit();
      return;
    }
  }
  // An empty secondary set counts as none, so onComplete receives null for its mini-games and the
  // secondary timer is started as if there were no set.
  if (_secondaryDataLevel && _secondaryDataLevel->arrayElements.empty())
    _secondaryDataLevel.reset();
  FinishLoading(onComplete);
}

void ModifiedBalloonSystem::FinishLoading(ActivateCallback& onComplete) {
  DataLevel& main = *_dataLevel;
  WumoLibs::DataSoundsLib lib = WumoLibs::DataSoundsLib::Create();
  _arrayElements.clear();
  for (DataElement& e : main.arrayElements) {
    // These are pointers into the loaded set, and balloons and mark callbacks carry them on. They
    // stay valid only while _dataLevel holds the set and its element list is not resized.
    _arrayElements.push_back(&e);
    if (e.sound) lib.arraySimpleClips.push_back(e.sound);
  }
  _secondaryElements.clear();
  if (_balloonMode == BalloonMode::ANGLE) {
    if (_secondaryDataLevel)
      for (DataElement& e : _secondaryDataLevel->arrayElements) {
        _secondaryElements.push_back(&e);
        if (e.sound) lib.arraySimpleClips.push_back(e.sound);
      }
    // CreateBalloon_Secondary walks this list in a circle, so one shuffle gives a random order in
    // which no entry comes up twice before the others have had their turn.
    WumoLibs::Utils::Shuffle(_secondaryElements);
  }
  // Comes after the secondary list is filled, since it is told whether there is anything to spawn
  // from it.
  _spawner.StartTimers(_balloonMode, !_secondaryElements.empty());
  // A numchar set keeps its authored order because NextValueElement follows the progress index
  // through it. The shuffle has to come before the progress and the indicator are set up below:
  // both take the order as it stands here.
  if (main.valueType != ValueType::numchar) WumoLibs::Utils::Shuffle(_arrayElements);
  _spawner.ShuffleFamilies();
  _pools.ForgetRisen();
  WumoLibs::ManagerSounds::AddLib(lib, true);

  _progress.Start(main, _arrayElements, _balloonsID == kLetters);
  if (ProgressIndicator* pi = SC_ProgressIndicator.Get()) {
    ElementList data;
    data.reserve(_arrayElements.size());
    // The indicator gets copies in the same order as _arrayElements, so its slots line up with the
    // order the progress was started with.
    for (DataElement* e : _arrayElements) data.push_back(*e);
    pi->SetData(data, main.spaceX, _progress.IndexValue());
    pi->Show();
  }
  _spawner.Unblock();
  for (auto& g : arrayPresents)
    if (ItemPresent* ip = g.Get()) ip->Hide();
  _tutorialTime = 0;
  _secondaryValueIndex = -1;
  // A ride started without hiding the last one: its balloons go home rather than get lost.
  for (int i = int(_arrayBalloonLive.size()) - 1; i >= 0; --i)
    if (ItemBalloon* b = _arrayBalloonLive[size_t(i)].Get()) BalloonBack(b);
  _arrayBalloonLive.clear();
  // From here UpdateFrame does its full work; the old balloons had to be sent home first so that
  // none of them is moved as part of this ride.
  _state = 3;
  _hits.EnableSparkle();
  _loaded = true;
  if (onComplete)
    onComplete(&main.dataMiniGames,
               _secondaryDataLevel ? &_secondaryDataLevel->dataMiniGames : nullptr);
}

// --- Frame ------------------------------------------------------------------------------------

float ModifiedBalloonSystem::RideSpeedScale() const { return _ride ? _ride->SpeedScale() : 1.0f; }

void ModifiedBalloonSystem::UpdateFrame(float speedX) {
  // The state is a ladder: at 0 nothing runs, from 1 touches and sparkle work, from 2 balloons
  // also move, and only at 3 do new ones spawn and the voice prompt count.
  if (_state <= 0) return;
  engine::Engine* eng = engine::Engine::Current();
  if (!eng) return;
  const float dt = eng->Time().deltaTime;
  if (_state == 3) {
    _tutorialTime += dt;
    // Starting again from zero repeats the prompt every 10 s for as long as no touch resets the
    // time.
    if (_tutorialTime >= kTutorialTime) {
      WumoLibs::ManagerSounds::PlayEffect(WumoLibs::Utils::GetRandomElement(InactiveVoices()));
      _tutorialTime = 0;
    }
  }

  engine::Input& input = eng->GetInput();
  // Touches come before movement, so a balloon is tested where the player saw it last, and one
  // popped now already moves in its new state below.
  if (_hits.PopTouches(input, [this](ItemBalloon* b) { ProcessBalloon(b); })) _tutorialTime = 0;

  if (_hits.CanDoSparkle()) _hits.UpdateSparkle(input, PS_Sparkles.Get());
  if (_state < 2) return;

  // Movement; finished and escaped balloons go back to their pools.
  for (int i = int(_arrayBalloonLive.size()) - 1; i >= 0; --i) {
    // The loop runs backwards so that erasing entry i does not shift the entries still to be
    // visited. An entry whose balloon is gone is simply dropped.
    ItemBalloon* b = _arrayBalloonLive[size_t(i)].Get();
    if (!b) {
      _arrayBalloonLive.erase(_arrayBalloonLive.begin() + i);
      continue;
    }
    // The sideways speed is negated: balloons drift against the direction of travel.
    b->EnterFrame(RideSpeedScale(), -speedX);
    if (b->State() == ItemBalloon::kBurstDone) {
      _arrayBalloonLive.erase(_arrayBalloonLive.begin() + i);
      BalloonBack(b);
    } else if (b->State() == ItemBalloon::kEscaped) {
      // Each escaped balloon slows the ride by 0.1, which in turn slows the balloons handled after
      // it, as the scale is read anew for each one.
      if (_ride) _ride->SubtractSpeedScale(0.1f);
      EmitBalloon("balloon_escaped", b);
      _arrayBalloonLive.erase(_arrayBalloonLive.begin() + i);
      BalloonBack(b);
    }
  }
  if (_state < 3) return;

  const BalloonSpawner::Pacing pacing{delayTime, refillBelow, refillTime};
  // Spawning follows movement, so balloons that left in this frame no longer count as rising. The
  // count is skipped when refilling is switched off by a refillBelow of zero or less.
  _spawner.Step(dt, RideSpeedScale(), refillBelow > 0 ? RisingCount() : 0, pacing,
                [this](const DataTimer* family, const DataSpawnPoint& at) { Spawn(family, at); });
}

void ModifiedBalloonSystem::Spawn(const DataTimer* family, const DataSpawnPoint& at) {
  // The spawner passes no family when it wants a smile balloon. For the others the timer's id
  // picks the creator; an unknown id spawns nothing, and a creator that finds no element or free
  // balloon just lets this turn pass.
  if (!family) {
    CreateBalloon_Smiles(at);
    return;
  }
  const std::string& id = family->timerID;
  if (id == BalloonSpawner::kValue)
    CreateBalloon_Value(at);
  else if (id == BalloonSpawner::kWeather)
    CreateBalloon_Weather(at);
  else if (id == BalloonSpawner::kFun)
    CreateBalloon_PopFun(at);
  else if (id == BalloonSpawner::kVehicleAction)
    CreateBalloon_VehicleAction(at);
  else if (id == BalloonSpawner::kSecondary)
    CreateBalloon_Secondary(at);
}

// --- States, hiding ------------------------------------------------------------------------------

void ModifiedBalloonSystem::SetState(int state) {
  // Setting 0 here only stops the frame work; clearing the balloons and effects is up to Hide.
  _state = state;
  if (state > 0) _hits.EnableSparkle();
}

void ModifiedBalloonSystem::DisableSparkle() { _hits.DisableSparkle(PS_Sparkles.Get()); }

engine::Vec3 ModifiedBalloonSystem::IndicatorPos() const {
  // The point lies 0.6 below the indicator; without one, the same offset is taken from its normal
  // shown height.
  if (ProgressIndicator* pi = SC_ProgressIndicator.Get())
    return pi->node()->Position() - engine::Vec3{0, 0.6f, 0};
  return {0, ProgressIndicator::kShownY - 0.6f, 0};
}

void ModifiedBalloonSystem::StopSequences() {
  // Ends the weather voices as well as a waiting hide, since both are started on this component.
  engine::StopAllSequences(this);
  _hideSeq = {};
}

engine::Task ModifiedBalloonSystem::HideSequence() {
  co_await engine::Wait(1.0f);
  // HideInstant ends by stopping all sequences of this component, this one included, so nothing
  // may be added after it.
  HideInstant();
}

void ModifiedBalloonSystem::Hide(bool anim, bool keepProgress) {
  // Stops spawning, movement and touches at once, even when the balloons are still to burst for a
  // second.
  _state = 0;
  // Kept in a member because an animated hide reads it only a second later, in HideInstant.
  _hideKeepsProgress = keepProgress;
  if (anim) {
    for (int i = int(_arrayBalloonLive.size()) - 1; i >= 0; --i)
      if (ItemBalloon* b = _arrayBalloonLive[size_t(i)].Get())
        if (b->State() == ItemBalloon::kRising) b->Blow();
    // An inactive component gets no sequence, and the empty handle then leads to the instant hide
    // below, so the balloons are cleared either way.
    _hideSeq = IsActiveAndEnabled() ? engine::StartSequence(this, HideSequence())
                                    : engine::SequenceHandle{};
    if (_hideSeq) return;
  }
  HideInstant();
}

void ModifiedBalloonSystem::HideInstant() {
  // The list is left alone while its balloons go home and is emptied in one go afterwards.
  for (int i = int(_arrayBalloonLive.size()) - 1; i >= 0; --i)
    if (ItemBalloon* b = _arrayBalloonLive[size_t(i)].Get()) BalloonBack(b);
  _arrayBalloonLive.clear();
  if (!_hideKeepsProgress)
    if (ProgressIndicator* pi = SC_ProgressIndicator.Get()) pi->Hide();
  // The wish holds for one hide only; left set, it would keep the indicator on screen at a later
  // one.
  _hideKeepsProgress = false;
  _spawner.Clear();
  for (auto& g : arrayPresents)
    if (ItemPresent* ip = g.Get()) ip->Hide();
  if (ItemCorrect* c = SC_ItemCorrect.Get()) c->Hide();
  if (ItemCorrect* c = SC_ItemCorrectSecond.Get()) c->Hide();
  DisableSparkle();
  if (WeatherSystem* w = SC_WeatherSystem.Get()) w->StopAll();
  // Last, because this may be running inside HideSequence itself.
  StopSequences();
}

// --- Creating balloons -------------------------------------------------------------------------

void ModifiedBalloonSystem::Rise(ItemBalloon* b, const DataSpawnPoint& p) {
  float scale = RandomRange(minScale, maxScale);
  float ySpeed = RandomRange(_ySpeedMin, _ySpeedMax);
  // Newer balloons draw over older ones; 10 orders per balloon, wrapping well below the effects.
  _sortCounter = (_sortCounter + 1) % 300;
  // The bases run from 0 to 2990 in steps of 10; the next balloon after 2990 starts at 0 again and
  // so draws below those still in the air.
  b->SetSortingBase(_sortCounter * 10);
  b->Activate(p, scale, ySpeed, _balloonMode == BalloonMode::VERTICAL);
  // From here UpdateFrame owns the balloon's movement and its way back to the pool. The callers
  // dress the balloon before Rise, so it never appears in its former look and the event below
  // carries its new element.
  _arrayBalloonLive.push_back(b);
  _pools.NoteRisen(b->balloonType);
  EmitBalloon("balloon_spawned", b);
}

DataElement* ModifiedBalloonSystem::NextValueElement() {
  if (!_dataLevel) return nullptr;
  if (_dataLevel->valueType == ValueType::numchar) {
    // Past the last element there is nothing left to show.
    const int next = _progress.IndexValue();
    // With 3 elements the indexes 0 to 2 are served and 3 gives null. Until the index moves on,
    // each new balloon shows the same element, since the set has to be popped in order.
    if (next < 0 || next >= int(_arrayElements.size())) return nullptr;
    return _arrayElements[size_t(next)];
  }
  // A full sky shows different pictures: an element already rising is passed over while
  // another one is still to pop.
  DataElement* first = nullptr;
  // With A popped, B rising and C untouched, C is returned. Once C is rising too, the answer is B,
  // the first one not popped, so spawning goes on. Null comes back only when all are popped.
  for (DataElement* e : _arrayElements) {
    if (_progress.WasPopped(e)) continue;
    if (!first) first = e;
    const bool inTheAir = std::any_of(
        _arrayBalloonLive.begin(), _arrayBalloonLive.end(), [e](const engine::Ref<ItemBalloon>& r) {
          return r && r->State() == ItemBalloon::kRising && r->dataElement == e;
        });
    if (!inTheAir) return e;
  }
  return first;
}

bool ModifiedBalloonSystem::CreateBalloon_Value(const DataSpawnPoint& p) {
  // The element is looked up first so that no balloon is taken from the pool when there is nothing
  // to show on it.
  DataElement* element = NextValueElement();
  if (!element) return false;
  ItemBalloon* b = _pools.Take(arrayBalloonLibs_Values, true);
  if (!b) return false;
  BalloonDresser::DressValue(b, element, _dataLevel->valueType);
  BalloonDresser::GiveElement(b, element);
  Rise(b, p);
  return true;
}

bool ModifiedBalloonSystem::CreateBalloon_Secondary(const DataSpawnPoint& p) {
  if (_secondaryElements.empty()) return false;
  ItemBalloon* b = _pools.Take(arrayBalloonLibs_Secondary, true);
  if (!b) return false;
  // The index starts at -1 and moves only after a balloon was found, so an empty pool skips no
  // element. With 3 elements it runs 0, 1, 2, 0.
  if (++_secondaryValueIndex >= int(_secondaryElements.size())) _secondaryValueIndex = 0;
  DataElement* element = _secondaryElements[size_t(_secondaryValueIndex)];
  BalloonDresser::DressSpecial(b);
  BalloonDresser::GiveElement(b, element);
  Rise(b, p);
  return true;
}

bool ModifiedBalloonSystem::RiseSpecial(std::vector<engine::Ref<ItemBalloon>>& pool,
                                        const DataSpawnPoint& p) {
  // The world's weather rules have a say in which balloon of the pool may be taken, so null can
  // also mean that none is allowed here.
  ItemBalloon* b = _pools.TakeAllowed(pool, _weather);
  if (!b) return false;
  BalloonDresser::DressSpecial(b);
  if (b->balloonType == BalloonType::w_rain) _weather.DressRain(b);
  Rise(b, p);
  return true;
}

bool ModifiedBalloonSystem::CreateBalloon_Weather(const DataSpawnPoint& p) {
  return RiseSpecial(arrayBalloonLibs_Weathers, p);
}

bool ModifiedBalloonSystem::CreateBalloon_PopFun(const DataSpawnPoint& p) {
  return RiseSpecial(arrayBalloonLibs_PopFun, p);
}

void ModifiedBalloonSystem::SetWorld(const std::string& world) {
  _weather.SetWorld(world);
  // Read after SetWorld above, so that the rain effect and the rain balloons agree on whether this
  // world shows bubbles.
  if (WeatherSystem* ws = SC_WeatherSystem.Get()) ws->rainAsBubbles = _weather.RainAsBubbles();
}

void ModifiedBalloonSystem::StopWeather() {
  if (WeatherSystem* w = SC_WeatherSystem.Get()) w->StopAll();
}

int ModifiedBalloonSystem::RisingCount() const {
  int n = 0;
  for (auto& r : _arrayBalloonLive)
    if (r && r->State() == ItemBalloon::kRising) ++n;
  return n;
}

bool ModifiedBalloonSystem::CreateBalloon_VehicleAction(const DataSpawnPoint& p) {
  return RiseSpecial(arrayBalloonLibs_VehicleAction, p);
}

bool ModifiedBalloonSystem::CreateBalloon_Smiles(const DataSpawnPoint& p) {
  ItemBalloon* b = _pools.Take(arrayBalloonLibs_PopSmile, false);
  if (!b) return false;
  BalloonDresser::DressSpecial(b);
  BalloonDresser::DressSmile(b);
  Rise(b, p);
  return true;
}

// --- Popping -----------------------------------------------------------------------------------

void ModifiedBalloonSystem::ProcessBalloon(ItemBalloon* b) {
  if (!b) return;
  // Sent before the handlers, as a pop can lead straight to a status report; listeners thus hear
  // of the pop first.
  EmitBalloon("balloon_popped", b);
  switch (b->balloonType) {
    case BalloonType::value:
      PopValue(b);
      break;
    case BalloonType::w_rain:
    case BalloonType::w_rainbow:
    case BalloonType::w_snow:
    case BalloonType::w_candy:
      PopWeather(b);
      break;
    case BalloonType::p_gift:
      CreateGift(b->node()->Position());
      break;
    case BalloonType::p_anim:
      CreateAnim(b->node()->Position());
      break;
    case BalloonType::p_party:
      if (!b->arraySoundClips.empty()) WumoLibs::ManagerSounds::PlayEffect(b->arraySoundClips[0]);
      break;
    case BalloonType::p_music:
      if (!b->arraySoundClips.empty())
        WumoLibs::ManagerSounds::PlayEffect(WumoLibs::Utils::GetRandomElement(b->arraySoundClips));
      break;
    case BalloonType::v_boost:
    case BalloonType::v_flip:
    case BalloonType::v_dance:
      PopVehicleAction(b);
      break;
    case BalloonType::secondary:
      PopSecondary(b);
      break;
    // These kinds have no further effect here when popped.
    case BalloonType::d_sun:
    case BalloonType::d_moon:
    case BalloonType::p_star:
    case BalloonType::p_smile:
    case BalloonType::none:
      break;
  }
}

void ModifiedBalloonSystem::PlayElementVoice(const DataElement* e) {
  WumoLibs::ManagerSounds::PlayEffect("fx_cartoonwink1");
  // The check comes first because the next line reads through e->sound. Without a usable clip the
  // wink above is still heard and a warning is logged.
  if (BalloonDresser::UsableClip(e))
    WumoLibs::ManagerSounds::PlayEffect(e->sound->Name(), 0, 0.1f);
  else
    engine::LogWarning(kNoVoiceWarning);
}

void ModifiedBalloonSystem::PopValue(ItemBalloon* b) {
  DataElement* element = b->dataElement;
  if (!element || !_dataLevel) return;
  int slot = 0;
  ProgressIndicator* pi = SC_ProgressIndicator.Get();
  // Without an indicator every element uses slot 0.
  if (pi) slot = pi->GetElementIndex(element->elementID);
  // The pop is counted now, while the slot fills only in OnValueLanded, so the indicator is asked
  // for the slot's state before this pop changes it.
  _progress.Count(element, slot, pi && pi->CheckElementDone(slot));

  // The voice and the mark.
  std::shared_ptr<engine::Sprite> picture = b->IconSprite();
  PlayElementVoice(element);
  if (ItemCorrect* mark = SC_ItemCorrect.Get()) {
    engine::Vec3 to = pi ? pi->GetPosition(slot) : engine::Vec3{0, ProgressIndicator::kShownY, 0};
    engine::Color color = ColorOf(element->colorSprite);
    // The mark can outlive this system or the ride, hence the weak reference and the serial. The
    // serial also guards element, which points into a set that the next Activate replaces.
    engine::Ref<ModifiedBalloonSystem> self(this);
    const int ride = _rideSerial;
    // If the mark is still flying for an earlier pop, this call completes that flight first, so
    // OnValueLanded for the older element can run in here, after the newer one has already been
    // counted.
    mark->Activate(b->IconPosition(), to, picture, color,
                   _dataLevel->valueType == ValueType::numchar, [self, element, slot, ride] {
                     ModifiedBalloonSystem* s = self.Get();
                     if (s && s->_rideSerial == ride) s->OnValueLanded(element, slot);
                   });
    // Colour sets carry a balloon shape in the element's first balloon colour behind the picture.
    if (_dataLevel->valueType == ValueType::color && !element->arrayBalloonColors.empty())
      mark->SetColorBalloonData(ColorOf(element->arrayBalloonColors.front()));
  } else {
    // With no mark to wait for, the slot fills in the same frame as the pop.
    OnValueLanded(element, slot);
  }
}

void ModifiedBalloonSystem::OnValueLanded(DataElement* element, int slot) {
  if (!_dataLevel) return;
  if (ProgressIndicator* pi = SC_ProgressIndicator.Get()) {
    // In colour sets the slot takes the element's own colour; white leaves the other pictures
    // untinted.
    engine::Color c = _dataLevel->valueType == ValueType::color ? ColorOf(element->colorSprite)
                                                                : engine::Color::White();
    pi->Activate(slot, c);
  }
  // Landed gives a status only when this landing completes something worth reporting; otherwise
  // the ride hears nothing.
  if (std::optional<BS_Status> status = _progress.Landed()) Report(*status);
}

void ModifiedBalloonSystem::Report(BS_Status status) {
  // A reference to the progress's own list, good for reading within this call; what goes to the
  // ride is copied below.
  const std::vector<DataElement*>& last = _progress.ReportList();
  if (EventsOn()) {
    nlohmann::json ids = nlohmann::json::array();
    for (DataElement* e : last) ids.push_back(e->elementID);
    engine::EmitEvent("balloon_status",
                      {{"status", status == BS_Status::MG_TIME ? "MG_TIME" : "FINISH"},
                       {"elements", ids},
                       {"index", _progress.IndexValue()},
                       {"pops", _progress.PopCount()}});
  }
  // Listeners get the status even when no ride is attached.
  if (!_ride) return;
  // A copy: later pops keep appending to the system's own list.
  ElementList copy;
  copy.reserve(last.size());
  for (DataElement* e : last) copy.push_back(*e);
  _ride->OnStatus(copy, status);
}

void ModifiedBalloonSystem::PopWeather(ItemBalloon* b) {
  if (ItemCorrect* mark = SC_ItemCorrectSecond.Get()) {
    engine::Vec2 edge = PointEdge();
    // The second mark serves weather, vehicle and secondary balloons alike. Nothing waits for this
    // flight, so its completion is empty.
    mark->Activate2(b->IconPosition(), {edge.x, edge.y, 0}, b->IconSprite(), engine::Color::White(),
                    true, [] {});
  }
  if (WeatherSystem* w = SC_WeatherSystem.Get())
    w->PlayWeather(b->balloonType, b->node()->Position());
  if (IsActiveAndEnabled())
    engine::StartSequence(this, WeatherVoices(b->balloonType, b->arraySoundClips));
}

engine::Task ModifiedBalloonSystem::WeatherVoices(BalloonType type,
                                                  std::vector<std::string> clips) {
  using WumoLibs::ManagerSounds;
  // An index past the end gives an empty name, so a balloon with too few clips is not read out of
  // range.
  auto at = [&clips](size_t i) -> std::string { return i < clips.size() ? clips[i] : ""; };
  switch (type) {
    case BalloonType::w_rain:
    case BalloonType::w_snow:
      co_await engine::Wait(0.5f);
      if (!clips.empty()) ManagerSounds::PlayEffect(WumoLibs::Utils::GetRandomElement(clips));
      break;
    case BalloonType::w_candy: {
      co_await engine::Wait(0.5f);
      ManagerSounds::PlayEffect(at(0));
      co_await engine::Wait(0.5f);
      // The second candy voice comes 1 s after the pop and is one of two, chosen by a coin;
      // rainbow voices come at 0.1 s and 0.6 s.
      ManagerSounds::PlayEffect(WumoLibs::Utils::FlipCoin() ? at(1) : at(2));
      break;
    }
    case BalloonType::w_rainbow:
      co_await engine::Wait(0.1f);
      ManagerSounds::PlayEffect(at(0));
      co_await engine::Wait(0.5f);
      ManagerSounds::PlayEffect(at(1));
      break;
    default:
      break;
  }
}

void ModifiedBalloonSystem::PopVehicleAction(ItemBalloon* b) {
  if (!b->arraySoundClips.empty()) WumoLibs::ManagerSounds::PlayEffect(b->arraySoundClips[0]);
  engine::Ref<ModifiedBalloonSystem> self(this);
  engine::Ref<ItemBalloon> balloon(b);
  const int ride = _rideSerial;
  // A balloon destroyed while its mark flew asks for nothing.
  auto arrive = [self, balloon, ride] {
    ModifiedBalloonSystem* s = self.Get();
    // The serial drops an action from an earlier ride, and the type is read only now, on arrival.
    if (s && s->_rideSerial == ride && s->_ride && balloon)
      s->_ride->OnActionBalloonPop(balloon->balloonType);
  };
  // A newer pop may cut this flight short; the action then arrives early but is not lost.
  if (ItemCorrect* mark = SC_ItemCorrectSecond.Get()) {
    engine::Vec2 edge = PointEdge();
    mark->Activate2(b->IconPosition(), {edge.x, edge.y, 0}, b->IconSprite(), engine::Color::White(),
                    true, arrive);
  } else {
    arrive();
  }
}

void ModifiedBalloonSystem::PopSecondary(ItemBalloon* b) {
  if (ItemCorrect* mark = SC_ItemCorrectSecond.Get()) {
    engine::Vec2 edge = PointEdge();
    mark->Activate2(b->IconPosition(), {edge.x, edge.y, 0}, b->IconSprite(), engine::Color::White(),
                    true, [] {});
  }
  // The voice does not wait for the mark, and a secondary pop neither counts as progress nor fills
  // a slot.
  PlayElementVoice(b->dataElement);
}

void ModifiedBalloonSystem::CreateGift(engine::Vec3 p) {
  const DataGuid* g = DataGuid::Instance();
  for (auto& r : arrayPresents) {
    ItemPresent* ip = r.Get();
    // The first box in state 0 is used; when all are busy, the balloon pops without a gift.
    // Without the shared DataGuid the box gets no picture.
    if (ip && ip->State() == 0) {
      ip->Activate(p, g ? WumoLibs::Utils::GetRandomElement(g->arrayGifts) : nullptr);
      return;
    }
  }
}

void ModifiedBalloonSystem::CreateAnim(engine::Vec3 p) {
  if (arrayItemAnims.empty()) return;
  // The choice is random among all entries, and an entry that refers to nothing shows no
  // animation.
  if (ItemAnim* a = WumoLibs::Utils::GetRandomElement(arrayItemAnims).Get()) a->Activate(p);
}

std::vector<engine::Ref<ItemBalloon>>* ModifiedBalloonSystem::PoolOf(BalloonType type) {
  return _pools.PoolOf(type);
}

// Only returns the balloon to its pool; callers must take it off the live list themselves, or
// UpdateFrame would go on moving a pooled balloon.
void ModifiedBalloonSystem::BalloonBack(ItemBalloon* b) { _pools.Back(b); }

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::ItemSpawnPoint);
ENGINE_REGISTER_COMPONENT(popride::ModifiedBalloonSystem);
