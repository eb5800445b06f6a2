// The material of scrolling strips: its shader draws each of its sprites as a horizontally
// repeating texture that slides left with the material's "_AnimationTime". Per renderer, the
// property "_MinMax" = (u0, u1, speed, 0) says which u range of the texture repeats and how many
// u the picture slides per unit of "_AnimationTime"; the picture slides by
//   _AnimationTime * speed / (u1 - u0)   of its width, wrapping seamlessly.
// A renderer without "_MinMax" (or with u1 <= u0) does not slide.
//
// The shader is the sprite renderer's scroll offset: the material writes it into every renderer
// it draws whenever one of its values changes. "_AnimationTime" belongs to the material, so every
// renderer sharing one material slides by the value written last; "_MinMax" is per renderer.
// Loaded as a data asset (a JSON object, "{}" will do), so every scene that names the same path
// shares one material.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

// The id of a named shader property: the same name always gives the same id.
int ShaderPropertyID(std::string_view name);

// Per-renderer values, copied into the material's record of that renderer when set.
class MaterialPropertyBlock {
 public:
  void SetVector(int id, Vec4 v);
  // False (out unchanged) when the block has no such value.
  bool TryGetVector(int id, Vec4& out) const;
  void Clear() { _vectors.clear(); }

 private:
  std::vector<std::pair<int, Vec4>> _vectors;
};

class TileMaterial {
 public:
  void Fields(engine::FieldVisitor& f) {}

  void SetFloat(int id, float value);
  float GetFloat(int id) const;

  // Makes this material the renderer's shared material: from now on it draws its scrolling.
  void Attach(engine::SpriteRenderer* renderer);
  bool IsAttached(const engine::SpriteRenderer* renderer) const;
  // The renderer's own values (replacing the ones it had). Attaches it if needed.
  void SetPropertyBlock(engine::SpriteRenderer* renderer, const MaterialPropertyBlock& block);
  // False when the renderer is not drawn by this material.
  bool GetPropertyBlock(const engine::SpriteRenderer* renderer, MaterialPropertyBlock& out) const;

 private:
  struct Target {
    engine::Ref<engine::SpriteRenderer> renderer;
    MaterialPropertyBlock block;
  };
  Target* Find(const engine::SpriteRenderer* renderer);
  const Target* Find(const engine::SpriteRenderer* renderer) const;
  // The shader: the renderer's scroll offset from the material's time and its "_MinMax".
  void Draw(Target& t) const;
  void DrawAll();

  std::vector<std::pair<int, float>> _floats;
  std::vector<Target> _targets;
};

}  // namespace popride
