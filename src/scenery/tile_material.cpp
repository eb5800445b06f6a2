/*
 * Computes the horizontal scroll offset of the sprites attached to a material. Named values are
 * stored by integer id; SetFloat on the time id redraws all targets, while Attach and
 * SetPropertyBlock redraw just the one concerned. Draw combines the shared time with the target's
 * own "_MinMax" vector and writes the resulting fraction to the renderer.
 */
#include "scenery/tile_material.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/registry.h"
#include "platform/core/resources.h"

ENGINE_REGISTER_RECORD(popride::TileMaterial);

namespace popride {

int ShaderPropertyID(std::string_view name) {
  // A process-wide table of names, like the component registry: it holds no per-app state.
  static std::vector<std::string> names;
  // An id is the name's index in the table, so entries must not be removed or reordered: that
  // would change the meaning of ids already handed out.
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return int(it - names.begin());
  names.emplace_back(name);
  return int(names.size() - 1);
}

namespace {
// Set during static initialisation, which works because the name table is a function-local static,
// created on the first call.
const int kAnimationTime = ShaderPropertyID("_AnimationTime");
const int kMinMax = ShaderPropertyID("_MinMax");
}  // namespace

void MaterialPropertyBlock::SetVector(int id, Vec4 v) {
  for (auto& [key, value] : _vectors)
    if (key == id) {
      value = v;
      return;
    }
  _vectors.emplace_back(id, v);
}

bool MaterialPropertyBlock::TryGetVector(int id, Vec4& out) const {
  for (const auto& [key, value] : _vectors)
    if (key == id) {
      out = value;
      return true;
    }
  return false;
}

void TileMaterial::SetFloat(int id, float value) {
  bool found = false;
  for (auto& [key, v] : _floats)
    if (key == id) {
      v = value;
      found = true;
    }
  if (!found) _floats.emplace_back(id, value);
  if (id == kAnimationTime) DrawAll();
}

float TileMaterial::GetFloat(int id) const {
  for (const auto& [key, v] : _floats)
    if (key == id) return v;
  return 0;
}

TileMaterial::Target* TileMaterial::Find(const engine::SpriteRenderer* renderer) {
  for (Target& t : _targets)
    if (t.renderer.Get() == renderer) return &t;
  return nullptr;
}

const TileMaterial::Target* TileMaterial::Find(const engine::SpriteRenderer* renderer) const {
  return const_cast<TileMaterial*>(this)->Find(renderer);
}

void TileMaterial::Attach(engine::SpriteRenderer* renderer) {
  if (!renderer || Find(renderer)) return;
  // Renderers of unloaded landscapes are gone: their places are reused.
  std::erase_if(_targets, [](const Target& t) { return !t.renderer; });
  _targets.push_back({renderer, {}});
  Draw(_targets.back());
}

bool TileMaterial::IsAttached(const engine::SpriteRenderer* renderer) const {
  return renderer && Find(renderer);
}

void TileMaterial::SetPropertyBlock(engine::SpriteRenderer* renderer,
                                    const MaterialPropertyBlock& block) {
  if (!renderer) return;
  Attach(renderer);
  // Not null here: Attach has either found the renderer or just added it. The lookup has to follow
  // Attach, which may move the targets in memory.
  Target* t = Find(renderer);
  t->block = block;
  Draw(*t);
}

bool TileMaterial::GetPropertyBlock(const engine::SpriteRenderer* renderer,
                                    MaterialPropertyBlock& out) const {
  const Target* t = Find(renderer);
  if (!t) return false;
  out = t->block;
  return true;
}

void TileMaterial::Draw(Target& t) const {
  engine::SpriteRenderer* r = t.renderer.Get();
  if (!r) return;
  Vec4 mm;
  float offset = 0;
  if (t.block.TryGetVector(kMinMax, mm) && mm.y > mm.x) {
    // In double: a long ride's accumulated time must not lose the fraction.
    double slide = double(GetFloat(kAnimationTime)) * mm.z / (mm.y - mm.x);
    // Keeps only the fraction: time 10, speed 0.25 and a u range of 0 to 1 give 2.5, stored as
    // 0.5; a negative slide of -0.25 becomes 0.75.
    slide -= std::floor(slide);
    // An infinite or NaN slide leaves the offset at 0.
    if (std::isfinite(slide)) offset = float(slide);
  }
  r->SetScrollOffset(offset);
}

void TileMaterial::DrawAll() {
  for (Target& t : _targets) Draw(t);
}

}  // namespace popride
