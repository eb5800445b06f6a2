// The real balloon system template ("templates/balloons/BalloonSystem") in a game env with the
// delay and sound managers, and a progress bar of 30 slots built in code.
// Tests start rides, step frames at 1/64 s, touch world points and read the event log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "balloons/item_balloon.h"
#include "balloons/modified_balloon_system.h"
#include "balloons/progress_indicator.h"
#include "content/data_level.h"
#include "content/ride_link.h"
#include "lib/audio/manager_sounds.h"
#include "lib/time/manager_time.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/headless/audio_record.h"
#include "support/game_env.h"

namespace popride::testing {

struct Status {
  std::vector<std::string> ids;
  BS_Status status;
};

// Stands in for the ride: keeps a speed factor with the ride's floor and hands reports on.
struct TestRideLink final : IRideLink {
  float speedScale = 1;
  int exits = 0;
  std::function<void(const ElementList&, BS_Status)> onStatus;
  std::function<void(SavedConent::BalloonType)> onAction;

  float SpeedScale() const override { return speedScale; }
  void SubtractSpeedScale(float value) override { speedScale = std::max(0.5f, speedScale - value); }
  bool IsInBoost() const override { return false; }
  void OnStatus(const ElementList& elements, BS_Status status) override {
    if (onStatus) onStatus(elements, status);
  }
  void OnActionBalloonPop(SavedConent::BalloonType kind) override {
    if (onAction) onAction(kind);
  }
  void OnExit() override { ++exits; }
};

struct BalloonRide : test::GameTest {
  static constexpr float kDt = 1.0f / 64;

  engine::Engine* app = nullptr;
  engine::KeyValueStore* store = nullptr;  // in memory, kept over a Boot
  engine::Node* root = nullptr;
  ModifiedBalloonSystem* sys = nullptr;
  ProgressIndicator* bar = nullptr;
  TestRideLink link;
  const std::vector<nlohmann::json>& events = env.Log().Events();
  std::vector<Status> reports;
  std::vector<SavedConent::BalloonType> actions;
  // Asset folders searched before the game's (fixture sets).
  std::vector<std::string> extraRoots;

  void SetUp() override { Boot(); }

  void Boot() {
    env.Boot(
        {.roots = extraRoots, .scene = "Game", .time = true, .sounds = test::Sounds::Template});
    app = &env.E();
    store = env.Store();
    link = TestRideLink{};
    root = env.Root();
    bar = BuildBar(root, 30);
    engine::Node* n = env.Place("templates/balloons/BalloonSystem");
    ASSERT_NE(n, nullptr);
    sys = n->GetComponent<ModifiedBalloonSystem>();
    ASSERT_NE(sys, nullptr);
    sys->SC_ProgressIndicator = bar;
    sys->Init();
    sys->SetRideLink(&link);
    link.onStatus = [this](const IRideLink::ElementList& list, BS_Status s) {
      Status st{{}, s};
      for (auto& e : list) st.ids.push_back(e.elementID);
      reports.push_back(st);
    };
    link.onAction = [this](SavedConent::BalloonType kind) { actions.push_back(kind); };
  }

  static ProgressIndicator* BuildBar(engine::Node* parent, int slots) {
    engine::Node* n = parent->CreateChild("Progress");
    n->SetActive(false);
    auto* pi = n->AddComponent<ProgressIndicator>();
    for (int i = 0; i < slots; ++i) {
      engine::Node* s = n->CreateChild("Slot" + std::to_string(i));
      auto* sr = s->AddComponent<engine::SpriteRenderer>();
      auto* el = s->AddComponent<IndicatorElement>();
      el->SR = sr;
      pi->arrayElements.emplace_back(el);
    }
    pi->SR_Back = n->CreateChild("Back")->AddComponent<engine::SpriteRenderer>();
    n->SetActive(true);
    return pi;
  }

  // Starts a ride; the ride's speed is `speed` world units per second (0: standing).
  void Ride(const std::string& main, const std::string& secondary, BalloonMode mode) {
    sys->Activate(main, secondary, mode, nullptr);
    ASSERT_TRUE(sys->IsLoaded());
  }

  // Steps frames, handing the balloon system its travel distance as the ride does.
  void Frames(int n, float speed = 0) {
    for (int i = 0; i < n; ++i) {
      app->Step(kDt);
      sys->UpdateFrame(speed * kDt * link.speedScale);
      // The ride recovers its speed while it moves.
      if (speed > 0) link.speedScale = std::min(1.0f, link.speedScale + 0.001f);
    }
  }
  void Seconds(float s, float speed = 0) { Frames(int(s / kDt + 0.5f), speed); }

