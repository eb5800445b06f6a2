/*
 * Plays a letter-matching round from setup to closing. Init pairs places with items by id and cuts
 * both lists to the number of different popped letters; Activate deals a random letter to each
 * remaining pair and starts Run, which brings in the places first and the items after them. A
 * place that takes an item flies it in, fires CallBack and swaps it for its own filled picture.
 * KeepPairs has to run before Activate, because the dealing counts on a letter for each place
 * left.
 */
#include "minigames/games/letters/minigame_letters.h"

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
using WumoLibs::ItemParticleSystem;
using WumoLibs::ManagerSounds;
using WumoLibs::Utils;

ENGINE_REGISTER_COMPONENT(popride::Minigame_Letters);
ENGINE_REGISTER_COMPONENT(popride::LetterDragable);
ENGINE_REGISTER_COMPONENT(popride::LetterPlace);

// --- LetterDragable ------------------------------------------------------------------------------

void LetterDragable::SetLetterSprite(std::shared_ptr<engine::Sprite> sprite) {
  _letter = sprite;
  if (!_renderers.empty() && _renderers[0]) _renderers[0]->SetSprite(std::move(sprite));
}

// --- LetterPlace ---------------------------------------------------------------------------------

void LetterPlace::Fields(engine::FieldVisitor& f) {
  ItemPlace::Fields(f);
  f("_onDragRecievedParticles", _onDragRecievedParticles);
  f("_shapeSprite", _shapeSprite);
  f("_recievedSprite", _recievedSprite);
}

void LetterPlace::Init() {
  ItemPlace::Init();
  if (_recievedSprite) _recievedSprite->node()->SetActive(false);
}

void LetterPlace::SetLetterSprite(std::shared_ptr<engine::Sprite> sprite,
                                  std::shared_ptr<engine::Sprite> outline) {
  if (_shapeSprite) {
    // The colour is chosen before outline is moved from, since the same test would see null
    // afterwards. White leaves an outline picture in its own colours.
    _shapeSprite->SetColor(outline ? engine::Color::White() : kSilhouette);
    _shapeSprite->SetSprite(outline ? std::move(outline) : sprite);
  }
  if (_recievedSprite) _recievedSprite->SetSprite(std::move(sprite));
}

void LetterPlace::Spawn(Vec3, std::function<void()> onComplete) {
  // The scale has to be read before it is set to zero: it is the size the 0.15 s tween grows back
  // to. Activating the node only at zero keeps it from flashing up at full size.
  const Vec3 scale = node()->LocalScale();
  node()->SetLocalScale(Vec3{0, 0, 0});
  node()->SetActive(true);
  auto& s = engine::tw::Sequence();
  s.Append(engine::tw::Scale(node(), scale, 0.15f));
  s.InsertCallback(0, this, [] { ManagerSounds::PlayEffect("fx_pop1"); });
  s.SetTarget(node()).OnComplete(this, [this, onComplete] { FinishSpawn(onComplete); });
}

void LetterPlace::Take(ItemDrag* product) {
  if (!product) return;
  // The item goes idle and both colliders go off for the flight, so a touch can neither grab the
  // letter again nor drop a second one here.
  product->SetState(ItemDrag::Idle);
  if (colliderBox) colliderBox->SetEnabled(false);
  if (product->Collider()) product->Collider()->SetEnabled(false);
  product->node()->SetParent(node(), true);
  ManagerSounds::PlayEffect("fx_cartoonslip");

  // The letter shrinks to the outline's size as it flies in.
  const Vec3 size = _shapeSprite ? _shapeSprite->node()->LocalScale() : Vec3{1, 1, 1};
  Ref<ItemDrag> item(product);
  JumpToTakePoint(
      product,
      [this, item] {
        // An item destroyed in flight ends the take here: CallBack is not fired and the outline
        // stays unfilled.
        if (!item) return;
        if (_takeParticles) _takeParticles->Play();
        item->node()->SetParent(node(), true);
        CallBack.Invoke("", this);
        RecieveDrag(item.Get());

        // The sequence runs on after this callback returns, so it carries its own references and a
        // copy of the name. Counted from the landing, the name sounds at 0 s and the success sound
        // at 0.5 s, when the particles also leave the place; their return is queued after 1.5 s.
        Ref<LetterPlace> self(this);
        Ref<ItemParticleSystem> particles(_takeParticles);
        const std::string name = _nameSfx;
        auto& c = engine::tw::Sequence();
        c.AppendCallback(this, [self, name] {
          if (self) ManagerSounds::PlayEffect(name);
        });
        c.AppendInterval(0.5f);
        c.AppendCallback(this, [self, particles] {
          if (!self) return;
          ManagerSounds::PlayEffect("fx_successhigh1");
          if (particles) particles->node()->SetParent(nullptr, true);
        });
        c.AppendInterval(1.0f);
        ReattachParticlesLater(c, particles, Ref<engine::Node>(node()));
      },
      size);
}

