#include "scenery/scrolling_layer.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/render.h"

ENGINE_REGISTER_COMPONENT(popride::ScrollingParallaxLayer);

namespace popride {

namespace {
// One block reused for every scrolling layer: the material copies what it is given.
MaterialPropertyBlock& SharedBlock() {
  static MaterialPropertyBlock block;
  return block;
}
}  // namespace

ScrollingParallaxLayer::ScrollingParallaxLayer() : _timeID(ShaderPropertyID("_AnimationTime")) {}

void ScrollingParallaxLayer::Fields(engine::FieldVisitor& f) {
  ParallaxLayer::Fields(f);
  f("tileParalex", tileParalex);
}

void ScrollingParallaxLayer::Init() {
  if (!tileParalex) engine::LogError("ScrollingParallaxLayer " + node()->Name() + ": no material");
  if (tileParalex) tileParalex->SetFloat(_timeID, 0);
  _renderer = GetComponent<engine::SpriteRenderer>();
  engine::SpriteRenderer* r = _renderer.Get();
  if (r && tileParalex) tileParalex->Attach(r);

  const engine::Sprite* s = r ? r->GetSprite().get() : nullptr;
  float u0 = 0, u1 = 0, w = 0;
  if (s && s->pixelRect.w > 0 && s->textureWidth > 0) {
    // The quad's u coordinates are its left and right edges in the texture.
    u0 = engine::SpriteTexCoord(*s, 0, 0).x;
    u1 = engine::SpriteTexCoord(*s, 1, 0).x;
    if (u1 < u0) std::swap(u0, u1);
    // The sprite's own bounds (around its pivot), not the renderer's placement in the world.
    w = (1 - s->pivot.x) * s->SizeUnits().x * node()->LocalScale().x;
  }
  // Without two distinct u columns or a width the speed would divide by zero.
  if (!s || !(u1 > u0) || !(w > 0) || !std::isfinite(w)) {
    engine::LogError("Make Sure Sprite Has Full Rect");
    return;
  }
  MaterialPropertyBlock& block = SharedBlock();
  block.Clear();
  block.SetVector(ShaderPropertyID("_MinMax"),
                  {u0, u1, (u1 - u0) / (2 * w) * _parallaxEffectMultiplier, 0});
  if (tileParalex) tileParalex->SetPropertyBlock(r, block);
}

void ScrollingParallaxLayer::UpdateFrame(float moveSpeed) {
  _counter += _parallaxEffectMultiplier * moveSpeed;
  if (tileParalex) tileParalex->SetFloat(_timeID, _counter);
}

}  // namespace popride
