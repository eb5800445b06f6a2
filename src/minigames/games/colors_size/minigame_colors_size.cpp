/*
 * Plays turns in which two coloured balloons carrying the same picture are sorted into two boxes
 * of matching colours. Init turns the popped elements into one colour pair per distinct colour,
 * and SpawnStuff uses up one pair per turn, boxes first and balloons second. GetDeactivationTerm
 * drives the loop: after every second match it starts NextTurn, which hides, resets and respawns
 * the same four objects with the next pair. Because the objects are reused, whatever Take, Hide or
 * a tween changes on them has to be undone in their ResetState. A game without enough colours or
 * objects is marked skipped and finishes by itself.
 */
#include "minigames/games/colors_size/minigame_colors_size.h"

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

namespace popride {

using engine::Ref;
using engine::Vec3;
using WumoLibs::ItemParticleSystem;
using WumoLibs::ManagerSounds;
using WumoLibs::Utils;

ENGINE_REGISTER_COMPONENT(popride::Minigame_ColorsSize);
ENGINE_REGISTER_COMPONENT(popride::ColorsSize_Drag);
ENGINE_REGISTER_COMPONENT(popride::ColorsSize_Place);

// --- ColorsSize_Drag -----------------------------------------------------------------------------

void ColorsSize_Drag::Fields(engine::FieldVisitor& f) {
  ItemDrag::Fields(f);
  f("_icon", _icon);
  f("_bodyRend", _bodyRend);
  f("_iconDisc", _iconDisc);
  f("_iconFit", _iconFit);
}

void ColorsSize_Drag::Init() {
  ItemDrag::Init();
  // The state ResetState goes back to. The position is only a first value: Spawn records it again,
  // because SpawnDrags moves the balloon to a shuffled spot.
  _startScale = node()->LocalScale();
  _startRot = node()->Rotation();
  _startParent = node()->Parent();
  _startPos = node()->Position();
}

void ColorsSize_Drag::Spawn() {
  GrowIn([this] { _startPos = node()->Position(); });
}

void ColorsSize_Drag::OnPlaceEnter() { SinkIntoPlace(); }

// Undoes what a turn did to the balloon. Tweens are killed first, or they would go on writing over
// the restored values. The parent comes before position and scale, since Take leaves the balloon
// inside a box and a local scale only means the same thing under the original parent. Take also
// switched the collider off, so it has to come back on here.
void ColorsSize_Drag::ResetState() {
  engine::tw::Kill(node());
  StopFloating();
  if (_startParent) node()->SetParent(_startParent.Get(), true);
  node()->SetActive(false);
  node()->SetPosition(_startPos);
  node()->SetLocalScale(_startScale);
  node()->SetRotation(_startRot);
  if (colliderProduct) colliderProduct->SetEnabled(true);
  for (auto& r : _renderers)
    if (r) r->SetMaskInteraction(engine::MaskInteraction::None);
  state = Idle;
}

void ColorsSize_Drag::SetColorAndIcon(std::shared_ptr<engine::Sprite> icon, engine::Color color) {
  if (_bodyRend) _bodyRend->SetColor(color);
  _iconSprite = icon;
  // Without a picture both the icon and the disc behind it are switched off, leaving a plain
  // coloured balloon. This matters on reuse, when the previous turn's picture would otherwise
  // stay.
  const bool shown = icon != nullptr;
  if (engine::SpriteRenderer* r = _icon.Get()) {
    r->SetSprite(icon);
    r->SetEnabled(shown);
    if (shown) FitToSquare(r, icon, _iconFit, node());
  }
  if (_iconDisc) _iconDisc->SetEnabled(shown);
  // Runs last so that the stored defaults include this turn's body colour.
  SetRendererDefaultColors();
}

engine::Color ColorsSize_Drag::BodyColor() const {
  return _bodyRend ? _bodyRend->GetColor() : engine::Color::White();
}

// The disc is optional: a balloon without one still counts as showing its icon, but one whose disc
// is switched off does not.
bool ColorsSize_Drag::IconShown() const {
  return _icon && _icon->Enabled() && _icon->GetSprite() && (!_iconDisc || _iconDisc->Enabled());
}

// --- ColorsSize_Place ----------------------------------------------------------------------------

void ColorsSize_Place::Fields(engine::FieldVisitor& f) {
  ItemPlace::Fields(f);
  f("_shadow", _shadow);
  f("_renderers", _renderers);
  f("_glossRenderers", _glossRenderers);
}

void ColorsSize_Place::Init() {
  ItemPlace::Init();
  if (_shadow) _shadow->SetActive(false);
  _startRot = node()->Rotation();
  _startParent = node()->Parent();
  _startPos = node()->Position();
  _authoredScale = node()->LocalScale();
  // The body and both particle systems are moved on their own during a turn, so their local places
  // are kept apart from the box's transform.
  if (_visualBody) _bodyStartPos = _visualBody->LocalPosition();
  if (_hideParticles) {
    _hideParticlesParent = _hideParticles->node()->Parent();
    _hideParticlesLocal = _hideParticles->node()->LocalPosition();
  }
  if (_takeParticles) {
    _takeParticlesParent = _takeParticles->node()->Parent();
    _takeParticlesLocal = _takeParticles->node()->LocalPosition();
  }
}

// Gloss renderers are left out and keep their own colour; SetRenderersEnabled switches them
// together with the rest.
void ColorsSize_Place::SetColor(engine::Color color) {
  _color = color;
  for (auto& r : _renderers)
    if (r) r->SetColor(color);
}

void ColorsSize_Place::SetRenderersEnabled(bool enabled) {
  for (auto& r : _renderers)
    if (r) r->SetEnabled(enabled);
  for (auto& r : _glossRenderers)
    if (r) r->SetEnabled(enabled);
}

// Missing entries count as enabled, so an empty list gives true. Gloss is not looked at.
bool ColorsSize_Place::RenderersEnabled() const {
  return std::all_of(_renderers.begin(), _renderers.end(),
                     [](const auto& r) { return !r || r->Enabled(); });
}

void ColorsSize_Place::Spawn(Vec3 pos, std::function<void()> onComplete) {
  engine::Node* shadow = _shadow.Get();
  if (shadow) {
    // Only x follows the landing spot; the shadow keeps its own height and depth.
    shadow->SetPosition({pos.x, shadow->Position().y, shadow->Position().z});
    // Off the box, so it stays on the ground while the box falls onto it.
    DetachShadow(shadow);
  }
  node()->SetLocalScale(_authoredScale);
  DropIn(pos, 15, false, shadow, 0.65f, [this, onComplete] {
    // On landing the box is squashed to 87% of its authored height, so a height of 1 dips to 0.87.
    // Only after that is the spawn reported finished, the shadow put back on the box and the
    // resting position recorded; recorded any earlier, it would be a point in mid-fall.
    Squash(_authoredScale.y * 0.87f, [this, onComplete] {
      FinishSpawn(onComplete);
      ReattachShadow(_shadow.Get());
      _startPos = node()->Position();
    });
  });
}

// Does not record the resting position as Spawn does; SpawnBoxes sets it for airborne levels.
void ColorsSize_Place::SpawnAir(Vec3 pos, std::function<void()> onComplete) {
  HideShadowInAir(_shadow.Get());
  node()->SetPosition(pos);
  GrowIn(_authoredScale, true, std::move(onComplete));
}

void ColorsSize_Place::Take(ItemDrag* product) {
  if (!product) return;
  if (_visualBody) Utils::StopFloatingInAir(_visualBody.Get(), _visualBody->LocalPosition());
  ChildHelper::Playing();
  product->SetState(ItemDrag::Idle);
  // Both colliders go off at once: the filled box cannot take a second balloon, and the balloon
  // cannot be picked up again during its jump. The two ResetState calls and the spawning bring
  // them back into play for the next turn.
  if (colliderBox) colliderBox->SetEnabled(false);
  if (product->Collider()) product->Collider()->SetEnabled(false);
  // The release's scale-back would fight the shrink below (and reads in the old parent's units).
  engine::tw::Kill(product->node());
  product->node()->SetParent(node(), true);
  ManagerSounds::PlayEffect(Utils::GetRandomElement(_takeSfxes));

  Ref<ItemDrag> item(product);
  // Read after the reparenting, so the 0.75 applies to the balloon's scale as measured inside the
  // box, which is the space the jump's target scale is used in.
  const Vec3 shrunk = product->node()->LocalScale() * 0.75f;
  JumpToTakePoint(
      product,
      [this, item] {
        if (!item) return;
        if (_takeParticles) _takeParticles->Play();
        item->node()->SetParent(node(), true);
        CallBack.Invoke("", this);

        // A tween sequence, not one of the box: the particles must come back (or go) even when the
        // box is switched off or destroyed meanwhile.
        Ref<ItemParticleSystem> particles(_takeParticles);
        // Copied before the sequence starts, since SpawnBoxes gives the box another colour's voice
        // on the next turn.
        const std::string colourName = _takeSfx;
        auto& c = CelebrateTake([colourName] { ManagerSounds::PlayEffect(colourName); }, 1.5f);
        ReattachParticlesLater(c, particles, Ref<engine::Node>(node()));
      },
      shrunk);
}

void ColorsSize_Place::Hide() {
  state = 0;
  ManagerSounds::PlayEffect(_hideSfx);
  Ref<ItemParticleSystem> particles(_hideParticles);
  if (particles) {
    // Off the box before playing, so that switching the box off at 1.5 s does not cut the burst
    // short.
    particles->node()->SetParent(nullptr, true);
    particles->Play();
  }
  // The box vanishes by its renderers while its node stays active until FinishHide. _hiding marks
  // that in-between time for ResetState.
  SetRenderersEnabled(false);
  if (_shadow) _shadow->SetActive(false);
  _hiding = true;
  auto& s = engine::tw::Sequence();
  s.AppendInterval(1.5f);
  s.AppendCallback(this, [this] { FinishHide(); });
  ReattachParticlesLater(s, particles, Ref<engine::Node>(node()));
  // Targets the box, so ResetState's kill ends it (and brings the particles back at once).
  s.SetTarget(node());
}

// The node goes inactive first, so turning the shadow and renderers back on shows nothing yet but
// leaves the box ready to be drawn at its next spawn.
void ColorsSize_Place::FinishHide() {
  _hiding = false;
  node()->SetActive(false);
  if (_shadow) _shadow->SetActive(true);
  SetRenderersEnabled(true);
}

void ColorsSize_Place::ResetState() {
  // Also ends a running hide sequence together with its pending FinishHide. NextTurn waits the
  // same 1.5 s as that sequence, so either may come first; the _hiding test below covers the case
  // where this one does.
  engine::tw::Kill(node());
  if (_visualBody) {
    engine::tw::Kill(_visualBody.Get());
    Utils::StopFloatingInAir(_visualBody.Get(), _bodyStartPos);
  }
  // A hide that has not ended yet would leave the box undrawn for the next turn.
  if (_hiding) FinishHide();
  ReattachShadow(_shadow.Get());
  if (_startParent) node()->SetParent(_startParent.Get(), true);
  node()->SetActive(false);
  node()->SetPosition(_startPos);
  node()->SetLocalScale(_authoredScale);
  if (_visualBody) _visualBody->SetLocalScale(_startScale);
  node()->SetRotation(_startRot);
  _touching = false;
  // Setting the stored local position outright, whatever distance the particles travelled, keeps
  // small offsets from adding up over the turns. A system that had no parent at Init is left where
  // it is.
  auto back = [](ItemParticleSystem* ps, engine::Node* parent, Vec3 local) {
    if (!ps || !parent) return;
    ps->node()->SetParent(parent, true);
    ps->node()->SetLocalPosition(local);
  };
  back(_hideParticles.Get(), _hideParticlesParent.Get(), _hideParticlesLocal);
  back(_takeParticles.Get(), _takeParticlesParent.Get(), _takeParticlesLocal);
}

// Points at the middle of the collider, the area a balloon has to reach, and falls back to the
// base's point when there is none.
engine::Vec2 ColorsSize_Place::HelpPoint() const {
  if (colliderBox) {
    const Vec3 c = colliderBox->GetBounds().center;
    return {c.x, c.y};
  }
  return ItemPlace::HelpPoint();
}

void ColorsSize_Place::OnDestroy() {
  // A box destroyed while falling would leave its ground shadow behind in the scene.
  DestroyDetachedShadow(_shadow.Get());
  ItemPlace::OnDestroy();
}

// --- Minigame_ColorsSize -------------------------------------------------------------------------

ColorsSize_Place* Minigame_ColorsSize::PlaceAt(size_t k) const {
  return k < _places.size() ? dynamic_cast<ColorsSize_Place*>(_places[k].Get()) : nullptr;
}

ColorsSize_Drag* Minigame_ColorsSize::DragAt(size_t k) const {
  return k < _dragables.size() ? dynamic_cast<ColorsSize_Drag*>(_dragables[k].Get()) : nullptr;
}

void Minigame_ColorsSize::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);
  for (auto& p : _places)
    if (p) p->CallBack.Add([](const std::string&, ItemPlace*) { ChildHelper::Playing(); });
  SetData();
  Utils::Shuffle(_balloonsData);

  // Turns use indices 0 and 1 on both sides, and the spawn steps take positions[0] and
  // positions[1] unchecked, so a template without them must not get that far.
  if (!PlaceAt(0) || !PlaceAt(1) || !DragAt(0) || !DragAt(1)) {
    engine::LogError(minigameID + ": the template needs two boxes and two balloons; skipped");
    _skipped = true;
    return;
  }
  // SetData leaves the list empty when there are fewer than two distinct colours.
  if (_balloonsData.empty()) {
    _skipped = true;
    return;
  }
  // Every turn needs a pair of its own.
  const int most = 2 * int(_balloonsData.size());
  // Each pair gives two drops. Three pairs allow six, so a count of 8 is cut to 6 and the game
  // lasts 3 turns.
  if (_scoreCount > most) {
    engine::LogWarning(minigameID + ": " + std::to_string(_scoreCount) + " drops asked but " +
                       std::to_string(_balloonsData.size()) + " pairs; playing " +
                       std::to_string(most / 2) + " turns");
    _scoreCount = most;
  }
}

