// PLACEHOLDER: replaced by the owner of this module.
#pragma once

namespace engine {

class World;
class Resources;

class SceneManager {
 public:
  SceneManager(World& world, Resources& resources) {}
  void CompletePending() {}
};

}  // namespace engine