// Swaps the flown-in item for the place's own filled picture, which appears even when product is
// null.
void LetterPlace::RecieveDrag(ItemDrag* product) {
  if (product) product->node()->SetActive(false);
  if (_recievedSprite) _recievedSprite->node()->SetActive(true);
  if (_onDragRecievedParticles) _onDragRecievedParticles->Play();
}

// --- Minigame_Letters ----------------------------------------------------------------------------

void Minigame_Letters::Fields(engine::FieldVisitor& f) {
  MiniGameBase::Fields(f);
  f("_outlineSprites", _outlineSprites);
}

void Minigame_Letters::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);
  for (auto& p : _places)
    if (p) p->CallBack.Add([](const std::string&, ItemPlace*) { ChildHelper::Playing(); });
  KeepPairs();
}

void Minigame_Letters::KeepPairs() {
  // One letter per place and no letter twice: two outlines of the same letter would turn a right
  // drop on the other one into a wrong one.
  _letters.clear();
  // The first element of each elementID wins, so A, B, A gives A, B. One without a picture is
  // logged and left out.
  for (const auto& e : _poppedBalloons) {
    if (!e.sprite) {
      engine::LogError("Letters: the element '" + e.elementID + "' has no picture");
      continue;
    }
    const bool seen = std::any_of(_letters.begin(), _letters.end(),
                                  [&](const auto& l) { return l.elementID == e.elementID; });
    if (!seen) _letters.push_back(e);
  }

  std::vector<Ref<ItemPlace>> places;
  std::vector<Ref<ItemDrag>> items;
  for (auto& p : _places) {
    if (!p) continue;
    ItemDrag* match = nullptr;
    for (auto& d : _dragables)
      if (d && d->objectID == p->placeID &&
          std::find(items.begin(), items.end(), d) == items.end()) {
        match = d.Get();
        break;
      }
    if (!match) {
      engine::LogError("Letters: the place '" + p->placeID + "' has no letter to take");
      continue;
    }
    // Both lists grow together, so places[k] and items[k] form a pair, and cutting both to the
    // same length below cannot split one.
    places.push_back(p);
    items.push_back(Ref<ItemDrag>(match));
  }

  const size_t keep = std::min(places.size(), _letters.size());
  if (keep < places.size())
    engine::LogWarning("Letters: " + std::to_string(_letters.size()) + " distinct letters for " +
                       std::to_string(places.size()) + " places; playing with " +
                       std::to_string(keep));
  places.resize(keep);
  items.resize(keep);

  // Fewer pairs than authored: the kept ones move so the rows stay centred where they were.
  auto centre = [](const auto& list) {
    float sum = 0;
    int n = 0;
    for (auto& r : list)
      if (r) {
        sum += r->node()->LocalPosition().x;
        ++n;
      }
    return n ? sum / float(n) : 0.0f;
  };
  if (keep > 0) {
    // The shifts are worked out before _places and _dragables are replaced, as they need the full
    // authored rows. With places at x -3, 0 and 3 and the first two kept, the centres are 0 and
    // -1.5, so the kept ones move by 1.5 to -1.5 and 1.5.
    const float placesShift = centre(_places) - centre(places);
    const float itemsShift = centre(_dragables) - centre(items);
    for (auto& p : places)
      p->node()->SetLocalPosition(p->node()->LocalPosition() + Vec3{placesShift, 0, 0});
    for (auto& d : items)
      d->node()->SetLocalPosition(d->node()->LocalPosition() + Vec3{itemsShift, 0, 0});
  }
  _places = std::move(places);
  _dragables = std::move(items);
  // A score above the number of pairs could not be reached, and the round would not end.
  if (_scoreCount > int(keep)) _scoreCount = int(keep);
}

