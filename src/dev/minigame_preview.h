// The minigame test scene (assets/scenes/MinigameTest.json): a menu on the UI layer with one
// button per minigame, per world and per balloon set and a ground / airborne choice. A world
// button loads that world's landscape behind (standing still, with its vehicle at its place) and
// takes its airborne flag; a minigame button builds that minigame the way the ride does (clone,
// SetData with elements of the chosen set, Init with the airborne flag, Activate in the free area
// between the vehicle's front, the screen's right edge, the floor and the progress bar). When it
// is solved, or on the back button, the menu comes back.
//
// A minigame whose template is not there shows a disabled button (and a log line). With
// `_minigame` set, or through PlayStraight (the command line's --minigame), the scene opens
// straight into one minigame.
//
// Events: "minigame_preview_menu" when the menu shows, "minigame_preview_play" (minigame, set,
// world, airborne, elements) when a minigame is built, "minigame_preview_finished" and
// "minigame_preview_back" when it ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/render_types.h"
#include "platform/core/sequence.h"
#include "platform/core/template.h"

namespace engine {
class Scene;
class UIText;
}  // namespace engine
namespace WumoLibs {
class ButtonScale;
}

namespace popride {

class LevelManager;
class MinigameManager;
class VehicleBase;

class MinigamePreview : public engine::Component {
 public:
  // One world of the menu: its landscape scene and the template of its vehicle ("": none).
  struct WorldEntry {
    std::string world;
    std::string vehicle;
    void Fields(engine::FieldVisitor& f) {
      f("world", world);
      f("vehicle", vehicle);
    }
  };

  // What the command line asks for. Empty fields keep the menu's choice; the world's airborne
  // flag is taken unless `airborne` is set.
  struct Request {
    std::string minigame;
    std::string set;
    std::string world;
    bool airborne = false;
  };

  void Fields(engine::FieldVisitor& f) override;

  // --- What the menu's buttons do (also for tests and tools) -------------------------------------
  // Builds that minigame with the current choices (once the chosen world is in). False, with a
  // log line, for an unknown id, a missing template or one that does not build.
  bool Play(const std::string& minigameID);
  // "" for the plain sky and ground. Takes the world's airborne flag once it is loaded.
  void ChooseWorld(const std::string& world);
  void ChooseSet(const std::string& set);
  void SetAirborne(bool airborne);
  // Abandons the minigame on screen, as leaving a ride does, and shows the menu.
  void Back();
  // Opens straight into a minigame: chooses the set, the world and the flag, then plays. Before
  // the scene has started, it waits for the start.
  void PlayStraight(const Request& request);

  // --- State ------------------------------------------------------------------------------------
  MinigameManager* Current() const { return _current.Get(); }
  // Minigames solved so far (finish callbacks received).
  int Finished() const { return _finished; }
  bool MenuShown() const;
  const std::string& World() const { return _world; }
  const std::string& Set() const { return _levelID; }
  bool Airborne() const { return _airborne; }
  // The chosen world's landscape is in (always true for the plain scenery).
  bool WorldReady() const;
  LevelManager* Level() const { return _level.Get(); }
  VehicleBase* Vehicle() const { return _vehicle.Get(); }
  // The free area the next minigame gets.
  engine::Bounds MinigameBounds() const;

  // The menu's buttons by what they choose (nullptr when there is none).
  WumoLibs::ButtonScale* MinigameButton(const std::string& id) const;
  WumoLibs::ButtonScale* WorldButton(const std::string& world) const;  // "" the plain one
  WumoLibs::ButtonScale* SetButton(const std::string& set) const;
  WumoLibs::ButtonScale* AirborneButton(bool airborne) const;
  WumoLibs::ButtonScale* BackButton() const { return _backButton.Get(); }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct MenuButton {
    enum Kind { kMinigame, kWorld, kSet, kWorldSet, kFlight } kind;
    std::string value;  // the id it chooses ("1" / "0" for the flight buttons)
    engine::Ref<WumoLibs::ButtonScale> button;
  };

  engine::Task StartSequence();
  void BuildMenu();
  void AddHeading(const std::string& text, float y);
  WumoLibs::ButtonScale* AddButton(const engine::Ref<engine::Node>& prototype,
                                   MenuButton::Kind kind, const std::string& value,
                                   const std::string& label, engine::Vec2 position,
                                   engine::Vec2 size);
  void OnButton(MenuButton::Kind kind, const std::string& value);
  void RefreshButtons();
  void ShowMenu(bool show);
  bool Build(const std::string& minigameID);
  void OnFinished(MinigameManager* game);
  void OnWorldLoaded(engine::Scene* scene);
  void DropWorld();
  void ShowPlainScenery(bool show);
  const WorldEntry* FindWorld(const std::string& world) const;
  WumoLibs::ButtonScale* Find(MenuButton::Kind kind, const std::string& value) const;

  // Authored.
  std::shared_ptr<engine::Template> _minigame;  // played straight away when set
  std::string _levelID = "pictures";            // the chosen set
  bool _airborne = false;
  std::string _world;  // the chosen world ("": the plain scenery)
  float _startDelay = 0.5f;
  std::vector<WorldEntry> _worlds;
  std::vector<std::string> _sets;                        // the main sets the menu offers
  std::vector<engine::Ref<engine::Node>> _plainScenery;  // hidden while a world is shown
  engine::Ref<engine::Node> _plainFront;                 // the stand-in vehicle's front
  engine::Ref<engine::Node> _plainFloor;                 // the plain scenery's minigame floor
  engine::Ref<engine::Node> _barPoint;  // the progress bar: the top of the free area
  engine::Ref<engine::Node> _menu;
  engine::Ref<engine::Node> _menuButtons;  // the menu's buttons and headings go here
  engine::Ref<engine::Node> _playing;      // shown while a minigame plays
  engine::Ref<WumoLibs::ButtonScale> _backButton;
  engine::Ref<engine::UIText> _caption;
  engine::Ref<engine::Node> _choicePrototype;
  engine::Ref<engine::Node> _playPrototype;
  engine::Ref<engine::Node> _headingPrototype;
  std::shared_ptr<engine::Sprite> _idleSprite;
  std::shared_ptr<engine::Sprite> _selectedSprite;

  // Run time.
  std::vector<MenuButton> _buttons;
  engine::Ref<MinigameManager> _current;
  int _finished = 0;
  bool _started = false;
  bool _hasRequest = false;
  Request _request;
  std::string _pendingPlay;                   // a minigame waiting for its world
  bool _takeWorldFlag = false;                // the next loaded world sets _airborne
  std::string _loadedWorld;                   // the landscape scene that is in ("": none)
  std::vector<std::string> _requestedWorlds;  // asked for, not in yet
  std::shared_ptr<engine::AsyncOperation> _worldLoad;
  engine::Ref<LevelManager> _level;
  engine::Ref<VehicleBase> _vehicle;
  std::string _music;
};

}  // namespace popride
