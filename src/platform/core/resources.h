// PLACEHOLDER: replaced by the owner of this module.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Resources {
 public:
  explicit Resources(std::vector<std::string> roots) : _roots(std::move(roots)) {}
  const std::vector<std::string>& Roots() const { return _roots; }

 private:
  std::vector<std::string> _roots;
};

}  // namespace engine