  static engine::Vec2 Screen(engine::Vec2 world) {
    return {world.x * 100 + 1024, world.y * 100 + 768};
  }
  void Down(engine::Vec2 w, int finger = 0) {
    engine::Vec2 s = Screen(w);
    app->GetInput().QueueTouchDown(finger, s.x, s.y);
  }
  void Move(engine::Vec2 w, int finger = 0) {
    engine::Vec2 s = Screen(w);
    app->GetInput().QueueTouchMove(finger, s.x, s.y);
  }
  void Up(engine::Vec2 w, int finger = 0) {
    engine::Vec2 s = Screen(w);
    app->GetInput().QueueTouchUp(finger, s.x, s.y);
  }

  // Puts a balloon of that kind on screen at p, as the system's creation does (taken from its
  // pool, dressed and live). Null when the pool holds no such kind.
  ItemBalloon* Raise(SavedConent::BalloonType type, engine::Vec2 p) {
    using SavedConent::BalloonType;
    DataSpawnPoint sp = DataSpawnPoint::Create({p.x, p.y, 0}, 1, 1);
    auto* pool = sys->PoolOf(type);
    if (!pool) return nullptr;
    for (auto& r : *pool)
      if (r && r->balloonType == type) {
        ItemBalloon* b = r.Get();
        // Bring it to the front of its pool so the creation takes this one.
        std::swap(r, pool->front());
        size_t before = sys->LiveBalloons().size();
        bool ok = false;
        switch (type) {
          case BalloonType::value:
            ok = sys->CreateBalloon_Value(sp);
            break;
          case BalloonType::secondary:
            ok = sys->CreateBalloon_Secondary(sp);
            break;
          default: {
            // The random pools: keep only this one in reach for the draw.
            std::vector<engine::Ref<ItemBalloon>> rest(pool->begin() + 1, pool->end());
            pool->resize(1);
            if (pool == &sys->arrayBalloonLibs_Weathers)
              ok = sys->CreateBalloon_Weather(sp);
            else if (pool == &sys->arrayBalloonLibs_PopFun)
              ok = sys->CreateBalloon_PopFun(sp);
            else if (pool == &sys->arrayBalloonLibs_PopSmile)
              ok = sys->CreateBalloon_Smiles(sp);
            else
              ok = sys->CreateBalloon_VehicleAction(sp);
            pool->insert(pool->end(), rest.begin(), rest.end());
          }
        }
        if (!ok || sys->LiveBalloons().size() != before + 1) return nullptr;
        return b;
      }
    return nullptr;
  }

  // Sound names played (action "play") since the given event index.
  std::vector<std::string> Played(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < events.size(); ++i)
      if (events[i].value("type", "") == "sound" && events[i].value("action", "") == "play")
        out.push_back(events[i].value("name", ""));
    return out;
  }
  bool WasPlayed(const std::string& name, size_t from = 0) const {
    for (auto& s : Played(from))
      if (s == name) return true;
    return false;
  }
  int CountEvents(const std::string& type) const {
    int n = 0;
    for (auto& e : events) n += e.value("type", "") == type;
    return n;
  }

  // Every pooled balloon is in exactly one place: its pool or the live list.
  void ExpectPoolsComplete(size_t total) {
    std::vector<const ItemBalloon*> seen;
    for (auto* pool : {&sys->arrayBalloonLibs_Values, &sys->arrayBalloonLibs_Weathers,
                       &sys->arrayBalloonLibs_PopFun, &sys->arrayBalloonLibs_PopSmile,
                       &sys->arrayBalloonLibs_VehicleAction, &sys->arrayBalloonLibs_Secondary})
      for (auto& r : *pool) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->State(), ItemBalloon::kHidden);
        EXPECT_EQ(sys->PoolOf(r->balloonType), pool) << "balloon in the wrong pool";
        seen.push_back(r.Get());
      }
    for (auto& r : sys->LiveBalloons()) {
      ASSERT_TRUE(r);
      EXPECT_NE(r->State(), ItemBalloon::kHidden);
      seen.push_back(r.Get());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a balloon twice";
    EXPECT_EQ(seen.size(), total);
  }

  size_t PooledTotal() const {
    return sys->arrayBalloonLibs_Values.size() + sys->arrayBalloonLibs_Weathers.size() +
           sys->arrayBalloonLibs_PopFun.size() + sys->arrayBalloonLibs_PopSmile.size() +
           sys->arrayBalloonLibs_VehicleAction.size() + sys->arrayBalloonLibs_Secondary.size() +
           sys->LiveBalloons().size();
  }
};

}  // namespace popride::testing