void Minigame_ColorsSize::SetData() {
  _balloonsData.clear();
  _nextBalloonDataIndex = 0;

  std::vector<std::shared_ptr<engine::Sprite>> pictures;
  std::vector<engine::Color> colours;
  std::vector<std::string> voices;  // voices[k] says colours[k]
  for (const auto& e : _poppedBalloons) {
    // Pictures are collected before the duplicate test, so there are at least as many as distinct
    // colours and one can be drawn for each pair without running out.
    pictures.push_back(e.sprite_little);
    const engine::Color c = GetFromColorType(e.colorSprite);
    if (std::find(colours.begin(), colours.end(), c) != colours.end()) continue;
    colours.push_back(c);
    voices.push_back(e.sound ? e.sound->Name() : std::string());
  }
  if (colours.size() < 2) {
    engine::LogError(minigameID + ": " + std::to_string(colours.size()) +
                     " distinct colours among " + std::to_string(_poppedBalloons.size()) +
                     " popped elements, at least 2 needed; skipped");
    return;
  }
  if (colours.size() < _poppedBalloons.size())
    engine::LogInfo(minigameID + ": " + std::to_string(_poppedBalloons.size()) +
                    " popped elements repeat colours; " + std::to_string(colours.size()) +
                    " pairs");

  // The loop below empties `colours`, so the full list is kept to look voices up by index.
  const std::vector<engine::Color> all = colours;
  auto voiceOf = [&](engine::Color c) {
    const auto it = std::find(all.begin(), all.end(), c);
    return it == all.end() ? std::string() : voices[size_t(it - all.begin())];
  };
  const size_t n = all.size();
  _balloonsData.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    engine::Color c1, c2;
    if (colours.size() > 1) {
      // The first colour is removed and the second only borrowed, so each colour is the first of
      // exactly one pair and never meets itself. With A, B and C the pairs may come out as A-B,
      // then B-C, and C is left for the branch below.
      c1 = Utils::GetRandomElementAndRemove(colours);
      c2 = Utils::GetRandomElement(colours);
    } else {
      c1 = colours.front();
      colours.clear();
      // The last pair borrows its second colour from the pairs before the one just built; with
      // only one pair before it, from that one.
      const size_t count = i >= 2 ? i - 1 : i;
      const std::vector<Pair> earlier(_balloonsData.begin(),
                                      _balloonsData.begin() + std::ptrdiff_t(count));
      c2 = GetOddColor(earlier, c1);
    }
    auto icon = Utils::GetRandomElementAndRemove(pictures);
    _balloonsData.emplace_back(c1, c2, std::move(icon), voiceOf(c1), voiceOf(c2));
  }
}

