// An egg to put back into a nest: it shows one of its authored pictures, drawn at random when the
// game is built, and stands on a ground shadow that goes once the egg is in its nest. The egg
// games derive their eggs from it.
#pragma once

#include <memory>
#include <vector>

#include "minigames/framework/item_drag.h"
#include "platform/core/object.h"
#include "platform/core/render_types.h"

namespace popride {

class ItemEgg : public ItemDrag {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // The base Init, then the egg shows one of its pictures, drawn at random for this game.
  void Init() override;
  // In the nest the egg no longer stands on the ground: its shadow goes.
  void OnPlaceEnter() override;

  // The picture drawn at Init (nullptr before, or without pictures).
  const std::shared_ptr<engine::Sprite>& Picture() const { return _picture; }
  const std::vector<std::shared_ptr<engine::Sprite>>& Pictures() const { return _sprites; }

 protected:
  // What the log calls this egg ("bird egg", ...).
  virtual const char* Kind() const = 0;

 private:
  std::vector<std::shared_ptr<engine::Sprite>> _sprites;
  // Authored, may be empty: the ground shadow under the standing egg.
  engine::Ref<engine::Node> _shadow;
  std::shared_ptr<engine::Sprite> _picture;
};

}  // namespace popride
