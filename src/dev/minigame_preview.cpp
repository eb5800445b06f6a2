/*
 * Plays single minigames without a ride, from a menu of worlds, balloon sets, ground or air, and
 * minigames. The choices are held in _world, _levelID and _airborne, and Build reads them when it
 * clones a template and hands it elements and bounds as a ride stop would. Worlds load
 * asynchronously, so Play may only park the id in _pendingPlay; OnWorldLoaded builds it when the
 * scene arrives, or Update does so on the plain scenery when the load fails. OnFinished and Back
 * lead to the menu again.
 */
#include "dev/minigame_preview.h"

#include <algorithm>

#include "content/data_level.h"
#include "lib/audio/data_sound.h"
#include "lib/audio/manager_sounds.h"
#include "lib/time/utils.h"
#include "lib/ui/screen_buttons.h"
#include "minigames/framework/minigame_manager.h"
#include "minigames/minigame_catalog.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"
#include "platform/core/scenes.h"
#include "platform/core/ui.h"
#include "platform/core/world.h"
#include "ride/game_controller.h"
#include "ride/level_manager.h"
#include "vehicles/vehicle_base.h"

namespace popride {

ENGINE_REGISTER_COMPONENT(popride::MinigamePreview);

namespace {

// The menu's grid, in canvas units from the canvas centre (1536 high; 2048 wide at 4:3, so
// every row fits the narrowest screen).
constexpr float kRowWidth = 1880;
constexpr float kGap = 20;
constexpr float kChoiceHeight = 96;
constexpr float kPlayHeight = 150;
constexpr int kWorldColumns = 5;
constexpr int kPlayColumns = 4;
constexpr const char* kWorldSetLabel = "World's own";
// Elements a ride stop hands over at least (the sets stop after three or four pops).
constexpr int kPoppedPerStop = 3;

// Centres a row of equal cells within kRowWidth and returns the centre of one cell. With 4 columns
// of width 455 the row is 4 * 455 + 3 * 20 = 1880 wide, so it starts at -940 + 227.5 = -712.5 and
// index 5, in column 1, lands at -237.5. Only the column comes from the index; the caller lowers y
// for each new row.
engine::Vec2 RowPosition(int index, int columns, float width, float y) {
  const float left = -kRowWidth / 2;
  const float step = width + kGap;
  const float rowWidth = columns * width + (columns - 1) * kGap;
  const float start = left + (kRowWidth - rowWidth) / 2 + width / 2;
  return {start + float(index % columns) * step, y};
}

// Both anchors sit at the parent's centre, which makes the position an offset from that centre and
// the size delta the full size, whatever layout the prototype was authored with.
void Place(engine::Node* n, engine::Vec2 position, engine::Vec2 size) {
  if (auto* r = n->GetComponent<engine::UIRect>()) {
    r->SetAnchorMin({0.5f, 0.5f});
    r->SetAnchorMax({0.5f, 0.5f});
    r->SetAnchoredPosition(position);
    r->SetSizeDelta(size);
  }
}

nlohmann::json ElementIds(const MinigameManager::Elements& elements) {
  nlohmann::json ids = nlohmann::json::array();
  for (const auto& e : elements) ids.push_back(e.elementID);
  return ids;
}

}  // namespace

void MinigamePreview::Fields(engine::FieldVisitor& f) {
  f("_minigame", _minigame);
  f("_levelID", _levelID);
  f("_airborne", _airborne);
  f("_world", _world);
  f("_startDelay", _startDelay);
  f("_worlds", _worlds);
  f("_sets", _sets);
  f("_plainScenery", _plainScenery);
  f("_plainFront", _plainFront);
  f("_plainFloor", _plainFloor);
  f("_barPoint", _barPoint);
  f("_menu", _menu);
  f("_menuButtons", _menuButtons);
  f("_playing", _playing);
  f("_backButton", _backButton);
  f("_caption", _caption);
  f("_choicePrototype", _choicePrototype);
  f("_playPrototype", _playPrototype);
  f("_headingPrototype", _headingPrototype);
  f("_idleSprite", _idleSprite);
  f("_selectedSprite", _selectedSprite);
}

// --- Start ---------------------------------------------------------------------------------------

void MinigamePreview::Start() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  _started = true;
  // Subscribed before a world is chosen below, since the scene that ChooseWorld asks for is taken
  // over in this callback.
  e->Scenes().AddSceneLoaded([this](engine::Scene* s) { OnWorldLoaded(s); }, this);
  BuildMenu();
  if (WumoLibs::ButtonScale* back = _backButton.Get())
    back->onClick.AddListener([self = engine::Ref<MinigamePreview>(this)] {
      if (self) self->Back();
    });

