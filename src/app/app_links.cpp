/*
 * Keeps the links in one static built on first use; without a rideFinder, FindRidePort returns
 * null.
 */
#include "app/app_links.h"

#include "platform/core/scenes.h"
#include "platform/core/world.h"

namespace app {

AppLinks& Links() {
  static AppLinks links;
  return links;
}

std::unique_ptr<RidePort> FindRidePort(engine::Scene& scene) {
  if (Links().rideFinder)
    if (auto port = Links().rideFinder(scene)) return port;
  return nullptr;
}

}  // namespace app
