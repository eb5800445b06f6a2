/*
 * Deals the colours of the popped elements to shapes and silhouettes, then runs the round in which
 * one is dropped on the other. Init builds the colour list, cuts all rows to one length and tints
 * both sides; Activate then starts Run, which grows in the silhouettes first and the shapes after
 * them. Take pulls a dropped shape in, reports through CallBack, and RecieveDrag swaps the
 * silhouette for the finished shape. The colour list, _dragables and _places are joined by index
 * alone, so anything that reorders or shortens one must keep the others in step.
 */
#include "minigames/games/colors_silhouette/minigame_colors_silhouette.h"

#include <algorithm>

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/time/utils.h"
#include "minigames/framework/child_helper.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/tween.h"

namespace popride {

using engine::Ref;
using engine::Vec3;
using WumoLibs::ManagerSounds;
using WumoLibs::Utils;

ENGINE_REGISTER_COMPONENT(popride::Minigame_ColorsSilhouette);
ENGINE_REGISTER_COMPONENT(popride::ColorsSilhouette_Drag);
ENGINE_REGISTER_COMPONENT(popride::ColorsSilhouette_Place);

// --- ColorsSilhouette_Drag -----------------------------------------------------------------------

void ColorsSilhouette_Drag::SetColor(engine::Color color) {
  if (!_renderers.empty() && _renderers[0]) _renderers[0]->SetColor(color);
  // Has to follow the tint: the stored defaults are what a wrong-drop tint goes back to, so
  // storing them first would bring back the old colour.
  SetRendererDefaultColors();
}

// Reads the tint back from the renderer, with no copy kept here; without a first renderer the
// answer is white.
engine::Color ColorsSilhouette_Drag::GetColor() const {
  return !_renderers.empty() && _renderers[0] ? _renderers[0]->GetColor() : engine::Color::White();
}

// --- ColorsSilhouette_Place ----------------------------------------------------------------------

void ColorsSilhouette_Place::Fields(engine::FieldVisitor& f) {
  // The colour's sound name is not visited, because SetAutlineColorAndSoundName fills it while the
  // game initialises.
  ItemPlace::Fields(f);
  f("_outline", _outline);
  f("_bodyRenderer", _bodyRenderer);
  f("_finalShape", _finalShape);
  f("_onDragRecievedParticles", _onDragRecievedParticles);
}

void ColorsSilhouette_Place::Init() {
  ItemPlace::Init();
  if (_finalShape) _finalShape->node()->SetActive(false);
}

// The finished shape gets the rim's colour while it is still hidden, so RecieveDrag only has to
// switch nodes on and off. The sound name waits for Take, and is empty when the popped element had
// no sound.
void ColorsSilhouette_Place::SetAutlineColorAndSoundName(engine::Color color,
                                                         std::string soundName) {
  if (_finalShape) _finalShape->SetColor(color);
  if (_outline) _outline->SetColor(color);
  _recievingBalloonColorName = std::move(soundName);
}

void ColorsSilhouette_Place::Spawn(Vec3, std::function<void()> onComplete) {
  // The current scale is the target of the growth, so it must be read before it is zeroed, and the
  // node must stand at full size when Spawn is called. Zeroing comes before activation so that the
  // full-size silhouette does not flash up.
  const Vec3 scale = node()->LocalScale();
  node()->SetLocalScale(Vec3{0, 0, 0});
  node()->SetActive(true);
  const std::string endSfx = Utils::GetRandomElement(_spawnEndSfxes);
  auto& s = engine::tw::Sequence();
  s.Append(engine::tw::Scale(node(), scale, 0.15f));
  s.InsertCallback(0.025f, this, [endSfx] { ManagerSounds::PlayEffect(endSfx); });
  s.SetTarget(node()).OnComplete(this, [this, onComplete] { FinishSpawn(onComplete); });
}

void ColorsSilhouette_Place::Take(ItemDrag* product) {
  if (!product) return;
  BeginTake(product);
  ManagerSounds::PlayEffect(Utils::GetRandomElement(_takeSfxes));

  Ref<ItemDrag> item(product);
  // The shape settles at the silhouette's own size.
  const Vec3 scale = _outline ? _outline->node()->LocalScale() : Vec3{1, 1, 1};
  JumpToTakePoint(
      product,
      [this, item] {
        // The jump ends some time after Take has returned, so the shape is tested again on
        // landing.
        if (!item) return;
        if (_takeParticles) _takeParticles->Play();
        item->node()->SetParent(node(), true);
        CallBack.Invoke("", this);
        RecieveDrag(item.Get());

        // A tween sequence, not one of the place's: it must finish even if the place is hidden.
        Ref<ColorsSilhouette_Place> self(this);
        Ref<WumoLibs::ItemParticleSystem> particles(_takeParticles);
        const std::string colorName = _recievingBalloonColorName;
        const std::string sfx = Utils::GetRandomElement(_takeCelebrationSfxes);
        // Counted from the landing: the colour's voice at 0 s, the celebration sound at 0.5 s, and
        // the particles' return after 1.5 s. The particles are unparented at 0.5 s, so hiding the
        // place after that does not hide them too.
        auto& c = engine::tw::Sequence();
        c.AppendCallback(this, [self, colorName] {
          if (self) ManagerSounds::PlayEffect(colorName);
        });
        c.AppendInterval(0.5f);
        c.AppendCallback(this, [self, particles, sfx] {
          if (!self) return;
          ManagerSounds::PlayEffect(sfx);
          if (particles) particles->node()->SetParent(nullptr, true);
        });
        c.AppendInterval(1.0f);
        ReattachParticlesLater(c, particles, Ref<engine::Node>(node()));
      },
      scale);
}

// All switches happen in one call, so no frame shows both the dark silhouette and the finished
// shape, or neither. Each part is optional.
void ColorsSilhouette_Place::RecieveDrag(ItemDrag* product) {
  if (product) product->node()->SetActive(false);
  if (_bodyRenderer) _bodyRenderer->node()->SetActive(false);
  if (_outline) _outline->node()->SetActive(false);
  if (_finalShape) _finalShape->node()->SetActive(true);
  if (_onDragRecievedParticles) _onDragRecievedParticles->Play();
}

// --- Minigame_ColorsSilhouette -------------------------------------------------------------------

std::vector<Minigame_ColorsSilhouette::Pair> Minigame_ColorsSilhouette::GetPairs() const {
  // One entry per popped element, repeated colours included; Init sorts the repeats out.
  std::vector<Pair> pairs;
  for (const auto& e : _poppedBalloons)
    pairs.emplace_back(e.sound ? e.sound->Name() : std::string(), GetFromColorType(e.colorSprite));
  return pairs;
}

void Minigame_ColorsSilhouette::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);

  std::vector<Pair> shuffled = GetPairs();
  Utils::Shuffle(shuffled);
  // Distinct colours first: two silhouettes of one colour are only dealt when the pops hold no
  // other colour, so the shape, not a coin toss, tells them apart.
  std::vector<Pair> repeats;
  _arrayBalloonsData.clear();
  for (auto& p : shuffled) {
    // Compares with the distinct colours kept so far. Red, red, blue becomes red, blue with one
    // red in repeats, and the final list is red, blue, red; two shapes then get red and blue, and
    // only a third gets red again.
    const bool seen = std::any_of(_arrayBalloonsData.begin(), _arrayBalloonsData.end(),
                                  [&](const Pair& q) { return q.color() == p.color(); });
    (seen ? repeats : _arrayBalloonsData).push_back(p);
  }
  _arrayBalloonsData.insert(_arrayBalloonsData.end(), repeats.begin(), repeats.end());

  const size_t pairs = std::min(_arrayBalloonsData.size(), _dragables.size());
  if (_places.size() < _dragables.size())
    engine::LogError("ColorsSilhouette: " + std::to_string(_dragables.size()) + " shapes but " +
                     std::to_string(_places.size()) + " silhouettes");
  // The shortest of the three lists decides. After this block _dragables and _places both hold
  // exactly `used` entries and there are at least as many colours, which is what makes the shared
  // index in the loop below valid.
  const size_t used = std::min(pairs, _places.size());
  if (used < _dragables.size() || used < _places.size()) {
    // Fewer colours than shapes: play with as many pairs as there are, never an uncoloured shape
    // or a silhouette nothing fills.
    engine::LogWarning("ColorsSilhouette: " + std::to_string(_arrayBalloonsData.size()) +
                       " popped elements for " + std::to_string(_dragables.size()) +
                       " shapes; playing with " + std::to_string(used));
    UseOnly(used);
  }

  for (size_t i = 0; i < _dragables.size(); ++i) {
    ItemDrag* d = _dragables[i].Get();
    ItemPlace* p = _places[i].Get();
    if (!d || !p) continue;
    // A mismatch is only logged; the two are still given the same colour.
    if (d->objectID != p->placeID)
      engine::LogError("ColorsSilhouette: shape " + std::to_string(i) + " '" + d->objectID +
                       "' is not paired with silhouette '" + p->placeID + "'");
    const Pair& pair = _arrayBalloonsData[i];
    if (auto* item = dynamic_cast<ColorsSilhouette_Drag*>(d)) item->SetColor(pair.color());
    if (auto* place = dynamic_cast<ColorsSilhouette_Place*>(p))
      place->SetAutlineColorAndSoundName(pair.color(), pair.colorName());
    p->CallBack.Add([](const std::string&, ItemPlace*) { ChildHelper::Playing(); });
  }
}