  // The authored world, or the one the command line asks for, goes in at once.
  std::string world = _hasRequest && !_request.world.empty() ? _request.world : _world;
  // ChooseWorld returns at once for the world that is already current, so the authored name has to
  // be cleared before it can be chosen.
  _world.clear();
  ShowPlainScenery(true);
  if (!world.empty()) ChooseWorld(world);
  // The set and the flight choice follow the world on purpose: choosing a world can replace the
  // set and arms _takeWorldFlag, which SetAirborne disarms again. A request that is not airborne
  // leaves the world's own flag in force.
  if (_hasRequest && !_request.set.empty()) ChooseSet(_request.set);
  if (_hasRequest && _request.airborne) SetAirborne(true);

  const bool straight = _hasRequest || _minigame;
  ShowMenu(!straight);
  if (straight) e->Sequences().StartSequence(this, StartSequence());
}

// Picks what to play without the menu: a stored request wins over the authored template. The id is
// read from the template's root component, so nothing is cloned to find it. An unknown id or a
// refused Play ends in the menu, which Start left hidden.
engine::Task MinigamePreview::StartSequence() {
  co_await engine::Wait(_startDelay);
  std::string id;
  if (_hasRequest) {
    id = _request.minigame;
    _hasRequest = false;
  } else if (_minigame) {
    const auto* proto = _minigame->Root()->GetComponent<MinigameManager>();
    id = proto ? proto->minigameID : std::string();
    if (!IsKnownMinigame(id)) {
      engine::LogError("MinigamePreview: '" + _minigame->Path() +
                       "' is no known minigame template");
      id.clear();
    }
  }
  if (id.empty() || !Play(id)) ShowMenu(true);
}

// Before Start there is no menu or scene callback to work with, so the request is only stored, and
// a second early call replaces the first. After Start it takes effect at once, without the start
// delay.
void MinigamePreview::PlayStraight(const Request& request) {
  if (!_started) {
    _request = request;
    _hasRequest = true;
    return;
  }
  if (!request.world.empty()) ChooseWorld(request.world);
  if (!request.set.empty()) ChooseSet(request.set);
  if (request.airborne) SetAirborne(true);
  if (!Play(request.minigame)) ShowMenu(true);
}

void MinigamePreview::OnDestroy() {
  // The scene-loaded callback goes with its owner; the world's music does not.
  if (!_music.empty()) WumoLibs::ManagerSounds::StopSound(_music);
}

// --- The menu ------------------------------------------------------------------------------------

