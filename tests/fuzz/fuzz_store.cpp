// The key-value store's file: whatever "prefs.json" holds, the store loads (or moves the file
// aside), answers reads and saves a file it can load again.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/file_store.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {
std::string& Dir() {
  static std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "popride-fuzz-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    return pattern;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Sinks().echoInfoToStderr = false;
  const std::string& dir = Dir();
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  {
    std::ofstream out(fs::path(dir) / engine::FileStore::kFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  size_t keys = 0;
  {
    engine::FileStore store(dir);
    keys = store.Size();
    (void)store.GetInt("SessionCount");
    (void)store.GetString("ContentID");
    store.SetInt("fuzz", 1);
    if (!store.Save()) return 0;  // a state too large to save is refused, not written
  }
  engine::FileStore again(dir);
  if (again.GetInt("fuzz") != 1 || again.Size() < keys) __builtin_trap();
  return 0;
}
