// The balloon system of a ride: loads the chosen balloon set, decides when and where each balloon
// rises (family timers, a pacer, spawn points that block their neighbours for a moment), moves the
// balloons with the ride, turns touches into pops, counts the progress through the set and tells
// the ride controller when a minigame is due and when the set is complete. It also draws the
// sparkle trail under a dragging finger and speaks a prompt after a while without touches.
//
// Every balloon is an authored instance from one of six pools; nothing is created during a ride.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "balloons/balloon_hit_tester.h"
#include "balloons/balloon_pools.h"
#include "balloons/balloon_progress.h"
#include "balloons/balloon_spawner.h"
#include "balloons/world_weather.h"
#include "content/content_types.h"
#include "content/data_level.h"
#include "content/ride_link.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine
namespace SavedConent {
class DataGuid;
struct DataShape;
}  // namespace SavedConent
namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class ItemBalloon;
class ItemCorrect;
class ItemPresent;
class ItemAnim;
class WeatherSystem;
class ProgressIndicator;

// The component is a composition: the spawner (when and where), the hit tester (touches, the
// sparkle trail), the progress count, the pools, the dresser (looks and sounds) and the world's
// weather rules. What it does itself: load a set, move the live balloons with the ride, and turn
// each pop into its consequence.
class ModifiedBalloonSystem : public engine::Component {
 public:
  using ElementList = IRideLink::ElementList;
  using ActivateCallback = std::function<void(const SavedConent::DataMiniGames* mainData,
                                              const SavedConent::DataMiniGames* secondaryData)>;

  ModifiedBalloonSystem();
  ~ModifiedBalloonSystem() override;

  void Fields(engine::FieldVisitor& f) override;

  // --- Class-wide values of the running app (fresh defaults with each new Engine) ---------------
  // Extra scale of ANGLE balloons; the app shell sets it once at start-up.
  static float BalloonGlobalScale();
  static void SetBalloonGlobalScale(float scale);
  // The screen's top-right world corner plus (5, 0): a balloon at x <= -PointEdge().x has left
  // on the left. Set by Init.
  static engine::Vec2 PointEdge();
  static void SetPointEdge(engine::Vec2 p);

  // --- Called by the ride controller ------------------------------------------------------------
  // The ride that runs this system (it hands its link over when it wires its parts up); none:
  // full speed, reports go nowhere. The ride takes it back before it goes.
  void SetRideLink(IRideLink* link) { _ride = link; }
  IRideLink* RideLink() const { return _ride; }
  void Init();
  void Activate(const std::string& balloonsID, const std::string& balloonsSecondaryID,
                BalloonMode balloonMode, ActivateCallback onComplete);
  // speedX: the distance the scenery moves this frame (0 while the ride stands).
  void UpdateFrame(float speedX);
  void PerformBoost() {}
  void SetState(int state);
  // keepProgress: the progress bar stays up (the finish celebrates on it); it goes with the next
  // Hide that does not keep it.
  void Hide(bool anim, bool keepProgress = false);
  // The world of the next ride: which weather may rise there (Data/DataWorldWeather).
  void SetWorld(const std::string& world);
  // Ends the weather on screen (a minigame is coming).
  void StopWeather();
  bool RainAsBubbles() const { return _weather.RainAsBubbles(); }
  // Balloons on screen that can still be popped.
  int RisingCount() const;
  void DisableSparkle();
  // The progress bar's world position lowered by 0.6.
  engine::Vec3 IndicatorPos() const;
  const SavedConent::DataLevel* LevelData() const { return _dataLevel.get(); }
  const SavedConent::DataLevel* LevelSecondaryData() const { return _secondaryDataLevel.get(); }
  int IndexValue() const { return _progress.IndexValue(); }

  // --- Balloons ---------------------------------------------------------------------------------
  bool CreateBalloon_Value(const DataSpawnPoint& p);
  bool CreateBalloon_Weather(const DataSpawnPoint& p);
  bool CreateBalloon_PopFun(const DataSpawnPoint& p);
  bool CreateBalloon_VehicleAction(const DataSpawnPoint& p);
  bool CreateBalloon_Secondary(const DataSpawnPoint& p);
  bool CreateBalloon_Smiles(const DataSpawnPoint& p);
  // The consequences of a pop (the balloon has already burst).
  void ProcessBalloon(ItemBalloon* itemBallon);
  // Hides the balloon and returns it to the pool of its kind.
  void BalloonBack(ItemBalloon* itemBallon);
  // The pool a balloon of that kind goes back to; nullptr for kinds without one.
  std::vector<engine::Ref<ItemBalloon>>* PoolOf(SavedConent::BalloonType type);