void MinigamePreview::BuildMenu() {
  // These three parts are required; the headings are optional, and AddHeading does nothing without
  // its prototype.
  if (!_menuButtons || !_choicePrototype || !_playPrototype) {
    engine::LogError("MinigamePreview: the menu's parts are not authored; no menu");
    return;
  }
  engine::Resources& res = engine::Engine::Current()->GetResources();
  // Five columns give (1880 - 4 * 20) / 5 = 360 units for each choice button. From here y runs
  // downwards from 600, and each section subtracts its own heading and row distances.
  const float choiceW = (kRowWidth - (kWorldColumns - 1) * kGap) / kWorldColumns;
  float y = 600;

  AddHeading("World", y);
  y -= 85;
  // The empty name stands for the plain scenery throughout this class, and its button comes first.
  std::vector<std::pair<std::string, std::string>> worlds = {{"", "Plain"}};
  for (const auto& w : _worlds) {
    if (!IsMinigameWorld(w.world)) {
      engine::LogError("MinigamePreview: '" + w.world + "' is no world with minigames; left out");
      continue;
    }
    worlds.emplace_back(w.world, w.world);
  }
  for (size_t i = 0; i < worlds.size(); ++i) {
    // A sixth entry, index 5, opens a second row 96 + 16 = 112 units lower.
    if (i > 0 && i % kWorldColumns == 0) y -= kChoiceHeight + 16;
    AddButton(_choicePrototype, MenuButton::kWorld, worlds[i].first, worlds[i].second,
              RowPosition(int(i), kWorldColumns, choiceW, y), {choiceW, kChoiceHeight});
  }

  y -= 105;
  AddHeading("Balloon set", y);
  y -= 85;
  std::vector<std::string> sets;
  for (const auto& s : _sets) {
    if (!IsKnownSet(s)) {
      engine::LogError("MinigamePreview: '" + s + "' is no balloon set; left out");
      continue;
    }
    sets.push_back(s);
  }
  // One column is added for the button of the world's own set, so this row never wraps: more sets
  // only make the buttons narrower. Four sets make five columns of 360 units.
  const int setColumns = int(sets.size()) + 1;
  const float setW = (kRowWidth - (setColumns - 1) * kGap) / setColumns;
  for (size_t i = 0; i < sets.size(); ++i)
    AddButton(_choicePrototype, MenuButton::kSet, sets[i], sets[i],
              RowPosition(int(i), setColumns, setW, y), {setW, kChoiceHeight});
  // The value stays empty because the set it means depends on the world chosen at the time of the
  // press; OnButton puts _world in its place.
  AddButton(_choicePrototype, MenuButton::kWorldSet, "", kWorldSetLabel,
            RowPosition(setColumns - 1, setColumns, setW, y), {setW, kChoiceHeight});

  y -= 105;
  AddHeading("Ground or airborne", y);
  y -= 85;
  AddButton(_choicePrototype, MenuButton::kFlight, "0", "On the ground",
            RowPosition(0, kWorldColumns, choiceW, y), {choiceW, kChoiceHeight});
  AddButton(_choicePrototype, MenuButton::kFlight, "1", "Airborne",
            RowPosition(1, kWorldColumns, choiceW, y), {choiceW, kChoiceHeight});

  y -= 110;
  AddHeading("Minigame", y);
  y -= 115;
  const float playW = (kRowWidth - (kPlayColumns - 1) * kGap) / kPlayColumns;
  const auto& ids = KnownMinigameIds();
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0 && i % kPlayColumns == 0) y -= kPlayHeight + kGap;
    const std::string path = MinigameTemplatePath(ids[i]);
    // A minigame without a template keeps its place in the grid with a greyed label, and its
    // button is disabled below.
    const bool present = res.FileExists(path, ".json");
    WumoLibs::ButtonScale* b =
        AddButton(_playPrototype, MenuButton::kMinigame, ids[i],
                  present ? ids[i] : "<color=#7d84a3>" + ids[i] + "\nno template</color>",
                  RowPosition(int(i), kPlayColumns, playW, y), {playW, kPlayHeight});
    if (!present) engine::LogInfo("MinigamePreview: no template " + path + "; its button is off");
    if (b && !present) b->Enable(false);
  }
  // Runs once all buttons are in _buttons, giving them their first selected and faded looks.
  RefreshButtons();
}

void MinigamePreview::AddHeading(const std::string& text, float y) {
  if (!_headingPrototype) return;
  engine::Node* n = engine::Instantiate(_headingPrototype.Get(), _menuButtons.Get());
  if (!n) return;
  n->SetName("Heading " + text);
  Place(n, {0, y}, {kRowWidth, 70});
  if (auto* t = n->GetComponent<engine::UIText>()) t->SetText(text);
}

