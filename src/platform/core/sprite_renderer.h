// SpriteRenderer draws a sprite at its node; SpriteMask cuts the sprites that ask for it.
//
// Authored fields of SpriteRenderer:
//   "sprite"          resource path of the picture ("sprites/balloons/simple_body")
//   "color"           tint, [r,g,b,a] or "#rrggbb(aa)"
//   "flipX", "flipY"  mirror about the pivot
//   "drawMode"        "Simple" (the sprite at its own size) or "Tiled" (the sprite repeats over
//                     "size"; tiles start at the area's bottom-left corner and the last row and
//                     column are cut short through their uvs)
//   "size"            world units of the tiled area (unused when Simple)
//   "scrollOffset"    horizontal texture offset 0..1 (wraps): the picture slides left by that
//                     fraction of a tile and re-enters from the right, seamlessly
//   "sortingLayer"    layer name from Data/SortingLayers.json (or its index); default "Default"
//   "sortingOrder"    order inside the layer; higher draws later
//   "maskInteraction" "None", "VisibleInsideMask" or "VisibleOutsideMask"
//
// Authored fields of SpriteMask: "sprite" (its axis-aligned world bounds are the mask), and an
// optional sorting range: "isCustomRangeActive", "frontSortingLayer", "frontSortingOrder",
// "backSortingLayer", "backSortingOrder" (it then masks only renderers whose sorting value is
// above back and at most front). Without the range a mask affects every renderer that asks.
#pragma once

#include <memory>

#include "platform/core/animation.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/render.h"
#include "platform/core/render_types.h"

namespace engine {

enum class SpriteDrawMode { Simple, Tiled };

template <>
struct EnumNames<SpriteDrawMode> {
  static constexpr const char* const kNames[] = {"Simple", "Tiled", nullptr};
  static constexpr const char* const* names = kNames;
};
template <>
struct EnumNames<MaskInteraction> {
  static constexpr const char* const kNames[] = {"None", "VisibleInsideMask", "VisibleOutsideMask",
                                                 nullptr};
  static constexpr const char* const* names = kNames;
};

// Visits a sorting-layer field, authored by name (or index) from the current layer table.
void VisitSortingLayer(FieldVisitor& f, const char* name, int& layer);

class SpriteRenderer : public Component,
                       public IWorldDrawable,
                       public IColorable,
                       public ISpriteHolder {
 public:
  SpriteRenderer();
  void Fields(FieldVisitor& f) override;

  const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> sprite) override { _sprite = std::move(sprite); }

  Color GetColor() const override { return _color; }
  void SetColor(Color c) override { _color = c; }

  bool FlipX() const { return _flipX; }
  bool FlipY() const { return _flipY; }
  void SetFlipX(bool f) { _flipX = f; }
  void SetFlipY(bool f) { _flipY = f; }

  SpriteDrawMode DrawMode() const { return _drawMode; }
  void SetDrawMode(SpriteDrawMode m) { _drawMode = m; }
  // The tiled area in world units (local, before the node's scale).
  Vec2 Size() const { return _size; }
  void SetSize(Vec2 s) { _size = s; }
  float ScrollOffset() const { return _scrollOffset; }
  void SetScrollOffset(float offset) { _scrollOffset = offset; }

  int SortingLayer() const override { return _sortingLayer; }
  int SortingOrder() const override { return _sortingOrder; }
  void SetSortingLayer(int layer) { _sortingLayer = layer; }
  // By name; false (unchanged) for an unknown name.
  bool SetSortingLayerName(std::string_view name);
  const std::string& SortingLayerName() const;
  void SetSortingOrder(int order) { _sortingOrder = order; }

  MaskInteraction GetMaskInteraction() const override { return _maskInteraction; }
  void SetMaskInteraction(MaskInteraction m) { _maskInteraction = m; }

  // The drawn area in local units (before the node transform): the sprite's rectangle around
  // its pivot, or the tiled area. Zero size without a sprite.
  Rect LocalRect() const;
  // The world axis-aligned box of what is drawn (the node's position with zero size when there
  // is no sprite).
  Bounds GetBounds() const;

  void DrawWorld(WorldDrawList& out) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Sprite> _sprite;
  Color _color;
  bool _flipX = false, _flipY = false;
  SpriteDrawMode _drawMode = SpriteDrawMode::Simple;
  Vec2 _size{1, 1};
  float _scrollOffset = 0;
  int _sortingLayer = 0;
  int _sortingOrder = 0;
  MaskInteraction _maskInteraction = MaskInteraction::None;
  Renderer* _registeredWith = nullptr;
};

class SpriteMask : public Component, public ISpriteMaskShape {
 public:
  SpriteMask();
  void Fields(FieldVisitor& f) override;

  const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> s) { _sprite = std::move(s); }
  // Limits the mask to renderers with back < (layer, order) <= front.
  void SetCustomRange(int backLayer, int backOrder, int frontLayer, int frontOrder);
  void ClearCustomRange() { _customRange = false; }

  bool MaskWorldBounds(Bounds& out) const override;
  bool AffectsSorting(int sortingLayer, int sortingOrder) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Sprite> _sprite;
  bool _customRange = false;
  int _frontLayer = 0, _frontOrder = 0, _backLayer = 0, _backOrder = 0;
  Renderer* _registeredWith = nullptr;
};

}  // namespace engine
