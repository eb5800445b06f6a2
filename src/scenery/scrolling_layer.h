// A strip (ground, water, far hills) that scrolls its own sprite's texture instead of moving
// elements: the picture repeats seamlessly, so a strip never shows a gap.
//
// The speed goes through the strip's material (tile_material.h): the layer adds
// multiplier x distance to its counter and writes it as the material's "_AnimationTime", and sets
// its renderer's "_MinMax" speed to (u1 - u0) / (2 w) x multiplier, w being half the sprite's
// width times the node's x scale. Strips that share one material all slide by the counter of the
// one updated last, each times its own multiplier: with the ground (multiplier 1) last, every
// strip moves at its multiplier x the ride's distance.
#pragma once

#include <memory>

#include "platform/core/object.h"
#include "platform/core/sprite_renderer.h"
#include "scenery/parallax_layer.h"
#include "scenery/tile_material.h"

namespace popride {

class ScrollingParallaxLayer : public ParallaxLayer {
 public:
  ScrollingParallaxLayer();
  void Fields(engine::FieldVisitor& f) override;

  // Resets the material's time, makes it the renderer's material and sets the renderer's
  // "_MinMax". A sprite whose texture range or width cannot give a speed (no sprite, one u
  // column, zero width) logs "Make Sure Sprite Has Full Rect" and gets no "_MinMax".
  void Init() override;
  void UpdateFrame(float moveSpeed) override;

  float Counter() const { return _counter; }
  const std::shared_ptr<TileMaterial>& Material() const { return tileParalex; }

 private:
  std::shared_ptr<TileMaterial> tileParalex;
  float _counter = 0;
  engine::Ref<engine::SpriteRenderer> _renderer;
  int _timeID;
};

}  // namespace popride