std::shared_ptr<engine::Sprite> Minigame_Letters::OutlineFor(const engine::Sprite* letter) const {
  if (!letter) return nullptr;
  // Compares the end of each authored path with the wanted name, "outline_A" for
  // "sprites/letters/A". A path without a slash is used whole, because npos + 1 is 0. The
  // character before the match must be a slash or the match must start the path, so
  // "art/big_outline_A" is not taken for it.
  const std::string& path = letter->path;
  const std::string name = "outline_" + path.substr(path.find_last_of('/') + 1);
  for (const auto& s : _outlineSprites) {
    if (!s || s->path.size() < name.size()) continue;
    const size_t at = s->path.size() - name.size();
    if (s->path.compare(at, name.size(), name) == 0 && (at == 0 || s->path[at - 1] == '/'))
      return s;
  }
  return nullptr;
}

void Minigame_Letters::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  if (_places.empty()) {
    // Nothing to match: end at once rather than leave the ride standing.
    engine::LogError("Letters: no letters to play with");
    _closing = true;
    Deactivate();
    return;
  }
  // Draws come from a copy, so _letters stays whole. Each draw removes its element, which keeps
  // two places from showing the same letter.
  Elements elements = _letters;
  for (auto& p : _places) {
    if (!p || elements.empty()) continue;
    const SavedConent::DataElement e = Utils::GetRandomElementAndRemove(elements);
    std::shared_ptr<engine::Sprite> outline = OutlineFor(e.sprite.get());
    if (!outline)
      engine::LogWarning("Letters: no outline picture for '" + e.elementID +
                         "'; its place shows the letter faint");
    if (auto* lp = dynamic_cast<LetterPlace*>(p.Get())) {
      lp->SetLetterSprite(e.sprite, outline);
      lp->SetNameSound(e.sound ? e.sound->Name() : std::string());
    }
    for (auto& d : _dragables)
      if (d && d->objectID == p->placeID) {
        if (auto* ld = dynamic_cast<LetterDragable*>(d.Get())) ld->SetLetterSprite(e.sprite);
        break;
      }
  }
  engine::StartSequence(this, Run());
}

engine::Task Minigame_Letters::Run() {
  co_await SpawnPlaces();
  co_await SpawnDrags();
}

engine::Task Minigame_Letters::SpawnPlaces() {
  // Works on a copy, so a change to _places during the waits cannot upset the loop. Three places
  // start at 0, 0.25 and 0.5 s, and the items follow at 1.25 s.
  const std::vector<Ref<ItemPlace>> places = _places;
  for (size_t k = 0; k < places.size(); ++k) {
    if (k) co_await engine::Wait(0.25f);
    if (places[k]) places[k]->Spawn(places[k]->node()->Position(), nullptr);
  }
  co_await engine::Wait(0.25f);
  co_await engine::Wait(0.5f);
}

engine::Task Minigame_Letters::SpawnDrags() {
  const std::vector<Ref<ItemDrag>> items = _dragables;
  // The spots are collected before the first item moves, then shuffled, so the items trade spots
  // and none is handed out twice.
  std::vector<Vec3> spots;
  for (auto& d : items)
    if (d) spots.push_back(d->node()->LocalPosition());
  Utils::Shuffle(spots);
  for (size_t k = 0; k < items.size() && k < spots.size(); ++k) {
    if (k) co_await engine::Wait(0.2f);
    if (!items[k]) continue;
    items[k]->node()->SetLocalPosition(spots[k]);
    items[k]->Spawn();
  }
  co_await engine::Wait(0.2f);
  AddCallbackToHelper();
  PlayIntroduction();
}

void Minigame_Letters::Deactivate() { StartStandardClosing(); }

}  // namespace popride
