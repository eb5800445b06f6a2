// The key-value store kept as one JSON object in "<dir>/prefs.json".
//
// Save() is crash-safe: it writes a temporary file in the same folder, fsyncs it, renames it over
// the old file and fsyncs the folder, so after a crash or a power loss the file holds either the
// old or the new state, never a mix. A file that cannot be read at load (empty, truncated, not
// JSON, not an object, over kMaxFileBytes) is renamed to "prefs.json.bad-<UTC time>" with one log
// line, and the store starts from the defaults; single values of a type the store does not hold
// (only ints and strings) are dropped key by key with one log line. Leftover temporary files of
// an interrupted save are removed at load.
//
// Keys are plain strings, never used to build a path. Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/store.h"

namespace engine {

class FileStore final : public KeyValueStore {
 public:
  // Largest file load accepts and Save writes.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr const char* kFileName = "prefs.json";

  // Loads "<dir>/prefs.json", creating the folder if it is missing. An empty dir keeps the state
  // in memory only (Save succeeds and writes nothing).
  explicit FileStore(std::string dir);

  bool HasKey(std::string_view key) const override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  // Does nothing (and succeeds) when nothing changed since the last good save or load.
  bool Save() override;

  const std::string& Path() const { return _path; }
  size_t Size() const { return _values.size(); }

  // Tests only: make the next saves stop right after the temporary file is written and synced,
  // as if the process died before the rename. Save() then returns false.
  void SetStopBeforeRenameForTest(bool stop) { _stopBeforeRename = stop; }

 private:
  using Value = std::variant<int, std::string>;

  void Load();
  void MoveAside(const std::string& why);
  void RemoveLeftoverTemps() const;
  bool WriteFileDurably(const std::string& text);

  std::string _dir;
  std::string _path;
  std::map<std::string, Value, std::less<>> _values;
  bool _dirty = false;
  bool _stopBeforeRename = false;
};

}  // namespace engine
