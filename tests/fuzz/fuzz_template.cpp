// The template loader: any file under templates/ loads or is refused with lines naming it, within
// the clone, node and depth limits, and what loads can be cloned. The asset folder also holds a
// small template to place and two pictures (one claiming 65535x65535 pixels) for sprites to name.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"

namespace fs = std::filesystem;

namespace {

std::string PngHeader(uint32_t width, uint32_t height) {
  std::string h("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) h += char((v >> shift) & 0xff);
  return h + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

void WriteFile(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

struct Fixture {
  fs::path root;
  std::unique_ptr<engine::Engine> engine;
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "popride-fuzz-tmpl-XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    root = pattern;
    WriteFile(root / "templates/small.json",
              R"({"name": "Small", "children": [{"name": "A", "children": [{"name": "B"}]}]})");
    WriteFile(root / "sprites/dot.png", PngHeader(4, 4));
    WriteFile(root / "sprites/huge.png", PngHeader(65535, 65535));
    engine::EngineConfig c;
    c.assetRoots = {root.string()};
    engine = std::make_unique<engine::Engine>(c);
  }
  ~Fixture() { fs::remove_all(root); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  engine::Sinks().echoInfoToStderr = false;
  WriteFile(f.root / "templates/fuzz.json",
            std::string_view(reinterpret_cast<const char*>(data), size));
  engine::Resources& r = f.engine->GetResources();
  if (auto t = r.Load<engine::Template>("templates/fuzz")) {
    if (t->NodeCount() > engine::kMaxNodesPerFile || t->Depth() > engine::kMaxTreeDepth)
      __builtin_trap();
    auto copy = engine::CloneNode(*t->Root());
    if (!copy) __builtin_trap();
  }
  r.Unload("templates/fuzz");
  r.UnloadUnused();
  return 0;
}
