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
#include <string_view>
#include <vector>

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

// How balloons move: straight up in the classic world, at an angle everywhere else.
enum class BalloonMode : int {
  VERTICAL = 0,  // classic world: no vehicle, no minigames
  ANGLE = 1,
};

// One family's spawn timer (or the pacer, id "spawn"). Authored in the scene.
struct DataTimer {
  std::string timerID;
  float TimeMin = 1;    // seconds
  float TimeMax = 2;    // seconds
  float timeValue = 1;  // seconds left; due at <= 0 (it keeps falling below 0)
  bool active = false;  // an inactive timer neither runs, nor resets, nor can be delayed

  // Switching off also sets timeValue to 1, so an inactive timer is never due.
  void Active(bool bl);
  // Active only: TimeMin * scale for the pacer, else uniform in [TimeMin, TimeMax] * scale.
  void Reset(float scale);
  // Active only: counts this frame's delta time down.
  void EnterFrame();
  void EnterFrame(float dt);
  bool Done() const { return timeValue <= 0; }
  // Active only: timeValue += time.
  void DelayBy(float time);

  void Fields(engine::FieldVisitor& f);
};

// One spawn position of the current ride (also the candy rain's columns).
struct DataSpawnPoint {
  engine::Vec3 p1;      // world units, where a balloon starts
  float time = 0;       // blocking time left; free at <= 0
  float minSpeedY = 0;  // range of the rise-speed factor of balloons starting here
  float maxSpeedY = 0;

  static DataSpawnPoint Create(engine::Vec3 p1);
  static DataSpawnPoint Create(engine::Vec3 p1, float minSpeedY, float maxSpeedY);
  // Counts the blocking time down (stops at or just below 0).
  void EnterFrame();
  void EnterFrame(float dt);
  bool IsFree() const { return time <= 0; }
  // Uniform in [minSpeedY, maxSpeedY].
  float GetSpeedScale() const;
};

// An authored ANGLE spawn position, kept relative to the screen's bottom-right corner.
class ItemSpawnPoint : public engine::Component {
 public:
  // The reference screen: 2048 x 1536 pixels at 100 pixels per unit.
  static constexpr float kRefHalfWidth = 10.24f;
  static constexpr float kRefHalfHeight = 7.68f;

  void Fields(engine::FieldVisitor& f) override;

  // Moves the node for the current screen (horizontal offsets scale with its width, vertical
  // ones are distances above the bottom edge) and stores the result in p1.
  void Init();
  // Authoring: writes initialOffset back from the node's position on the reference screen.
  void SetOffset();

  engine::Vec2 initialOffset;
  float speedScaleMin = 1;
  float speedScaleMax = 1;
  engine::Vec3 p1;
};

class ModifiedBalloonSystem : public engine::Component {
 public:
  using ElementList = IRideLink::ElementList;
  using ActivateCallback = std::function<void(const SavedConent::DataMiniGames* mainData,
                                              const SavedConent::DataMiniGames* secondaryData)>;

  static constexpr const char* _stringValue = "value";
  static constexpr const char* _stringWeather = "weather";
  static constexpr const char* _stringFun = "fun";
  static constexpr const char* _stringVehicleAction = "vehicleaction";
  static constexpr const char* _stringSecondary = "secondary";
  static constexpr const char* _stringSpawn = "spawn";
  static constexpr const char* _sparkleSfx = "fx_sparklesdrag";
  static constexpr const char* _letters = "letters";
  static constexpr const char* kNoVoiceWarning =
      "sound name is not set or missing is related Datalevel scriptable object in resources "
      "folder";
  // The balloon layer (bit 8).
  static constexpr int kBalloonLayerMask = 256;
  static constexpr float kTutorialTime = 10;       // seconds without a touch before the prompt
  static constexpr float kSparkleDistance = 0.5f;  // world units dragged before the trail shows