// Clones a prototype under the menu, wires its click to OnButton and records it in _buttons, which
// is how RefreshButtons and Find reach it later. A clone without a ButtonScale is destroyed again
// and the result is null, so callers must check before using it.
WumoLibs::ButtonScale* MinigamePreview::AddButton(const engine::Ref<engine::Node>& prototype,
                                                  MenuButton::Kind kind, const std::string& value,
                                                  const std::string& label, engine::Vec2 position,
                                                  engine::Vec2 size) {
  engine::Node* n = engine::Instantiate(prototype.Get(), _menuButtons.Get());
  auto* button = n ? n->GetComponent<WumoLibs::ButtonScale>() : nullptr;
  if (!button) {
    engine::LogError("MinigamePreview: a button prototype without a ButtonScale");
    if (n) engine::Destroy(n);
    return nullptr;
  }
  // Indexed by kind, so the order of these names has to follow the order of the enum.
  static const char* const kKindNames[] = {"Minigame", "World", "Set", "WorldSet", "Flight"};
  n->SetName(std::string(kKindNames[kind]) + " " + (value.empty() ? label : value));
  Place(n, position, size);
  if (auto* t = n->GetComponentInChildren<engine::UIText>(true)) t->SetText(label);
  // The click holds a weak reference to the preview and its own copies of kind and value, so it
  // does nothing once the preview is gone.
  button->onClick.AddListener([self = engine::Ref<MinigamePreview>(this), kind, value] {
    if (self) self->OnButton(kind, value);
  });
  _buttons.push_back({kind, value, button});
  return button;
}

void MinigamePreview::OnButton(MenuButton::Kind kind, const std::string& value) {
  // A press that arrives after the menu was hidden must not change the choices under a running or
  // waiting minigame.
  if (!MenuShown()) return;
  switch (kind) {
    case MenuButton::kMinigame:
      Play(value);
      break;
    case MenuButton::kWorld:
      ChooseWorld(value);
      break;
    case MenuButton::kSet:
      ChooseSet(value);
      break;
    case MenuButton::kWorldSet:
      if (!_world.empty()) ChooseSet(_world);
      break;
    case MenuButton::kFlight:
      SetAirborne(value == "1");
      break;
  }
}

// Derives every button's look from the current choices, so each method that changes a choice calls
// it afterwards.
void MinigamePreview::RefreshButtons() {
  for (const MenuButton& b : _buttons) {
    WumoLibs::ButtonScale* button = b.button.Get();
    if (!button) continue;
    bool selected = false;
    switch (b.kind) {
      case MenuButton::kMinigame:
        break;  // no choice to show, only whether it can play
      case MenuButton::kWorld:
        selected = b.value == _world;
        break;
      case MenuButton::kSet:
        selected = b.value == _levelID;
        break;
      case MenuButton::kWorldSet:
        selected = !_world.empty() && _levelID == _world;
        // Enabled state is settled before the alpha is computed below, because the fading reads
        // buttonEnabled.
        button->Enable(!_world.empty());
        break;
      case MenuButton::kFlight:
        // Compares two truth values: button "0" gives false, which matches an _airborne of false,
        // so exactly one of the two flight buttons is selected.
        selected = (b.value == "1") == _airborne;
        break;
    }
    auto* image = button->GetComponent<engine::UIImage>();
    if (!image) continue;
    if (b.kind != MenuButton::kMinigame && _idleSprite && _selectedSprite)
      image->SetSprite(selected ? _selectedSprite : _idleSprite);
    engine::Color c = image->GetColor();
    c.a = button->buttonEnabled ? 1.0f : 0.45f;  // what cannot be chosen shows faded
    image->SetColor(c);
  }
}

// The menu and the playing node are shown in turn, never together. Showing the menu also refreshes
// the buttons, which picks up one that was disabled by a failed build, and reports the current
// choices.
void MinigamePreview::ShowMenu(bool show) {
  if (engine::Node* m = _menu.Get()) m->SetActive(show);
  if (engine::Node* p = _playing.Get()) p->SetActive(!show);
  if (show) {
    RefreshButtons();
    engine::EmitEvent("minigame_preview_menu",
                      {{"world", _world}, {"set", _levelID}, {"airborne", _airborne}});
  }
}

bool MinigamePreview::MenuShown() const {
  const engine::Node* m = _menu.Get();
  return m && m->ActiveSelf();
}

