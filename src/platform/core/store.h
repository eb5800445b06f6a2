// The persistent key-value store of ints and strings with an explicit save.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Writes the current state durably; false (and a log line) when it could not.
  virtual bool Save() = 0;
};

}  // namespace engine