void Minigame_ColorsSilhouette::UseOnly(size_t count) {
  auto closeUp = [count](auto& list) {
    if (list.size() <= count) return;
    // The authored row: its middle and its spacing stay, only the ends move in.
    float minX = 0, maxX = 0;
    bool any = false;
    for (auto& r : list) {
      if (!r) continue;
      const float x = r->node()->Position().x;
      minX = any ? std::min(minX, x) : x;
      maxX = any ? std::max(maxX, x) : x;
      any = true;
    }
    // Measured on the full row, before the resize below cuts it. With x at -3, -1, 1 and 3 the
    // middle is 0 and the spacing 2; keeping three entries puts them at -2, 0 and 2.
    const float middle = (minX + maxX) / 2;
    const float spacing = list.size() > 1 ? (maxX - minX) / float(list.size() - 1) : 0;
    list.resize(count);
    std::vector<engine::Node*> kept;
    for (auto& r : list)
      if (r) kept.push_back(r->node());
    // List order need not be left to right. Sorting by x keeps the remaining nodes in their
    // visible order, so none of them jumps over a neighbour; the list itself is not reordered,
    // since its index ties it to the colours.
    std::stable_sort(kept.begin(), kept.end(), [](engine::Node* a, engine::Node* b) {
      return a->Position().x < b->Position().x;
    });
    for (size_t j = 0; j < kept.size(); ++j) {
      const Vec3 p = kept[j]->Position();
      const float x = middle + (float(j) - float(kept.size() - 1) / 2) * spacing;
      kept[j]->SetPosition({x, p.y, p.z});
    }
  };
  closeUp(_dragables);
  closeUp(_places);
  // The round could not end if it asked for more matches than there are pairs left.
  _scoreCount = std::min(_scoreCount, int(count));
}