// Each pair offers at most one candidate: its first colour, or its second when the first is the
// one to avoid. Avoiding C among A-B and C-D leaves A and D. Pairs made of two different colours
// always offer one, so the fallback needs an empty list or a pair holding only the avoided colour.
engine::Color Minigame_ColorsSize::GetOddColor(const std::vector<Pair>& datas,
                                               engine::Color colorToAvoid) {
  std::vector<engine::Color> candidates;
  for (const Pair& p : datas) {
    if (p.Color1() != colorToAvoid)
      candidates.push_back(p.Color1());
    else if (p.Color2() != colorToAvoid)
      candidates.push_back(p.Color2());
  }
  if (candidates.empty()) {
    engine::LogError("ColorsSize: no other colour to pair with among " +
                     std::to_string(datas.size()) + " pairs");
    return colorToAvoid;
  }
  return Utils::GetRandomElement(candidates);
}

void Minigame_ColorsSize::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  if (_skipped) {
    _closing = true;
    engine::StartSequence(this, FinishSkipped());
    return;
  }
  Ref<Minigame_ColorsSize> self(this);
  // Only the first turn passes a callback: the helper and the introduction are set up once, while
  // NextTurn passes nullptr.
  engine::StartSequence(this, SpawnStuff([self] {
                          if (!self) return;
                          self->AddCallbackToHelper();
                          self->PlayIntroduction();
                        }));
}

