/*
 * Gives an egg its look: after the base Init one authored picture is drawn at random and put on
 * the first renderer, and entering a place switches the ground shadow off.
 */
#include "minigames/framework/item_egg.h"

#include <string>

#include "lib/time/utils.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

void ItemEgg::Fields(engine::FieldVisitor& f) {
  ItemDrag::Fields(f);
  f("_sprites", _sprites);
  f("_shadow", _shadow);
}

void ItemEgg::Init() {
  ItemDrag::Init();
  _picture = WumoLibs::Utils::GetRandomElement(_sprites);
  if (!_picture) {
    engine::LogError(std::string(Kind()) + " '" + node()->Name() + "' has no egg pictures");
    return;
  }
  // Without a first renderer the picture is still kept for Picture().
  if (!_renderers.empty() && _renderers[0]) _renderers[0]->SetSprite(_picture);
}

void ItemEgg::OnPlaceEnter() {
  ItemDrag::OnPlaceEnter();
  if (_shadow) _shadow->SetActive(false);
}

}  // namespace popride