  // The voices the game speaks about balloons; each property draws one at random.
  struct TalkSfx {
    static const std::vector<std::string>& inactive();
    static const std::vector<std::string>& snow();
    static const std::vector<std::string>& rain();
    static const std::vector<std::string>& rainbow();
    static const std::vector<std::string>& candy();
    static const std::vector<std::string>& boost();
    static std::string PlayerInactive();
    static std::string Snow();
    static std::string Rain();
    static std::string RainBow();
    static std::string Candy();
    static std::string Boost();
  };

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
  // Whether a balloon of that kind may rise in the current world.
  bool WeatherAllowed(SavedConent::BalloonType type) const;
  bool RainAsBubbles() const { return _rainAsBubbles; }
  // Balloons on screen that can still be popped.
  int RisingCount() const;
  void EnableSparkle();
  void DisableSparkle();
  // The progress bar's world position lowered by 0.6.
  engine::Vec3 IndicatorPos() const;
  const SavedConent::DataLevel* LevelData() const { return _dataLevel.get(); }
  const SavedConent::DataLevel* LevelSecondaryData() const { return _secondaryDataLevel.get(); }
  int IndexValue() const { return _indexValue; }
  static int GetRealIndex(int index);

  // The ride that runs this system (it hands itself over when it wires its parts up); none: full
  // speed, reports go nowhere. The ride takes it back before it goes.
  void SetRideLink(IRideLink* link) { _ride = link; }
  IRideLink* RideLink() const { return _ride; }

  // --- Balloons ---------------------------------------------------------------------------------
  bool CreateBalloon_Value(const DataSpawnPoint& p);
  bool CreateBalloon_Weather(const DataSpawnPoint& p);
  bool CreateBalloon_PopFun(const DataSpawnPoint& p);
  bool CreateBalloon_VehicleAction(const DataSpawnPoint& p);
  bool CreateBalloon_Secondary(const DataSpawnPoint& p);
  bool CreateBalloon_Smiles(const DataSpawnPoint& p);
  // A body shape for the special families: a heart 10 %, a star 10 %, else another shape.
  const SavedConent::DataShape* GetShape() const;
  float GetRandomYSpeed() const;
  // Bursts and returns the rising balloon under the world point, or nullptr.
  ItemBalloon* HitPoint(engine::Vec2 p);
  // The consequences of a pop (the balloon has already burst).
  void ProcessBalloon(ItemBalloon* itemBallon);
  // Hides the balloon and returns it to the pool of its kind.
  void BalloonBack(ItemBalloon* itemBallon);
  void CreateGift(engine::Vec3 p);
  void CreateAnim(engine::Vec3 p);

  // --- State, read-only (tests, the ride, the benchmark) ----------------------------------------
  int State() const { return _state; }
  BalloonMode Mode() const { return _balloonMode; }
  int PopCount() const { return _popCount; }
  int FinishCount() const { return _finishCount; }
  int MinigameMax() const { return _minigameMax; }
  bool IsLoaded() const { return _loaded; }
  const std::vector<DataSpawnPoint>& SpawnPoints() const { return _arraySpawnPoints; }
  std::vector<DataSpawnPoint>& MutableSpawnPoints() { return _arraySpawnPoints; }
  const std::vector<engine::Ref<ItemBalloon>>& LiveBalloons() const { return _arrayBalloonLive; }
  const std::vector<SavedConent::DataElement*>& Elements() const { return _arrayElements; }
  const std::vector<SavedConent::DataElement*>& SecondaryElements() const {
    return _secondaryElements;
  }
  const std::vector<SavedConent::DataElement*>& PoppedElements() const {
    return _arrayPopedBalloons;
  }
  const std::vector<SavedConent::DataElement*>& LastPoppedElements() const {
    return _arrayLastPopedBalloons;
  }
  // The pool a balloon of that kind goes back to; nullptr for kinds without one.
  std::vector<engine::Ref<ItemBalloon>>* PoolOf(SavedConent::BalloonType type);
  float TutorialTime() const { return _tutorialTime; }
  bool SparkleOn() const { return _sparkleSoundIsOn; }
  bool CanDoSparkle() const { return _canDoSparkle; }
  float SparkleDistance() const { return _sparkleTimer; }
  int FreeIndex() const { return _freeIndex; }
  DataTimer* FindTimer(std::string_view id);
  // Spawning steps, exposed for tests.
  DataTimer* GetNextTimer();
  void DelayTimeToItems(std::string_view timeID);
  int FreeSpawnPlace();
  void FillSpawnPointTimes(int index);
  void CreateNewLines();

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
  void ResetRideState();
  void PopValue(ItemBalloon* b);
  void OnValueLanded(SavedConent::DataElement* element, int slot);
  void Report(BS_Status status);
  void PopWeather(ItemBalloon* b);
  void PopVehicleAction(ItemBalloon* b);
  void PopSecondary(ItemBalloon* b);
  void PlayElementVoice(const SavedConent::DataElement* e);
  ItemBalloon* TakeFromPool(std::vector<engine::Ref<ItemBalloon>>& pool, bool first);
  // A random balloon of the pool whose kind the world allows; none when there is no such one.
  ItemBalloon* TakeAllowed(std::vector<engine::Ref<ItemBalloon>>& pool);
  // A rain balloon shows bubbles under water and its own authored look elsewhere.
  void DressRain(ItemBalloon* b);
  void Rise(ItemBalloon* b, const DataSpawnPoint& p);
  void DressSpecial(ItemBalloon* b);
  // A special balloon of that pool, dressed from its kind, rising from p; false when the pool is
  // empty.
  bool RiseSpecial(std::vector<engine::Ref<ItemBalloon>>& pool, const DataSpawnPoint& p);
  SavedConent::DataElement* NextValueElement();
  void UpdateSparkle();
  void HideInstant();
  void StopSequences();
  engine::Vec2 ScreenToWorld(engine::Vec2 screen) const;
  engine::Task HideSequence();
  engine::Task WeatherVoices(SavedConent::BalloonType type, std::vector<std::string> clips);
  void FinishLoading(ActivateCallback& onComplete);