  // --- State, read-only (tests, the ride, the benchmark) ----------------------------------------
  int State() const { return _state; }
  bool IsLoaded() const { return _loaded; }
  const std::vector<engine::Ref<ItemBalloon>>& LiveBalloons() const { return _arrayBalloonLive; }
  const std::vector<SavedConent::DataElement*>& Elements() const { return _arrayElements; }
  const std::vector<SavedConent::DataElement*>& PoppedElements() const {
    return _progress.Popped();
  }
  const BalloonProgress& Progress() const { return _progress; }
  const BalloonHitTester& Hits() const { return _hits; }
  // The spawner is open to tests, which set its points and timers up.
  BalloonSpawner& Spawner() { return _spawner; }

  // --- Authored ---------------------------------------------------------------------------------
  engine::Ref<WeatherSystem> SC_WeatherSystem;
  engine::Ref<ItemCorrect> SC_ItemCorrect;
  engine::Ref<ItemCorrect> SC_ItemCorrectSecond;
  engine::Ref<ProgressIndicator> SC_ProgressIndicator;
  engine::Ref<engine::Node> TR_Point1;
  std::vector<engine::Ref<ItemBalloon>> arrayBalloonLibs_Values;
  std::vector<engine::Ref<ItemBalloon>> arrayBalloonLibs_Weathers;
  std::vector<engine::Ref<ItemBalloon>> arrayBalloonLibs_PopFun;
  std::vector<engine::Ref<ItemBalloon>> arrayBalloonLibs_PopSmile;
  std::vector<engine::Ref<ItemBalloon>> arrayBalloonLibs_VehicleAction;
  std::vector<engine::Ref<ItemBalloon>> arrayBalloonLibs_Secondary;
  std::vector<engine::Ref<ItemPresent>> arrayPresents;
  std::vector<engine::Ref<ItemAnim>> arrayItemAnims;
  std::vector<engine::Ref<ItemSpawnPoint>> arrayItemSpawnPoints;
  std::shared_ptr<SavedConent::DataGuid> dataGuid;
  engine::Ref<WumoLibs::ItemParticleSystem> PS_Sparkles;
  DataTimer dataSpawnTimer;
  std::vector<DataTimer> arrayDataTimer;
  float minScale = 0.9f;
  float maxScale = 1.1f;
  float _ySpeedMin = 1.5f;
  float _ySpeedMax = 2.2f;
  float balloonSpaceX = 2;
  float delayTime = 3;
  // A sky popped (nearly) clear refills: while fewer than refillBelow balloons are rising, the
  // pacer waits at most refillTime seconds (0: off).
  int refillBelow = 0;
  float refillTime = 0.25f;

 private:
  float RideSpeedScale() const;
  void Spawn(const DataTimer* family, const DataSpawnPoint& at);
  void PopValue(ItemBalloon* b);
  void OnValueLanded(SavedConent::DataElement* element, int slot);
  void Report(BS_Status status);
  void PopWeather(ItemBalloon* b);
  void PopVehicleAction(ItemBalloon* b);
  void PopSecondary(ItemBalloon* b);
  void CreateGift(engine::Vec3 p);
  void CreateAnim(engine::Vec3 p);
  void PlayElementVoice(const SavedConent::DataElement* e);
  void Rise(ItemBalloon* b, const DataSpawnPoint& p);
  // A special balloon of that pool, dressed from its kind, rising from p; false when the pool is
  // empty.
  bool RiseSpecial(std::vector<engine::Ref<ItemBalloon>>& pool, const DataSpawnPoint& p);
  SavedConent::DataElement* NextValueElement();
  void HideInstant();
  void StopSequences();
  engine::Task HideSequence();
  engine::Task WeatherVoices(SavedConent::BalloonType type, std::vector<std::string> clips);
  void FinishLoading(ActivateCallback& onComplete);

  BalloonPools _pools{arrayBalloonLibs_Values,        arrayBalloonLibs_Weathers,
                      arrayBalloonLibs_PopFun,        arrayBalloonLibs_PopSmile,
                      arrayBalloonLibs_VehicleAction, arrayBalloonLibs_Secondary};
  BalloonSpawner _spawner{dataSpawnTimer, arrayDataTimer};
  BalloonHitTester _hits;
  BalloonProgress _progress;
  IRideLink* _ride = nullptr;

  int _state = 0;
  BalloonMode _balloonMode = BalloonMode::VERTICAL;
  std::string _balloonsID, _balloonsSecondaryID;
  std::shared_ptr<SavedConent::DataLevel> _dataLevel, _secondaryDataLevel;
  std::vector<SavedConent::DataElement*> _arrayElements;
  std::vector<SavedConent::DataElement*> _secondaryElements;
  int _secondaryValueIndex = -1;
  std::vector<engine::Ref<ItemBalloon>> _arrayBalloonLive;
  float _tutorialTime = 0;
  engine::Ref<engine::Camera> _mainCamera;
  bool _loaded = false;
  int _sortCounter = 0;
  int _rideSerial = 0;  // bumped by Activate: completions of an earlier ride are dropped
  bool _initDone = false;

  engine::SequenceHandle _hideSeq;
  bool _hideKeepsProgress = false;

  // The current world's weather rules.
  WorldWeatherRules _weather;
};

}  // namespace popride