void Minigame_ColorsSilhouette::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  if (_dragables.empty()) {
    // Nothing to match: close at once rather than keep the ride waiting for ever.
    engine::LogError("ColorsSilhouette: no popped elements to colour the shapes");
    _closing = true;
    Deactivate();
    return;
  }
  if (auto* e = engine::Engine::Current()) e->Sequences().StartSequence(this, Run());
}

// The shapes wait until SpawnPlaces has finished, so there is something to match before anything
// can be dragged.
engine::Task Minigame_ColorsSilhouette::Run() {
  co_await SpawnPlaces();
  co_await SpawnDrags();
}

engine::Task Minigame_ColorsSilhouette::SpawnPlaces() {
  // The loop is suspended between entries, so it walks a copy that changes to _places cannot
  // disturb. Three silhouettes take 3 x 0.25 s plus the closing 0.5 s, so the first shape appears
  // after 1.25 s.
  const std::vector<Ref<ItemPlace>> places = _places;
  for (auto& p : places) {
    if (!p) continue;
    p->Spawn(p->node()->Position(), nullptr);
    co_await engine::Wait(0.25f);
  }
  co_await engine::Wait(0.5f);
}

engine::Task Minigame_ColorsSilhouette::SpawnDrags() {
  std::vector<Vec3> positions;
  for (auto& d : _dragables)
    if (d) positions.push_back(d->node()->LocalPosition());
  // All spots are collected before any shape moves, so the shuffle only trades the existing spots
  // and no two shapes share one. Without it the shapes would stand in the order of their
  // silhouettes.
  Utils::Shuffle(positions);
  size_t k = 0;
  const std::vector<Ref<ItemDrag>> items = _dragables;
  for (auto& d : items) {
    if (!d || k >= positions.size()) continue;
    d->node()->SetLocalPosition(positions[k++]);
    d->Spawn();
    co_await engine::Wait(0.2f);
  }
  // Comes after the last shape has been started, so the helper is not hooked up while some are
  // still missing.
  AddCallbackToHelper();
}

void Minigame_ColorsSilhouette::Deactivate() { StartStandardClosing(); }

}  // namespace popride
