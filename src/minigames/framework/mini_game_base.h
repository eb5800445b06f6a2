// The common machinery of the drag-and-drop minigames: set-up of the authored items and places,
// placing on the bottom edge of the free area and shrinking to fit it on 4:3 tablets, scoring by
// accepted drops, the introduction and praise voices, the content colour table, the hint hand's
// callback and the drag book-keeping the items report to (hover, grab spot, release distance).
//
// A concrete minigame overrides Init and Activate (calling the base first), builds its closing
// sequence in Deactivate (calling the base Deactivate at its first step, see
// StartStandardClosing) and may override GetDeactivationTerm, SetPosition and RunHelper.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/content_types.h"
#include "minigames/framework/minigame_manager.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/physics.h"

namespace engine {
class Camera;
}
namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class ItemDrag;
class ItemPlace;

// Screen classifier: 4:3 tablets (by an exact pixel table) against everything else.
class AspectRatio {
 public:
  enum class Ratio : int { _4x3 = 0, _16x9 = 1 };
  struct ScreenResolution {
    float Width = 0;
    float Height = 0;
    bool operator==(const ScreenResolution&) const = default;
  };
  static constexpr int kTabletCount = 21;

  AspectRatio(float width, float height);

  Ratio ratio() const { return _ratio; }
  static const std::array<ScreenResolution, kTabletCount>& TabletResolutions();

 private:
  Ratio _ratio = Ratio::_16x9;
};

class MiniGameBase : public MinigameManager {
 public:
  enum class IntroType : int { Color = 0, Size = 1, Silhoutte = 2 };

  MiniGameBase();
  ~MiniGameBase() override;
  void Fields(engine::FieldVisitor& f) override;

  // --- MinigameManager -------------------------------------------------------------------------
  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;
  void SetData(const Elements& popedBalloons) override;
  // Abandoning: items and places go back under the minigame, inactive; the hint is switched off.
  void Hide() override;

  // --- The class-wide minigame -----------------------------------------------------------------
  // The minigame most recently initialised, or nullptr once it is destroyed.
  static MiniGameBase* Instance();
  // Plays the next praise of the rotation (six in a row without repeats, then a fresh shuffle).
  static void PlayGoodJob();
  // The rotation as it stands and the index of the next praise (for tests and tools).
  static const std::vector<std::string>& GoodJobSounds();
  static int GoodJobIndex();

  // --- Layout ----------------------------------------------------------------------------------
  // Shrinks (never enlarges) the node so its measured width fits boundsWidth.
  void SetScale(float boundsWidth);
  // The larger of the places' and the items' horizontal extents on their world positions.
  float GetMinigameWidth() const;

  // --- Voices and hint -------------------------------------------------------------------------
  void PlayIntroduction();
  void AddCallbackToHelper();
  // Hint off, every timed sequence of the minigame stopped, node inactive.
  void RemoveGame();

  static engine::Color GetFromColorType(SavedConent::ColorType type);

  // --- Drag book-keeping (class-wide, on Instance(); nothing without one) -----------------------
  static void TouchDownProduct(engine::Vec2 point);
  static void TouchMoveProduct(engine::Vec2 point, ItemDrag* itemDrag);
  static void TouchUpSimpleProduct();
  // 0: released within 0.4 units of where it was grabbed; 1: moved further; -1: no minigame.
  static int TouchUpProduct(ItemDrag* itemDrag);
  void TouchTry(ItemDrag* itemDrag);
  void TouchClear();

  // --- State, read by items, the ride and tests ------------------------------------------------
  engine::Camera* GameCamera() const { return gameCamera.Get(); }
  AspectRatio::Ratio ScreenRatio() const { return _aspectRatio.ratio(); }
  int ScoreReached() const { return _scoreReached; }
  int ScoreCount() const { return _scoreCount; }
  bool IsClosing() const { return _closing; }
  const std::vector<engine::Ref<ItemPlace>>& Places() const { return _places; }
  const std::vector<engine::Ref<ItemDrag>>& Dragables() const { return _dragables; }
  const Elements& PoppedBalloons() const { return _poppedBalloons; }
  // The place an item currently hovers, or nullptr.
  ItemPlace* HoveredPlace(const ItemDrag* item) const;

  engine::Ref<engine::Camera> gameCamera;
  bool isDistanceBasedTouch = false;

 protected:
  void Deactivate() override;
  // 5. Won? The base: _scoreReached >= _scoreCount.
  virtual bool GetDeactivationTerm();
  // 6. The base stands the minigame on the bottom edge of the bounds, horizontally centred.
  virtual void SetPosition(engine::Bounds bounds);
  // 7. The base hint: from the first ready place's matching item to that place.
  virtual void RunHelper();

  // The times and switches of a closing sequence; the defaults are the standard closing.
  struct ClosingPlan {
    float hideAt = 2.0f;        // the base Deactivate, then items and places hidden
    float celebrateAt = 3.0f;   // level-done sound, particles detached and played
    float talkAt = 3.25f;       // the second voice
    float finishAt = 3.75f;     // RemoveGame and the finish callback
    float destroyAt = 4.75f;    // the node destroyed; equal to finishAt: right after the finish
    float particlesAt = 6.75f;  // detached particles destroyed
    bool baseDeactivateAtHide = true;    // false when the game ran it as the closing began
    bool animateHide = true;             // Hide() them, or deactivate their nodes at once
    bool finishBeforeRemove = false;     // the finish callback runs before RemoveGame
    std::function<void()> hide;          // replaces the default hide of items and places
    std::function<void()> beforeFinish;  // runs first in the finish step
  };

  // The closing sequence after plan. Bound with Refs, so it runs on after the minigame is gone
  // and then leaves out the steps that concern it.
  void StartClosing(const ClosingPlan& plan);
  // The standard closing (2 s hide, 3 s celebrate, 3.25 s second voice, 3.75 s remove and
  // finish, 4.75 s destroy, 6.75 s particles destroyed).
  void StartStandardClosing() { StartClosing(ClosingPlan{}); }
  // Every item and place hidden: animated with Hide(), or their nodes deactivated at once.
  void HideItemsAndPlaces(bool animate);

  // Runs the scoring for one accepted item (the places' acceptance handler).
  void OnPlaceAccepted(const std::string& msg, ItemPlace* place);

  std::vector<engine::Ref<ItemPlace>> _places;
  std::vector<engine::Ref<ItemDrag>> _dragables;
  int _scoreCount = 1;
  int _scoreReached = 0;
  std::string _onLevelDoneSfx;
  std::string _onLevelDoneSecondaryTalk;
  engine::Ref<WumoLibs::ItemParticleSystem> _onLevelDoneParticles;
  IntroType _introType = IntroType::Size;
  Elements _poppedBalloons;
  AspectRatio _aspectRatio{0, 0};
  engine::Vec2 _touchDown;
  std::map<const ItemDrag*, engine::Ref<ItemPlace>> _matches;
  std::array<engine::Collider2D*, 5> _arrayTouchingColliders{};
  engine::ContactFilter _contactFilter;
  bool _closing = false;
};

}  // namespace popride

template <>
struct engine::EnumNames<popride::MiniGameBase::IntroType> {
  static constexpr const char* const kNames[] = {"Color", "Size", "Silhoutte", nullptr};
  static constexpr const char* const* names = kNames;
};