WumoLibs::ButtonScale* MinigamePreview::Find(MenuButton::Kind kind,
                                             const std::string& value) const {
  for (const MenuButton& b : _buttons)
    if (b.kind == kind && b.value == value) return b.button.Get();
  return nullptr;
}

WumoLibs::ButtonScale* MinigamePreview::MinigameButton(const std::string& id) const {
  return Find(MenuButton::kMinigame, id);
}
WumoLibs::ButtonScale* MinigamePreview::WorldButton(const std::string& world) const {
  return Find(MenuButton::kWorld, world);
}
WumoLibs::ButtonScale* MinigamePreview::SetButton(const std::string& set) const {
  // The world's own set is recorded under an empty value, so a search for its name among the
  // ordinary set buttons would not reach that button.
  if (!_world.empty() && set == _world) return Find(MenuButton::kWorldSet, "");
  return Find(MenuButton::kSet, set);
}
WumoLibs::ButtonScale* MinigamePreview::AirborneButton(bool airborne) const {
  return Find(MenuButton::kFlight, airborne ? "1" : "0");
}

// --- Choices -------------------------------------------------------------------------------------

void MinigamePreview::ChooseSet(const std::string& set) {
  // A refused id keeps the previous set. An accepted one counts from the next Build; a minigame
  // already running keeps the elements it was given.
  if (!IsKnownSet(set)) {
    engine::LogError("MinigamePreview: '" + set + "' is no balloon set");
    return;
  }
  _levelID = set;
  RefreshButtons();
}

void MinigamePreview::SetAirborne(bool airborne) {
  _airborne = airborne;
  _takeWorldFlag = false;  // a choice made after the world's wins over the world's
  RefreshButtons();
}

const MinigamePreview::WorldEntry* MinigamePreview::FindWorld(const std::string& world) const {
  for (const auto& w : _worlds)
    if (w.world == world) return &w;
  return nullptr;
}

void MinigamePreview::ChooseWorld(const std::string& world) {
  // Choosing the current world again would otherwise unload and reload it, and bring its vehicle
  // in anew.
  if (world == _world) return;
  if (!world.empty() && (!IsMinigameWorld(world) || !FindWorld(world))) {
    engine::LogError("MinigamePreview: '" + world + "' is not one of the menu's worlds");
    return;
  }
  // The world's own set goes with its world.
  if (!_world.empty() && _levelID == _world) _levelID = "pictures";
  // Clears the old world's state before the new name is set. The set check above has to come
  // earlier still, as it compares with the old _world.
  DropWorld();
  _world = world;
  if (world.empty()) {
    ShowPlainScenery(true);
    RefreshButtons();
    return;
  }
  _takeWorldFlag = true;
  engine::Engine* e = engine::Engine::Current();
  // A world still on its way is not requested twice. Choosing A, then B, then A again while A
  // loads finds A in the list, and the first load serves the last choice.
  if (e && std::find(_requestedWorlds.begin(), _requestedWorlds.end(), world) ==
               _requestedWorlds.end()) {
    _requestedWorlds.push_back(world);
    _worldLoad = e->Scenes().LoadSceneAsync(world);
  }
  RefreshButtons();
}

// Undoes what OnWorldLoaded set up: vehicle, level, music and scene. A world that is still loading
// has no _loadedWorld yet, so it is not unloaded here; OnWorldLoaded discards it on arrival if it
// is no longer wanted.
void MinigamePreview::DropWorld() {
  if (VehicleBase* v = _vehicle.Get()) v->Deactivate(nullptr);
  _vehicle.Reset();
  _level.Reset();
  if (!_music.empty()) WumoLibs::ManagerSounds::StopSound(_music, 0.3f);
  _music.clear();
  if (!_loadedWorld.empty())
    if (engine::Engine* e = engine::Engine::Current()) e->Scenes().UnloadSceneAsync(_loadedWorld);
  _loadedWorld.clear();
  _worldLoad.reset();
}

void MinigamePreview::ShowPlainScenery(bool show) {
  for (auto& n : _plainScenery)
    if (engine::Node* node = n.Get()) node->SetActive(show);
}