  float RideSpeedScale() const;

  IRideLink* _ride = nullptr;
  int _state = 0;
  BalloonMode _balloonMode = BalloonMode::VERTICAL;
  std::string _balloonsID, _balloonsSecondaryID;
  std::shared_ptr<SavedConent::DataLevel> _dataLevel, _secondaryDataLevel;
  std::vector<SavedConent::DataElement*> _arrayElements;
  std::vector<SavedConent::DataElement*> _secondaryElements;
  int _secondaryValueIndex = -1;
  std::vector<DataSpawnPoint> _arraySpawnPoints;
  std::vector<int> _arrayFreeSpawnIndexes;
  int _freeIndex = -1;
  std::vector<engine::Ref<ItemBalloon>> _arrayBalloonLive;
  int _indexValue = 0;
  int _popCount = 0;
  int _lastMinigamePopCount = 0;  // the pop count of the last MG_TIME report
  int _minigameMax = 0;
  int _finishCount = 0;
  std::vector<SavedConent::DataElement*> _arrayPopedBalloons;
  std::vector<SavedConent::DataElement*> _arrayLastPopedBalloons;
  // Slots counted in this ride (their mark may still be flying).
  std::vector<char> _countedSlots;
  float _tutorialTime = 0;
  engine::Ref<engine::Camera> _mainCamera;
  engine::Vec2 _wp;
  bool _loaded = false;
  int _sortCounter = 0;
  int _rideSerial = 0;  // bumped by Activate: completions of an earlier ride are dropped
  bool _initDone = false;

  bool _canDoSparkle = false;
  bool _isTouchDown = false;
  int _activeFingerID = -1;
  engine::Vec2 _wpPrev;
  float _sparkleTimer = 0;
  bool _sparkleSoundIsOn = false;

  const float _arrayTimeFillsClassic[5] = {0.2f, 0.5f, 1.0f, 0.5f, 0.2f};
  const float _arrayTimeFills[3] = {0.1f, 1.0f, 0.1f};

  engine::SequenceHandle _hideSeq;
  bool _hideKeepsProgress = false;

  // The current world's weather rules.
  std::vector<SavedConent::BalloonType> _allowedWeather;
  bool _allWeatherAllowed = true;
  bool _rainAsBubbles = false;
  std::shared_ptr<engine::Sprite> _bubbleIcon;
  std::vector<std::string> _bubbleVoices;
  // The authored look of rain balloons, kept while they wear the bubbles.
  struct AuthoredLook {
    engine::Ref<ItemBalloon> balloon;
    std::shared_ptr<engine::Sprite> icon;
    std::vector<std::string> clips;
  };
  std::vector<AuthoredLook> _rainLooks;
  // The kinds that rose in this ride, one bit per BalloonType.
  uint32_t _risenKinds = 0;
  static uint32_t KindBit(SavedConent::BalloonType t) { return 1u << (unsigned(t) & 31u); }
};

}  // namespace popride
