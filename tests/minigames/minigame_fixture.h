// A game env for the minigames (2048 x 1536 pixels, a 4:3 tablet unless a test says otherwise)
// with the delay and sound managers and the hint hand, a log of sounds and events, and helpers to
// build the real templates the way the ride builds them and to drag with a finger.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/data_level.h"
#include "lib/audio/data_sound.h"
#include "lib/audio/manager_sounds.h"
#include "lib/time/manager_time.h"
#include "minigames/framework/child_helper.h"
#include "minigames/framework/item_drag.h"
#include "minigames/framework/item_place.h"
#include "minigames/framework/mini_game_base.h"
#include "minigames/games/sizes/minigame_sizes.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/template.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "platform/headless/audio_record.h"
#include "support/game_env.h"

namespace popride::testing {

struct Heard {
  double t;
  std::string name;
};

class MinigameTest : public test::GameTest {
 protected:
  static constexpr float kDt = 1.0f / 64;  // exact in binary: timings land on whole frames

  engine::Engine* app = nullptr;
  engine::Node* root = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<Heard> sounds;
  std::vector<nlohmann::json> events;

  void SetUp() override { Start(2048, 1536); }

  void Start(int w, int h, uint64_t seed = 7) {
    sounds.clear();
    events.clear();
    env.Boot({.width = w,
              .height = h,
              .seed = seed,
              .camera = "Camera",
              .time = true,
              .sounds = test::Sounds::Template,
              .capture = false});
    app = &env.E();
    engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) {
      const std::string type = ev.value("type", "");
      if (type == "sound" && ev.value("action", "") == "play")
        sounds.push_back({ev.value("t", 0.0), ev.value("name", "")});
      else if (type.rfind("minigame_", 0) == 0)
        events.push_back(ev);
    });
    root = env.Root();
    camera = env.Camera();
    // The hint hand lives in the scene, as in the game scene, not in a minigame's template.
    ASSERT_NE(env.Place("templates/minigames/ChildHelper"), nullptr);
    Step();
  }

  void Step(int frames = 1) { env.Step(frames); }
  void StepSeconds(float seconds) { env.Seconds(seconds); }
  double Now() const { return env.Now(); }

  // Times a sound was started.
  std::vector<double> Times(const std::string& name) const {
    std::vector<double> out;
    for (auto& s : sounds)
      if (s.name == name) out.push_back(s.t);
    return out;
  }
  std::vector<nlohmann::json> Events(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
      if (e.value("type", "") == type) out.push_back(e);
    return out;
  }
  int Count(const std::string& name) const { return int(Times(name).size()); }
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (auto& s : sounds) out.push_back(s.name);
    return out;
  }

  // Three elements of the pictures set.
  static MinigameManager::Elements Pictures(size_t n = 3, size_t first = 0) {
    return SetElements("pictures", n, first);
  }
  // n elements of a balloon set ("letters", "colors", ...) from index first, with their voices
  // registered as a ride registers them.
  static MinigameManager::Elements SetElements(const std::string& set, size_t n, size_t first = 0) {
    auto level = SavedConent::DataLevel::Load(set);
    MinigameManager::Elements out;
    if (!level) return out;
    for (size_t i = first; i < level->arrayElements.size() && out.size() < n; ++i)
      out.push_back(level->arrayElements[i]);
    // The ride registers the set's voices as it starts; so do we.
    WumoLibs::DataSoundsLib lib;
    for (auto& e : out)
      if (e.sound) lib.arraySimpleClips.push_back(e.sound);
    WumoLibs::ManagerSounds::AddLib(lib, true);
    return out;
  }

  // The free area of a typical ride stop: from x -4 to 9.74, floor -5.5 up to the bar at 6.
  static engine::Bounds RideBounds() { return {{2.87f, 0.25f, 0}, {6.87f, 5.75f, 0}}; }

  // The real Sizes template built the way the ride builds it.
  Minigame_Sizes* BuildSizes(const MinigameManager::Elements& elements, bool airborne = false,
                             engine::Bounds bounds = RideBounds()) {
    return Build<Minigame_Sizes>("minigames/Sizes", elements, airborne, bounds);
  }

  // Any minigame template ("minigames/Boxes", ...) built the way the ride builds it: SetData,
  // Init, Activate in the bounds, then the finish callback that counts into `finished`.
  template <class T>
  T* Build(const std::string& path, const MinigameManager::Elements& elements,
           bool airborne = false, engine::Bounds bounds = RideBounds()) {
    engine::Node* n = engine::Instantiate(path, root);
    EXPECT_NE(n, nullptr) << path;
    if (!n) return nullptr;
    auto* game = n->GetComponent<T>();
    EXPECT_NE(game, nullptr) << path;
    if (!game) return nullptr;
    game->SetData(elements);
    game->Init(airborne);
    game->Activate(bounds, nullptr);
    game->callback_finish = [this] {
      ++finished;
      finishedAt = Now();
    };
    return game;
  }
  int finished = 0;
  double finishedAt = -1;

  // Boxes land 1 s apart, balloons come up 0.3 s apart after them: all ready by 4.2 s.
  void WaitUntilReady() { StepSeconds(4.3f); }

  static ItemDrag* Item(MiniGameBase* g, const std::string& id) {
    for (auto& d : g->Dragables())
      if (d && d->objectID == id) return d.Get();
    return nullptr;
  }
  static ItemPlace* PlaceOf(MiniGameBase* g, const std::string& id) {
    for (auto& p : g->Places())
      if (p && p->placeID == id) return p.Get();
    return nullptr;
  }

  engine::Vec3 Screen(engine::Vec3 world) const { return camera->WorldToScreenPoint(world); }

  // A finger drag from `from` to `to` (world points) over a few frames, lifted at the end.
  void Drag(engine::Vec3 from, engine::Vec3 to, int finger = 0, bool cancel = false) {
    auto& in = app->GetInput();
    engine::Vec3 s = Screen(from);
    in.QueueTouchDown(finger, s.x, s.y);
    Step();
    constexpr int kMoves = 8;
    for (int i = 1; i <= kMoves; ++i) {
      engine::Vec3 p = Screen(engine::Lerp(from, to, float(i) / kMoves));
      in.QueueTouchMove(finger, p.x, p.y);
      Step();
    }
    engine::Vec3 e = Screen(to);
    if (cancel)
      in.QueueTouchCancel(finger, e.x, e.y);
    else
      in.QueueTouchUp(finger, e.x, e.y);
    Step();
  }
  // Drags an item so its centre lands on the place's take point.
  void DragTo(ItemDrag* item, ItemPlace* place) {
    ASSERT_NE(item, nullptr);
    ASSERT_NE(place, nullptr);
    engine::Vec3 target = place->node()->Position();
    target.y += 1.0f;
    Drag(item->node()->Position(), target);
  }
};

}  // namespace popride::testing