// The plain scenery needs no scene, so it is ready at once; a world is ready when the loaded name
// matches the chosen one.
bool MinigamePreview::WorldReady() const { return _world.empty() || _loadedWorld == _world; }

void MinigamePreview::OnWorldLoaded(engine::Scene* scene) {
  auto asked = std::find(_requestedWorlds.begin(), _requestedWorlds.end(), scene->Name());
  if (asked == _requestedWorlds.end()) return;  // not ours
  // Taken off the list whether or not the scene is kept, so that the same world can be requested
  // again later.
  _requestedWorlds.erase(asked);
  engine::Engine* e = engine::Engine::Current();
  if (scene->Name() != _world || !_loadedWorld.empty()) {
    // Another world was chosen while this one loaded.
    if (e) e->Scenes().UnloadSceneAsync(scene->Name());
    return;
  }
  // Set before the level is looked for: a scene without a level manager still counts as ready, and
  // a waiting minigame is built over the plain scenery, which stays visible.
  _loadedWorld = scene->Name();
  _worldLoad.reset();
  std::vector<LevelManager*> levels;
  scene->FindComponents(levels);
  if (levels.empty()) {
    engine::LogError("MinigamePreview: world " + _world + " has no level manager");
  } else {
    LevelManager* level = levels.front();
    // Standing still: initialised, never handed a distance.
    level->Init();
    _level = level;
    ShowPlainScenery(false);
    // The world's flag applies only if the user has not chosen ground or air since picking the
    // world.
    if (_takeWorldFlag) _airborne = level->IsAirborne();
    _music = level->BgMusic();
    if (!_music.empty()) WumoLibs::ManagerSounds::PlayBackground(_music);
    if (const WorldEntry* w = FindWorld(_world); w && !w->vehicle.empty()) {
      // The vehicle goes into the preview's own scene, not the world's, so unloading the world
      // does not take it away; DropWorld deactivates it separately.
      engine::Node* parent = node()->GetScene() ? node()->GetScene()->Root() : node();
      engine::Node* n = engine::Instantiate(w->vehicle, parent);
      VehicleBase* v = n ? n->GetComponent<VehicleBase>() : nullptr;
      if (v) {
        v->Init(level->VehiclePoint());
        // It drives in and stands, as at a minigame stop, but without its engine's drone.
        v->Activate(nullptr);
        WumoLibs::ManagerSounds::StopSound(VehicleBase::SfxName::engineSfx);
        _vehicle = v;
      } else {
        engine::LogError("MinigamePreview: '" + w->vehicle + "' is no vehicle");
        if (n) engine::Destroy(n);
      }
    }
  }
  _takeWorldFlag = false;
  RefreshButtons();
  // Comes last because Build reads _airborne, _level and _vehicle, all settled above. The id is
  // moved out and cleared first, so a waiting minigame is built once.
  if (!_pendingPlay.empty()) {
    std::string id = std::move(_pendingPlay);
    _pendingPlay.clear();
    if (!Build(id)) ShowMenu(true);
  }
}

void MinigamePreview::Update() {
  // A world whose scene does not load would keep a minigame waiting for ever.
  if (_worldLoad && _worldLoad->isDone && !WorldReady()) {
    engine::LogError("MinigamePreview: world " + _world + " did not load; back to the plain sky");
    // With the name removed, choosing this world again starts a new load.
    _requestedWorlds.erase(std::remove(_requestedWorlds.begin(), _requestedWorlds.end(), _world),
                           _requestedWorlds.end());
    _worldLoad.reset();
    _world.clear();
    _takeWorldFlag = false;
    ShowPlainScenery(true);
    RefreshButtons();
    if (!_pendingPlay.empty()) {
      std::string id = std::move(_pendingPlay);
      _pendingPlay.clear();
      if (!Build(id)) ShowMenu(true);
    }
  }
}

// --- Playing -------------------------------------------------------------------------------------

