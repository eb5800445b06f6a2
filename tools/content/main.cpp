// content_tool: the authoring step of the content records.
//
//   content_tool init      loads the content library and every set it lists, runs
//                          DataLevel::InitContent on each set and writes the lists it computes
//                          back into the assets: every element's arrayBalloonColors, every
//                          balloon kind's arrayBalloonColors (from colorBalloonEditor) and the
//                          palette's colours (from the game's colour table).
//   content_tool check     the same without writing; exits 1 when an asset is out of date.
//
// --assets DIR (before the command) reads and writes the records in DIR, searched before the
// game's own folders: a copy of the assets, as the generated-files check uses.
//
// Exit status: 0 done (or up to date), 1 an asset failed to load or is out of date, 2 usage.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/content_types.h"
#include "content/data_guid.h"
#include "content/data_level.h"
#include "platform/core/asset_roots.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace {

using Json = nlohmann::ordered_json;  // keeps the authored key order when written back
using namespace SavedConent;

Json ColorNames(const std::vector<ColorType>& colors) {
  Json out = Json::array();
  for (ColorType c : colors) {
    int i = static_cast<int>(c);
    out.push_back(engine::EnumNames<ColorType>::names[i]);
  }
  return out;
}

bool ReadFile(const std::string& file, Json& out) {
  std::ifstream in(file);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto parsed = engine::ParseJson<Json>(ss.str(), &error, /*comments=*/true);
  if (!parsed) {
    std::cerr << file << ": " << error << "\n";
    return false;
  }
  out = std::move(*parsed);
  return true;
}

// Writes (or, when checking, reports) a file whose JSON changed. False on a write error.
bool Update(const std::string& file, const Json& before, const Json& after, bool write,
            int& stale) {
  if (before == after) return true;
  ++stale;
  if (!write) {
    std::cerr << file << ": out of date (run content_tool init)\n";
    return true;
  }
  std::ofstream out(file, std::ios::trunc);
  out << after.dump(2) << "\n";
  if (!out) {
    std::cerr << file << ": cannot write\n";
    return false;
  }
  std::cout << "wrote " << file << "\n";
  return true;
}

int Run(bool write, const std::string& assets) {
  engine::EngineConfig config;
  if (!assets.empty()) {
    config.assetRoots = engine::FindAssetRoots();
    config.assetRoots.insert(config.assetRoots.begin(), assets);
  }
  engine::Engine e(config);
  engine::Resources& res = e.GetResources();
  auto guid = res.LoadRecord<DataGuid>(DataGuid::kPath);
  if (!guid) {
    std::cerr << "content_tool: the content library did not load (see above)\n";
    return 1;
  }
  int stale = 0;

  for (const auto& level : guid->arrayLevels) {
    const std::string path = res.PathOf(level.get());
    const std::string file = res.Resolve(path, ".json");
    Json raw;
    if (file.empty() || !ReadFile(file, raw)) {
      std::cerr << path << ".json: cannot read\n";
      return 1;
    }
    level->InitContent();
    Json updated = raw;
    Json& elements = updated["arrayElements"];
    if (!elements.is_array() || elements.size() != level->arrayElements.size()) {
      std::cerr << file << ": arrayElements does not match the loaded set\n";
      return 1;
    }
    for (size_t i = 0; i < elements.size(); ++i)
      elements[i]["arrayBalloonColors"] = ColorNames(level->arrayElements[i].arrayBalloonColors);
    if (!Update(file, raw, updated, write, stale)) return 1;
  }

  const std::string file = res.Resolve(std::string(DataGuid::kPath), ".json");
  Json raw;
  if (file.empty() || !ReadFile(file, raw)) {
    std::cerr << DataGuid::kPath << ".json: cannot read\n";
    return 1;
  }
  Json updated = raw;
  Json& colors = updated["arrayColors"];
  for (size_t i = 0; i < guid->arrayColors.size(); ++i) {
    auto c = ContentColor(guid->arrayColors[i].colorType);
    if (!c) {
      std::cerr << file << ": /arrayColors/" << i << ": not one of the twelve colours\n";
      return 1;
    }
    // Stored as the floats' exact values, so the palette reads back bit for bit.
    colors[i]["color"] = Json::array({double(c->r), double(c->g), double(c->b), double(c->a)});
  }
  Json& balloons = updated["arrayBalloons"];
  for (size_t i = 0; i < guid->arrayBalloons.size(); ++i)
    balloons[i]["arrayBalloonColors"] =
        ColorNames(ColorsFromBits(guid->arrayBalloons[i].colorBalloonEditor));
  if (!Update(file, raw, updated, write, stale)) return 1;

  if (!write && stale) return 1;
  std::cout << (write ? "content_tool: " : "content_tool check: ") << guid->arrayLevels.size()
            << " sets, " << stale << (write ? " files written\n" : " files out of date\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string assets;
  if (args.size() == 3 && args[0] == "--assets" && !args[1].empty()) {
    assets = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  std::string cmd = args.size() == 1 ? args[0] : "";
  if (cmd != "init" && cmd != "check") {
    std::cerr << "usage: content_tool [--assets DIR] init|check\n";
    return 2;
  }
  return Run(cmd == "init", assets);
}