engine::Task Minigame_ColorsSize::FinishSkipped() {
  // The ride sets the finish callback right after Activate: finish on the next frame.
  co_await engine::NextFrame();
  // Everything needed later is copied out before RemoveGame, so the steps after it no longer read
  // the game's own members. The node is destroyed last, after the event and the finish callback.
  Ref<engine::Node> gameNode(node());
  const std::string id = minigameID;
  const auto finish = callback_finish;
  RemoveGame();
  engine::EmitEvent("minigame_finished", {{"minigame", id}, {"skipped", true}});
  if (finish) finish();
  if (gameNode) engine::Destroy(gameNode.Get());
}

engine::Task Minigame_ColorsSize::SpawnStuff(std::function<void()> onComplete) {
  if (_nextBalloonDataIndex >= int(_balloonsData.size())) {
    engine::LogError(minigameID + ": no pair left for turn " +
                     std::to_string(_nextBalloonDataIndex + 1));
    co_return;
  }
  co_await SpawnBoxes();
  co_await SpawnDrags();
  if (onComplete) onComplete();
  // Moves on only after both spawn steps, because each of them reads the pair at this index.
  // Raised between them, the balloons would get the colours of the following turn.
  ++_nextBalloonDataIndex;
}

engine::Task Minigame_ColorsSize::SpawnBoxes() {
  // A copy held across the waits. From the second turn on, the positions gathered below are the
  // ones ResetState restored, so the same spots are shuffled again.
  const Pair pair = _balloonsData[size_t(_nextBalloonDataIndex)];
  std::vector<Vec3> positions;
  for (auto& p : _places)
    if (p) positions.push_back(p->node()->Position());
  Utils::Shuffle(positions);

  Ref<ColorsSize_Place> first(PlaceAt(0)), second(PlaceAt(1));
  auto spawn = [this](ColorsSize_Place* place, Vec3 at, engine::Color color,
                      const std::string& sfx) {
    const Vec3 pos{at.x, at.y, 0};
    if (_levelIsAirborne)
      place->SpawnAir(pos, nullptr);
    else
      place->Spawn(pos, nullptr);
    place->SetColor(color);
    place->SetTakeSfx(sfx);
  };
  if (first) spawn(first.Get(), positions[0], pair.Color1(), pair.TakeSfx1());
  // The boxes arrive one second apart, and the wait at the end lets the second one settle before
  // any balloon shows up: 2.5 s in all.
  co_await engine::Wait(1.0f);
  if (second) spawn(second.Get(), positions[1], pair.Color2(), pair.TakeSfx2());
  if (_levelIsAirborne) {
    if (first) first->SetStartPos(first->node()->Position());
    if (second) second->SetStartPos(second->node()->Position());
  }
  co_await engine::Wait(1.5f);
}

