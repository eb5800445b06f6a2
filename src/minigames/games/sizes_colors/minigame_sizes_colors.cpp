/*
 * Plays the size-sorting round with items that keep their own looks: no picture or sound name is
 * dealt on activation. The boxes and both spawn coroutines come from the sizes game, and this code
 * adds the praise for a received item and the order of the round. Boxes come in first, then the
 * items, then the introduction.
 */
#include "minigames/games/sizes_colors/minigame_sizes_colors.h"

#include "minigames/framework/child_helper.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

ENGINE_REGISTER_COMPONENT(popride::Minigame_SizesColors);
ENGINE_REGISTER_COMPONENT(popride::SizesColors_Drag);
ENGINE_REGISTER_COMPONENT(popride::SizesColors_Place);

// --- SizesColors_Drag ----------------------------------------------------------------------------

void SizesColors_Drag::OnPlaceEnter() { SinkIntoPlace(); }

// --- SizesColors_Place ---------------------------------------------------------------------------

void SizesColors_Place::Init() {
  // The base Init sets onTakeSfxPlay itself, so it must run first or it would overwrite the
  // praise.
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
    // The cast also matches SizesColors_Place, which derives from SIzes_Place.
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
  return SpawnSizesBoxes(_places, _levelIsAirborne);
}

engine::Task Minigame_SizesColors::SpawnDrags() {
  // Finishes 0.3 s after the last item is spawned, so the introduction does not start while items
  // are still to come.
  co_await SpawnSizesDrags(_dragables);
  PlayIntroduction();
  AddCallbackToHelper();
  co_await engine::Wait(2.5f);
  ChildHelper::Playing();
}

void Minigame_SizesColors::Deactivate() { StartStandardClosing(); }

}  // namespace popride
