// PLACEHOLDER: replaced by the owner of this module.
#pragma once

namespace engine {

class Engine;
class IRenderBackend {
 public:
  virtual ~IRenderBackend() = default;
};

class Renderer {
 public:
  explicit Renderer(Engine& engine) {}
  void Render() {}
};

}  // namespace engine
