/*
 * Runs one minigame over and over as a scene component: a coroutine started in Start waits, clones
 * the template, feeds it shuffled elements, and waits until the finish callback raises a counter
 * before it builds the next one. The game is driven in the order SetData, Init, Activate. The loop
 * ends if there is no current game after a build.
 */
#include "minigames/minigame_preview.h"

#include "content/data_level.h"
#include "lib/audio/data_sound.h"
#include "lib/audio/manager_sounds.h"
#include "lib/time/utils.h"
#include "minigames/framework/minigame_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace popride {

ENGINE_REGISTER_COMPONENT(popride::MinigamePreview);

void MinigamePreview::Fields(engine::FieldVisitor& f) {
  f("_minigame", _minigame);
  f("_levelID", _levelID);
  f("_boundsCenter", _boundsCenter);
  f("_boundsExtents", _boundsExtents);
  f("_airborne", _airborne);
  f("_startDelay", _startDelay);
  f("_againDelay", _againDelay);
}

void MinigamePreview::Start() {
  if (auto* e = engine::Engine::Current()) e->Sequences().StartSequence(this, Loop());
}

engine::Task MinigamePreview::Loop() {
  co_await engine::Wait(_startDelay);
  for (;;) {
    Build();
    if (!_current) co_return;
    // The count is read after Build and the wait is for a higher one, so finishes of earlier games
    // do not end this wait.
    const int before = _finished;
    co_await engine::Until([this, before] { return _finished > before; });
    co_await engine::Wait(_againDelay);
  }
}

void MinigamePreview::Build() {
  if (!_minigame) {
    engine::LogError("MinigamePreview: no minigame template");
    return;
  }
  auto level = SavedConent::DataLevel::Load(_levelID);
  MinigameManager::Elements elements;
  if (level) {
    std::vector<size_t> order(level->arrayElements.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Shuffling indices leaves the loaded level's own array untouched; the first six, or fewer if
    // the set is smaller, become the elements.
    WumoLibs::Utils::Shuffle(order);
    for (size_t i = 0; i < order.size() && i < 6; ++i)
      elements.push_back(level->arrayElements[order[i]]);
  }
  // The ride registers the set's voices when it starts; the preview does the same, so the boxes
  // can say the pictures' names.
  WumoLibs::DataSoundsLib voices;
  for (const auto& e : elements)
    if (e.sound) voices.arraySimpleClips.push_back(e.sound);
  WumoLibs::ManagerSounds::AddLib(voices, true);

  // Without a scene, the clone hangs under this component's own node.
  engine::Node* parent = node()->GetScene() ? node()->GetScene()->Root() : node();
  engine::Node* n = engine::Instantiate(*_minigame, parent);
  auto* game = n ? n->GetComponent<MinigameManager>() : nullptr;
  if (!game) {
    engine::LogError("MinigamePreview: the template has no minigame");
    return;
  }
  _current = game;
  game->SetData(elements);
  game->Init(_airborne);
  game->Activate({{_boundsCenter.x, _boundsCenter.y, 0}, {_boundsExtents.x, _boundsExtents.y, 0}},
                 nullptr);
  game->callback_finish = [this] { ++_finished; };
}

}  // namespace popride