bool MinigamePreview::Play(const std::string& minigameID) {
  // Returns true when the minigame is running or waits for its world, false when it is refused or
  // cannot be built. A caller therefore cannot take true to mean that a minigame exists already.
  const std::string path = MinigameTemplatePath(minigameID);
  if (path.empty()) {
    engine::LogError("MinigamePreview: '" + minigameID + "' is no known minigame");
    return false;
  }
  engine::Engine* e = engine::Engine::Current();
  if (!e) return false;
  if (!e->GetResources().FileExists(path, ".json")) {
    engine::LogWarning("MinigamePreview: no template " + path + "; nothing to play");
    return false;
  }
  // The old minigame goes only after the checks above, so a refused id leaves a running one in
  // place.
  if (MinigameManager* old = _current.Get()) {
    old->Hide();
    engine::Destroy(old->node());
    _current.Reset();
  }
  ShowMenu(false);
  if (!WorldReady()) {
    // There is one slot, so a later Play during the same load replaces the waiting id.
    _pendingPlay = minigameID;
    if (_caption) _caption->SetText(minigameID + ": loading " + _world + " ...");
    return true;
  }
  if (Build(minigameID)) return true;
  ShowMenu(true);
  return false;
}

// Collects the three points from which GameController works out the play area: floor, vehicle
// front and progress bar. Each starts from a screen edge, with the front half a unit inside the
// left one, and is replaced by the level's, the vehicle's or the plain scenery's point where there
// is one.
engine::Bounds MinigamePreview::MinigameBounds() const {
  const engine::Bounds screen = WumoLibs::Utils::ScreenBounds2D();
  engine::Vec3 floor{0, -screen.extents.y, 0};
  engine::Vec3 front{-screen.extents.x + 0.5f, 0, 0};
  if (const LevelManager* level = _level.Get()) {
    floor = level->MinigameBottomPoint();
  } else if (const engine::Node* f = _plainFloor.Get()) {
    floor = f->Position();
  }
  if (const VehicleBase* v = _vehicle.Get()) {
    // Where its front will be once it has driven in.
    front = v->FrontPoint() - v->node()->Position() + v->StartPos();
  } else if (const engine::Node* f = _plainFront.Get(); f && _world.empty()) {
    front = f->Position();
  }
  engine::Vec3 bar{0, screen.extents.y, 0};
  if (const engine::Node* b = _barPoint.Get()) bar = b->Position();
  return GameController::GetMinigameBounds(floor, front, bar);
}