engine::Task Minigame_ColorsSize::SpawnDrags() {
  const Pair pair = _balloonsData[size_t(_nextBalloonDataIndex)];
  std::vector<Vec3> positions;
  for (auto& d : _dragables)
    if (d) positions.push_back(d->node()->Position());
  Utils::Shuffle(positions);

  Ref<ColorsSize_Drag> first(DragAt(0)), second(DragAt(1));
  // Both balloons get the same picture, so colour is the only thing that tells them apart. The
  // captured pair is a local of this coroutine and stays alive across the wait.
  auto spawn = [&pair](ColorsSize_Drag* item, Vec3 at, engine::Color color) {
    item->node()->SetPosition({at.x, at.y, 0});
    item->SetColorAndIcon(pair.Icon(), color);
    item->Spawn();
  };
  if (first) spawn(first.Get(), positions[0], pair.Color1());
  co_await engine::Wait(0.3f);
  if (second) spawn(second.Get(), positions[1], pair.Color2());
}

// More than a query: each call at an even score below the target starts a turn, so it must run
// once per match and not before the first one. With a target of 6, matches 2 and 4 start new turns
// and match 6 returns true.
bool Minigame_ColorsSize::GetDeactivationTerm() {
  if (_scoreReached >= _scoreCount) return true;
  // Both boxes of the turn are filled: the next pair comes.
  if (_scoreReached % 2 == 0) engine::StartSequence(this, NextTurn());
  return false;
}

// The first wait leaves time for the last match's celebration, the second is as long as the boxes'
// hide. Resetting comes before SpawnStuff because spawning reads the restored positions; the
// end-of-frame pause separates switching the objects off from bringing them back.
engine::Task Minigame_ColorsSize::NextTurn() {
  co_await engine::Wait(1.6f);
  co_await engine::EndOfFrame();
  HideStuff();
  co_await engine::Wait(1.5f);
  ResetStuffState();
  co_await engine::EndOfFrame();
  co_await SpawnStuff(nullptr);
}

void Minigame_ColorsSize::HideStuff() {
  for (auto& p : _places)
    if (p) p->Hide();
  for (auto& d : _dragables)
    if (d) d->Hide();
}

void Minigame_ColorsSize::ResetStuffState() {
  // Within an index the balloon goes first, so it has left its box before that box is moved and
  // rescaled.
  for (size_t k = 0; k < _dragables.size(); ++k) {
    if (auto* d = DragAt(k)) d->ResetState();
    if (auto* p = PlaceAt(k)) p->ResetState();
  }
}

void Minigame_ColorsSize::Deactivate() { StartStandardClosing(); }

}  // namespace popride
