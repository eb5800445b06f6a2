#include "minigames/games/sizes_colors/minigame_sizes_colors.h"

#include <algorithm>
#include <vector>

#include "lib/time/utils.h"
#include "minigames/framework/child_helper.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

using engine::Ref;
using engine::Vec3;
using WumoLibs::Utils;

ENGINE_REGISTER_COMPONENT(popride::Minigame_SizesColors);
ENGINE_REGISTER_COMPONENT(popride::SizesColors_Drag);
ENGINE_REGISTER_COMPONENT(popride::SizesColors_Place);

// --- SizesColors_Drag ----------------------------------------------------------------------------

void SizesColors_Drag::OnPlaceEnter() {
  ItemDrag::OnPlaceEnter();
  for (auto& r : _renderers)
    if (r) r->SetMaskInteraction(engine::MaskInteraction::VisibleOutsideMask);
}

// --- SizesColors_Place ---------------------------------------------------------------------------

void SizesColors_Place::Init() {
  SIzes_Place::Init();
  // Half a second into the celebration of a received item: a praise, not a picture's name.
  onTakeSfxPlay = [] { MiniGameBase::PlayGoodJob(); };
}

// --- Minigame_SizesColors ------------------------------------------------------------------------

void Minigame_SizesColors::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);
  for (auto& p : _places) {
    if (!p) continue;
    p->CallBack.Add([](const std::string&, ItemPlace*) { ChildHelper::Playing(); });
    if (auto* sp = dynamic_cast<SIzes_Place*>(p.Get()))
      sp->SetRendererColors(Minigame_Sizes::kBoxColor);
  }
}

void Minigame_SizesColors::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  if (auto* e = engine::Engine::Current()) e->Sequences().StartSequence(this, Run());
}

engine::Task Minigame_SizesColors::Run() {
  co_await SpawnBoxes();
  co_await SpawnDrags();
}

engine::Task Minigame_SizesColors::SpawnBoxes() {
  // The authored spots stay where they are; the boxes are dealt to them biggest first, so the
  // biggest always lands on the left-most spot.
  std::vector<Vec3> positions;
  for (auto& p : _places)
    if (p) positions.push_back(p->node()->Position());
  std::stable_sort(positions.begin(), positions.end(),
                   [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
  std::stable_sort(_places.begin(), _places.end(),
                   [](const Ref<ItemPlace>& a, const Ref<ItemPlace>& b) {
                     const float sa = a ? a->node()->LocalScale().x : 0;
                     const float sb = b ? b->node()->LocalScale().x : 0;
                     return sa > sb;
                   });
  size_t k = 0;
  const std::vector<Ref<ItemPlace>> places = _places;
  for (auto& p : places) {
    if (!p || k >= positions.size()) continue;
    auto* sp = dynamic_cast<SIzes_Place*>(p.Get());
    if (_levelIsAirborne && sp)
      sp->SpawnAir(positions[k], nullptr);
    else
      p->Spawn(positions[k], nullptr);
    ++k;
    co_await engine::Wait(_levelIsAirborne ? 0.3f : 1.0f);
  }
}

engine::Task Minigame_SizesColors::SpawnDrags() {
  std::vector<Vec3> positions;
  for (auto& d : _dragables)
    if (d) positions.push_back(d->node()->Position());
  Utils::Shuffle(positions);
  size_t k = 0;
  const std::vector<Ref<ItemDrag>> items = _dragables;
  for (auto& d : items) {
    if (!d || k >= positions.size()) continue;
    d->node()->SetPosition(positions[k++]);
    d->Spawn();
    co_await engine::Wait(0.3f);
  }
  PlayIntroduction();
  AddCallbackToHelper();
  co_await engine::Wait(2.5f);
  ChildHelper::Playing();
}

void Minigame_SizesColors::Deactivate() { StartStandardClosing(); }

}  // namespace popride