bool MinigamePreview::Build(const std::string& minigameID) {
  engine::Engine* e = engine::Engine::Current();
  const std::string path = MinigameTemplatePath(minigameID);
  auto t = e ? e->GetResources().Load<engine::Template>(path) : nullptr;
  // The template's own component is asked for its needs before anything is cloned, as the elements
  // must be chosen first.
  const auto* proto = t ? t->Root()->GetComponent<MinigameManager>() : nullptr;
  if (!proto) {
    engine::LogError("MinigamePreview: template " + path + " did not load as a minigame");
    // The button stays off afterwards, because RefreshButtons enables or disables only the button
    // of the world's own set.
    if (auto* b = MinigameButton(minigameID)) b->Enable(false);
    return false;
  }

  // The elements, as a ride hands them over: a few distinct ones of the set, at least as many
  // as the minigame needs, of pairwise different colours when it asks for that.
  MinigameManager::Elements elements;
  if (auto level = SavedConent::DataLevel::Load(_levelID)) {
    // Pointers are shuffled instead of the elements, as the set is shared through the resource
    // cache and its order must not change. They stay valid while level is held, which covers this
    // block.
    std::vector<const SavedConent::DataElement*> pool;
    for (const auto& el : level->arrayElements) pool.push_back(&el);
    WumoLibs::Utils::Shuffle(pool);
    // A minigame that needs 2 elements still gets max(2, 3) = 3, and one that needs 5 gets 5, but
    // a set of 2 can give no more than 2.
    const int want = std::min(int(pool.size()), std::max(proto->ElementsNeeded(), kPoppedPerStop));
    std::vector<const SavedConent::DataElement*> picked;
    if (proto->ElementsDistinctColors()) {
      // Takes the first element of each colour in shuffled order. From red, red, blue, green with
      // three wanted, the second red is passed over and the others are taken.
      for (const auto* el : pool) {
        if (int(picked.size()) >= want) break;
        bool clash = std::any_of(picked.begin(), picked.end(),
                                 [el](const auto* p) { return p->colorSprite == el->colorSprite; });
        if (!clash) picked.push_back(el);
      }
      if (int(picked.size()) < want)
        engine::LogWarning("MinigamePreview: set " + _levelID + " has only " +
                           std::to_string(picked.size()) + " elements of distinct colours");
    } else {
      picked.assign(pool.begin(), pool.begin() + want);
    }
    // Copied by value, so the minigame's elements do not depend on the shared set.
    for (const auto* el : picked) elements.push_back(*el);
  } else {
    engine::LogError("MinigamePreview: set " + _levelID + " did not load; no elements");
  }
  // The ride registers the set's voices when it starts and lets them go when it ends.
  WumoLibs::ManagerSounds::UnloadTempAudio();
  WumoLibs::DataSoundsLib voices;
  for (const auto& el : elements)
    if (el.sound) voices.arraySimpleClips.push_back(el.sound);
  // Registered before the minigame is cloned and activated, so that the voices of its elements are
  // already known when it first plays one. Elements without a sound are left out.
  WumoLibs::ManagerSounds::AddLib(voices, true);

  engine::Node* parent = node()->GetScene() ? node()->GetScene()->Root() : node();
  engine::Node* n = engine::Instantiate(*t, parent);
  auto* game = n ? n->GetComponent<MinigameManager>() : nullptr;
  if (!game) {
    engine::LogError("MinigamePreview: template " + path + " could not be built");
    if (n) engine::Destroy(n);
    return false;
  }
  const engine::Bounds bounds = MinigameBounds();
  // Recorded as current because OnFinished compares against it, and Play and Back use it to remove
  // the minigame.
  _current = game;
  // The minigame receives its elements first, then the flight flag, and is activated last with the
  // bounds.
  game->SetData(elements);
  game->Init(_airborne);
  game->Activate(bounds, nullptr);
  // Both references are weak: a preview that is gone ignores the finish, and a minigame that is
  // gone arrives in OnFinished as null.
  game->callback_finish = [self = engine::Ref<MinigamePreview>(this),
                           ref = engine::Ref<MinigameManager>(game)] {
    if (self) self->OnFinished(ref.Get());
  };
  if (_caption)
    _caption->SetText(minigameID + "  \xC2\xB7  " + _levelID + "  \xC2\xB7  " +
                      (_world.empty() ? std::string("plain") : _world) + "  \xC2\xB7  " +
                      (_airborne ? "airborne" : "on the ground"));
  engine::EmitEvent(
      "minigame_preview_play",
      {{"minigame", minigameID},
       {"set", _levelID},
       {"world", _world},
       {"airborne", _airborne},
       {"elements", ElementIds(elements)},
       {"bounds", {bounds.center.x, bounds.center.y, bounds.extents.x, bounds.extents.y}}});
  return true;
}

void MinigamePreview::OnFinished(MinigameManager* game) {
  // Counts each finish reported, including one from a minigame that has since been replaced.
  ++_finished;
  engine::EmitEvent("minigame_preview_finished",
                    {{"minigame", game ? game->minigameID : std::string()}});
  // A finish of a minigame that was already replaced changes nothing on screen.
  if (game && game != _current.Get()) return;
  // The finished minigame is not destroyed here. It remains _current until the next Play or Back
  // removes it.
  ShowMenu(true);
}

void MinigamePreview::Back() {
  // Also cancels a minigame that is waiting for its world. The world itself stays chosen and goes
  // on loading, and the event then carries an empty id as there is no current minigame.
  _pendingPlay.clear();
  MinigameManager* game = _current.Get();
  engine::EmitEvent("minigame_preview_back",
                    {{"minigame", game ? game->minigameID : std::string()}});
  if (game) {
    game->Hide();
    engine::Destroy(game->node());
  }
  _current.Reset();
  ShowMenu(true);
}

}  // namespace popride
