// The JSON reader every file and download goes through: whatever the bytes, it returns a value
// no deeper than the cap or refuses, and what it returns can be dumped, copied and walked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/json.h"

namespace {

// Deepest container under `j`, walked with a stack of its own.
int Depth(const nlohmann::json& j) {
  int deepest = 0;
  std::vector<std::pair<const nlohmann::json*, int>> todo{{&j, 0}};
  while (!todo.empty()) {
    auto [at, level] = todo.back();
    todo.pop_back();
    if (!at->is_structured()) continue;
    deepest = std::max(deepest, level + 1);
    for (const auto& child : *at) todo.emplace_back(&child, level + 1);
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool comments : {false, true}) {
    auto j = engine::ParseJson(text, nullptr, comments);
    if (!j) continue;
    if (Depth(*j) > engine::kMaxJsonDepth) __builtin_trap();
    nlohmann::json copy = *j;
    (void)copy.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  }
  engine::JsonNode node = engine::JsonNode::Parse(text);
  for (const auto& [key, value] : node.Members()) (void)value.AsString(key);
  for (const auto& e : node.Elements()) (void)e.AsInt64(0);
  return 0;
}
