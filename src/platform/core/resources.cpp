/*
 * Turns a resource type and path into a shared, cached object. A typed load checks the cache
 * first, then runs the type's loader. Loaders find files through Resolve, which walks the roots in
 * order and holds the path checks. Sprites take their size from a PNG header or an atlas entry,
 * then their scale from the bake lists, then an optional sidecar, and may end up pointing at an
 * atlas page. The bake lists and atlas indexes are read on first need and kept for the life of the
 * object, so later changes on disk are not seen.
 */
#include "platform/core/resources.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/render_types.h"
#include "platform/core/template.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A path as it may be shown in a log line: control bytes (NUL above all) written as \xNN.
std::string Printable(std::string_view s) {
  std::string out;
  // Unsigned matters here: as a signed char, UTF-8 bytes from 0x80 up would be negative, count as
  // control bytes and be escaped. A newline becomes \x0a, so one path cannot spread over several
  // log lines.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

// The extension is joined to a path that was checked without it, so it must not add segments of
// its own. Dots are fine (".sprite.json"), and so is an empty extension.
bool IsSafeExtension(std::string_view ext) {
  for (char c : ext)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

// Both arguments must already be canonical, since this is a plain prefix test. The character after
// the prefix must be a slash: with root "/g/assets", "/g/assets/a.png" is inside but
// "/g/assets2/a.png" is not. An empty root contains nothing.
bool IsInside(const std::string& file, const std::string& root) {
  if (root.empty() || file.size() <= root.size()) return false;
  if (file.compare(0, root.size(), root) != 0) return false;
  return root.back() == '/' || file[root.size()] == '/';
}

// The sidecar of a sprite, read with the field reader so its errors name the key.
struct SpriteSidecar {
  Vec2 pivot{0.5f, 0.5f};
  // The defaults of ppu, rect and border are not valid values. LoadSprite asks the JSON whether a
  // key is present and checks the value only then.
  float ppu = 0;
  std::vector<float> rect;
  std::vector<float> border;  // nine-slice borders: accepted for the renderer, unused here
  void Fields(FieldVisitor& f) {
    f("pivot", pivot);
    f("ppu", ppu);
    f("rect", rect);
    f("border", border);
  }
};

std::vector<std::pair<std::type_index, Resources::AnyLoader>>& DefaultLoaders() {
  // Built on first use: static registrations of any library may run before this file's.
  static std::vector<std::pair<std::type_index, Resources::AnyLoader>> loaders;
  return loaders;
}

}  // namespace

// _canonicalRoots gets one entry per root, in the same order, because Resolve uses one index for
// both. A root that cannot be made canonical gets an empty entry, which makes Resolve refuse what
// it finds there.
Resources::Resources(std::vector<std::string> roots) : _roots(std::move(roots)) {
  for (auto& r : _roots) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(fs::path(r), ec);
    _canonicalRoots.push_back(ec ? std::string() : c.string());
  }
  RegisterBuiltins();
  // Runs after the built-ins, so a default loader for the same type replaces the built-in one, and
  // among several defaults for a type the last added wins.
  for (auto& [type, loader] : DefaultLoaders()) _loaders[type] = loader;
}

// The constant result lets a namespace-scope bool be initialised with this call, which is how
// ENGINE_REGISTER_RESOURCE_LOADER runs it at start-up. Resources objects that already exist are
// not changed.
bool Resources::AddDefaultLoader(std::type_index type, AnyLoader loader) {
  DefaultLoaders().emplace_back(type, std::move(loader));
  return true;
}

Resources::~Resources() = default;

// Walks the path one slash-separated segment at a time. "a/b" passes; "a//b", "a/" and "/a" each
// yield an empty segment and fail. Names that merely contain dots, such as "a..b", pass.
bool Resources::IsSafePath(std::string_view path) {
  if (path.empty()) return false;
  for (char c : path)
    if (c == '\0' || c == '\\') return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view seg =
        path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (seg.empty() || seg == "." || seg == "..") return false;  // also refuses a leading '/'
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// Returns the canonical file, with symlinks resolved, not root plus path. A plain miss is silent,
// because FileExists uses this to probe for optional files; callers that need the file log the
// miss themselves.
std::string Resources::Resolve(std::string_view path, std::string_view ext) const {
  if (!IsSafePath(path) || !IsSafeExtension(ext)) {
    LogError("Resources: refused the unsafe resource path '" + Printable(path) + Printable(ext) +
             "'");
    return {};
  }
  std::string rel = std::string(path) + std::string(ext);
  for (size_t i = 0; i < _roots.size(); ++i) {
    std::error_code ec;
    fs::path candidate = fs::path(_roots[i]) / rel;
    if (!fs::is_regular_file(candidate, ec)) continue;
    fs::path real = fs::canonical(candidate, ec);
    if (ec || !IsInside(real.string(), _canonicalRoots[i])) {
      LogError("Resources: refused '" + Printable(rel) +
               "': it resolves outside the asset folder " + _roots[i]);
      // The search ends here instead of trying the next root, so a refused file is not quietly
      // replaced by one of the same name further down the list.
      return {};
    }
    return real.string();
  }
  return {};
}

std::optional<std::string> Resources::ReadText(std::string_view path, std::string_view ext) const {
  std::string file = Resolve(path, ext);
  if (file.empty()) return std::nullopt;
  // Binary mode keeps the bytes as they are on disk, with no line-ending translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LogError("Resources: cannot read " + file);
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

void Resources::RegisterLoaderAny(std::type_index type, AnyLoader loader) {
  _loaders[type] = std::move(loader);
}

bool Resources::HasLoader(std::type_index type) const {
  return _loaders.count(type) || RecordRegistry::Instance().Find(type);
}

// A loader registered for the type wins over the record registry. The registry branch stores
// nothing in _cache itself.
std::shared_ptr<void> Resources::LoadAny(std::type_index type, std::string_view path) {
  auto it = _loaders.find(type);
  if (it != _loaders.end()) return LoadWith(type, path, it->second);
  if (auto record = RecordRegistry::Instance().Find(type)) return record(*this, std::string(path));
  LogError("Resources: no loader for the type of '" + Printable(path) + "'");
  return nullptr;
}

// The one place that fills _cache. The key is type plus path, so one path can be cached as several
// types at once.
std::shared_ptr<void> Resources::LoadWith(std::type_index type, std::string_view path,
                                          const AnyLoader& loader) {
  // Looks up with a string_view through KeyLess, so a hit builds no string. It can come before the
  // path check because only paths that passed the check are ever stored.
  auto hit = _cache.find(std::pair<std::type_index, std::string_view>(type, path));
  if (hit != _cache.end()) return hit->second;
  if (!IsSafePath(path)) {
    LogError("Resources: refused the unsafe resource path '" + Printable(path) + "'");
    return nullptr;
  }
  Key key{type, std::string(path)};
  // If A's loader asks for B and B's asks for A again, the inner request for A finds its key here
  // and gets null instead of recursing without end. The same path under another type is a
  // different key and may load.
  if (_loading.count(key)) {
    LogError("Resources: '" + key.second + "' needs itself to load (a cycle); not loaded");
    return nullptr;
  }
  _loading.insert(key);
  // Copy the loader: a loader may register others while it runs.
  AnyLoader fn = loader;
  std::shared_ptr<void> value = fn(*this, key.second);
  _loading.erase(key);
  // Failures are not remembered, so a later call tries again and logs again.
  if (value) _cache[key] = value;
  return value;
}

std::shared_ptr<void> Resources::LoadWithRaw(std::type_index type, std::string_view path,
                                             std::shared_ptr<void> (*loader)(Resources&,
                                                                             const std::string&)) {
  return LoadWith(type, path, AnyLoader(loader));
}

// Both a missing file and a parse error are logged here, so callers need not log again. Those for
// whom the file is optional test FileExists first.
std::optional<json> Resources::ReadJson(const std::string& path) const {
  auto text = ReadText(path, ".json");
  if (!text) {
    LogError("Resources: no file '" + Printable(path) + ".json' in the asset folders");
    return std::nullopt;
  }
  std::string error;
  auto j = ParseJson(*text, &error, /*comments=*/true);
  if (!j) LogError(path + ".json: " + error);
  return j;
}

bool Resources::ReadRecordJson(const std::string& path,
                               const std::function<bool(const json&, const std::string&)>& read) {
  auto j = ReadJson(path);
  if (!j) return false;
  // Passes the name with its extension, so that field errors name the file as the author knows it.
  return read(*j, path + ".json");
}

void Resources::Unload(std::string_view path) {
  // Keys sort by type before path, so the entries of one path are scattered over the map and the
  // whole of it has to be scanned.
  for (auto it = _cache.begin(); it != _cache.end();) {
    if (it->first.second == path)
      it = _cache.erase(it);
    else
      ++it;
  }
}

void Resources::UnloadUnused() {
  // A template holds the resources its components use: releasing it frees them next round.
  for (bool changed = true; changed;) {
    changed = false;
    for (auto it = _cache.begin(); it != _cache.end();) {
      // A count of 1 means the cache is the only holder. If a sprite sorts before the template
      // using it, the first pass sees 2 and keeps it; erasing the template drops it to 1 and the
      // next pass removes it. The loop ends after a pass that erases nothing.
      if (it->second.use_count() == 1) {
        it = _cache.erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
  }
}

bool Resources::IsCached(std::type_index type, std::string_view path) const {
  return _cache.find(std::pair<std::type_index, std::string_view>(type, path)) != _cache.end();
}

std::string Resources::PathOf(const void* resource) const {
  if (!resource) return {};
  // A linear scan by address, since the map is ordered by key. An object that was unloaded is no
  // longer found, even while others hold it.
  for (auto& [key, value] : _cache)
    if (value.get() == resource) return key.second;
  return {};
}

void Resources::RegisterBuiltins() {
  RegisterLoader<json>([](Resources& r, const std::string& path) -> std::shared_ptr<json> {
    auto j = r.ReadJson(path);
    return j ? std::make_shared<json>(std::move(*j)) : nullptr;
  });
  RegisterLoader<Template>(
      [](Resources& r, const std::string& path) { return LoadTemplate(r, path); });
  RegisterLoader<Sprite>([](Resources& r, const std::string& path) { return LoadSprite(r, path); });
}

// The list of baked pictures decides alone when it exists; bake.json is consulted only without it.
// The result is 100 times the zoom, so zoom 1.5 gives 150 and the default gives 200.
float Resources::BakedPixelsPerUnit(const std::string& path) {
  constexpr float kReference = 100;  // pixels per unit at zoom 1
  constexpr float kDefaultZoom = 2;
  // The build's list of what it baked, and at which zoom: an installed game has no SVGs.
  if (!_bakedListRead) {
    // Set before the attempt, so a missing or malformed list is tried, and logged, only once.
    _bakedListRead = true;
    if (FileExists("bake_zooms", ".json")) {
      auto j = ReadJson("bake_zooms");
      if (j && j->is_object())
        _bakedList = std::move(*j);
      else if (j)
        LogError("bake_zooms.json: expected {\"path\": zoom, ...}; zooms taken from bake.json");
    }
  }
  if (_bakedList) {
    auto it = _bakedList->find(path);
    if (it == _bakedList->end()) return kReference * kDefaultZoom;  // not baked: authored
    if (it->is_number() && it->get<double>() > 0) return kReference * float(it->get<double>());
    LogError("bake_zooms.json: \"" + path + "\" needs a positive zoom; zoom " +
             std::to_string(int(kDefaultZoom)) + " used");
    return kReference * kDefaultZoom;
  }
  if (!_bakeZoomsRead) {
    _bakeZoomsRead = true;
    if (FileExists("bake", ".json")) {
      auto j = ReadJson("bake");
      if (j && j->is_object()) _bakeZooms = std::move(*j);
    }
  }
  // Only pictures baked from an SVG take the bake zoom; authored PNGs keep the default.
  if (!_bakeZooms || !FileExists(path, ".svg")) return kReference * kDefaultZoom;
  std::string svg = path + ".svg";
  size_t bestLen = 0;
  float zoom = kDefaultZoom;
  // The longest matching key wins, whatever the order in the file. With "sprites/": 2 and
  // "sprites/ui/": 3, the picture "sprites/ui/ok" matches both, the lengths are 8 and 11, and it
  // gets 300 pixels per unit. An exact key with ".svg" beats the same key without it.
  for (auto it = _bakeZooms->begin(); it != _bakeZooms->end(); ++it) {
    const std::string& key = it.key();
    if (key.empty() || key[0] == '_' || !it->is_number()) continue;
    // A key covers a folder only when it ends in a slash, so "sprites/b" does not catch
    // "sprites/balloon".
    bool match =
        key == svg || key == path || (key.back() == '/' && svg.compare(0, key.size(), key) == 0);
    if (match && key.size() > bestLen && it->get<double>() > 0) {
      bestLen = key.size();
      zoom = float(it->get<double>());
    }
  }
  return kReference * zoom;
}

// Two lookups: the picture's path gives a group name, the name gives that group's index. The
// pointer stays valid while other groups are added, because map nodes do not move. A result only
// means the group's index is usable; the caller must still look for the picture in it.
const nlohmann::json* Resources::AtlasFor(const std::string& path, std::string* group) {
  if (!_atlasGroupsRead) {
    _atlasGroupsRead = true;
    if (FileExists("atlas/index", ".json")) {
      _atlasGroups = ReadJson("atlas/index");
      if (_atlasGroups && !_atlasGroups->is_object()) {
        LogError("atlas/index.json: expected {\"path\": \"group\", ...}; atlases not used");
        _atlasGroups.reset();
      }
    }
  }
  if (!_atlasGroups) return nullptr;
  auto g = _atlasGroups->find(path);
  if (g == _atlasGroups->end() || !g->is_string()) return nullptr;
  const std::string name = g->get<std::string>();
  auto it = _atlasIndex.find(name);
  if (it == _atlasIndex.end()) {
    std::optional<json> index;
    const std::string file = "atlas/" + name;
    if (name.find('/') == std::string::npos && FileExists(file, ".json")) {
      index = ReadJson(file);
      // On a non-const object, [] adds a null for a missing key, so an absent "pages" or "sprites"
      // simply fails its type test. The const [] in UseAtlas relies on both being there.
      if (index && (!index->is_object() || !(*index)["pages"].is_array() ||
                    !(*index)["sprites"].is_object())) {
        LogError(file + ".json: expected {\"pages\": [...], \"sprites\": {...}}; atlas not used");
        index.reset();
      }
    } else {
      LogError("atlas/index.json: no atlas '" + Printable(name) + "' for " + path);
    }
    // A failed group is stored as an empty optional, so its file is not read again and its error
    // is logged once.
    it = _atlasIndex.emplace(name, std::move(index)).first;
  }
  if (group) *group = name;
  return it->second ? &*it->second : nullptr;
}

namespace {

// Wants exactly n integers; 3.0 is refused as well as "3". On failure some of out may already be
// written, so use it only after true.
bool ReadInts(const json& j, const char* key, int* out, size_t n) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!(*it)[i].is_number_integer()) return false;
    out[i] = (*it)[i].get<int>();
  }
  return true;
}

// Points the sprite at its place on an atlas page; false (sprite unchanged) when the entry does
// not fit the picture or the page, with a log line.
bool UseAtlas(Resources& r, const json& index, const std::string& group, const std::string& name,
              Sprite& sprite) {
  const json& sprites = index["sprites"];
  auto e = sprites.find(name);
  if (e == sprites.end()) return false;  // left out by the tool (a strip, a cut): its own file
  const std::string where = "atlas/" + group + ".json: \"" + name + "\": ";
  int page = -1, size[2], rect[4], trim[4];
  if (!e->is_object() || !e->contains("page") || !(*e)["page"].is_number_integer() ||
      !ReadInts(*e, "size", size, 2) || !ReadInts(*e, "rect", rect, 4) ||
      !ReadInts(*e, "trim", trim, 4)) {
    LogError(where + "expected page, size, rect and trim; drawn from its own file");
    return false;
  }
  page = (*e)["page"].get<int>();
  // The sprite must still describe the whole original picture here. A picture redrawn at another
  // size after the atlas was made is caught by this comparison.
  if (size[0] != sprite.textureWidth || size[1] != sprite.textureHeight) {
    LogError(where + "the atlas is older than the picture; drawn from its own file");
    return false;
  }
  const json& pages = index["pages"];
  int pageSize[2];
  if (page < 0 || size_t(page) >= pages.size() || !pages[size_t(page)].is_object() ||
      !pages[size_t(page)]["file"].is_string() ||
      !ReadInts(pages[size_t(page)], "size", pageSize, 2)) {
    LogError(where + "no such page; drawn from its own file");
    return false;
  }
  const std::string pageName = pages[size_t(page)]["file"].get<std::string>();
  // rect is the place on the page and trim the same texels' place in the original picture. The
  // atlas neither scales nor turns them, so their widths and heights must agree.
  const bool inside = rect[2] > 0 && rect[3] > 0 && rect[0] >= 0 && rect[1] >= 0 &&
                      rect[0] + rect[2] <= pageSize[0] && rect[1] + rect[3] <= pageSize[1] &&
                      trim[2] == rect[2] && trim[3] == rect[3] && trim[0] >= 0 && trim[1] >= 0 &&
                      trim[0] + trim[2] <= size[0] && trim[1] + trim[3] <= size[1];
  if (!inside || !Resources::IsSafePath(pageName)) {
    LogError(where + "its rectangles do not fit the picture and the page; drawn from its own file");
    return false;
  }
  std::string file = r.Resolve(pageName, ".png");
  int pw = 0, ph = 0;
  // The page's real header is compared with the listed size, because the rectangles were checked
  // against the listed one.
  if (file.empty() || !ReadPngSize(file, pw, ph) || pw != pageSize[0] || ph != pageSize[1]) {
    LogError(where + "page " + pageName +
             ".png is missing or not as listed; drawn from its own file");
    return false;
  }
  // The whole picture's rectangle as if it lay on the page; only its trimmed part is there.
  const float sx = sprite.pixelRect.w / float(size[0]), sy = sprite.pixelRect.h / float(size[1]);
  if (sx != 1 || sy != 1) return false;  // a sidecar cut it: such pictures are never packed
  // Writing starts only after the last check, which is what keeps the sprite unchanged on every
  // false return.
  sprite.file = file;
  sprite.textureWidth = pw;
  sprite.textureHeight = ph;
  // For a 100x80 picture with trim [10, 5, 60, 50] placed at [200, 300, 60, 50], pixelRect becomes
  // (190, 295, 100, 80) and trimRect (200, 300, 60, 50). Width and height stay those of the
  // picture, so the pivot and SizeUnits give the same result as with its own file. x or y may be
  // negative near a page edge.
  sprite.pixelRect = {float(rect[0] - trim[0]), float(rect[1] - trim[1]), float(size[0]),
                      float(size[1])};
  sprite.trimRect = {float(rect[0]), float(rect[1]), float(rect[2]), float(rect[3])};
  if (trim[0] == 0 && trim[1] == 0 && trim[2] == size[0] && trim[3] == size[1])
    sprite.trimRect = sprite.pixelRect;
  auto op = e->find("opaque");
  // A missing or non-boolean flag counts as not opaque, so the sprite is not marked for unblended
  // drawing without the atlas saying so.
  sprite.opaque = op != e->end() && op->is_boolean() && op->get<bool>();
  // The first number counts rows up from the bottom of the trimmed rectangle. With rect y 300,
  // height 50 and rows [4, 20], the band is y 304, height 20. Rows that are absent or reach
  // outside are ignored without failing the sprite.
  if (int rows[2]; ReadInts(*e, "opaqueRows", rows, 2)) {
    const int y = rows[0], h = rows[1];
    if (y >= 0 && h > 0 && y + h <= rect[3])
      sprite.opaqueRows = {float(rect[0]), float(rect[1] + y), float(rect[2]), float(h)};
  }
  return true;
}

}  // namespace

bool ReadPngSize(const std::string& file, int& width, int& height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The first 24 bytes are enough: the 8-byte signature, the IHDR chunk's length and name, then
  // width at offset 16 and height at 20, both big-endian.
  unsigned char h[24];
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
  auto be32 = [](const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  };
  uint32_t w = be32(h + 16), hh = be32(h + 20);
  // Zero is not a valid PNG dimension, and the upper bound keeps the casts to int exact. The
  // outputs are untouched on every false return.
  if (w == 0 || hh == 0 || w > 0x7fffffff || hh > 0x7fffffff) return false;
  width = int(w);
  height = int(hh);
  return true;
}

bool CheckPicture(const std::string& file, int& width, int& height) {
  if (!ReadPngSize(file, width, height)) {
    LogError(file + (std::ifstream(file) ? ": not a PNG file" : ": cannot be read"));
    return false;
  }
  // The product is taken in 64 bits, as two large sides would overflow an int. The limit is on
  // area, not on each side: 8192x2048 is exactly 16777216 pixels and passes. On refusal, width and
  // height are already set.
  if (int64_t(width) * height > kMaxPicturePixels) {
    LogError(file + ": refused a picture of " + std::to_string(width) + "x" +
             std::to_string(height) + " pixels (more than " + std::to_string(kMaxPictureSide) +
             "x" + std::to_string(kMaxPictureSide) + ")");
    return false;
  }
  return true;
}

// Builds the sprite as the whole picture first, then applies the sidecar, and moves to an atlas
// page last, because UseAtlas compares against the original size.
std::shared_ptr<Sprite> LoadSprite(Resources& r, const std::string& path) {
  std::string file = r.Resolve(path, ".png");
  int w = 0, h = 0;
  // An installed game ships a packed picture only on its atlas page: the size is the atlas's.
  bool packedOnly = false;
  if (file.empty() && Resources::IsSafePath(path)) {
    std::string group;
    if (const json* index = r.AtlasFor(path, &group)) {
      const json& sprites = (*index)["sprites"];
      auto e = sprites.find(path);
      int size[2];
      // Without a PNG there is no CheckPicture, so the entry's size has to meet the same rules
      // here: positive sides and no more than kMaxPicturePixels.
      packedOnly = e != sprites.end() && e->is_object() && ReadInts(*e, "size", size, 2) &&
                   size[0] > 0 && size[1] > 0 && int64_t(size[0]) * size[1] <= kMaxPicturePixels;
      if (packedOnly) w = size[0], h = size[1];
    }
  }
  if (file.empty() && !packedOnly) {
    LogError("Resources: no sprite '" + Printable(path) + "' (no .png in the asset folders)");
    return nullptr;
  }
  if (!packedOnly && !CheckPicture(file, w, h)) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->path = path;
  sprite->file = file;
  sprite->textureWidth = w;
  sprite->textureHeight = h;
  sprite->pixelRect = {0, 0, float(w), float(h)};
  sprite->pixelsPerUnit = r.BakedPixelsPerUnit(path);

  // False when the picture has no file of its own and its atlas cannot stand for it.
  auto atlas = [&](const std::shared_ptr<Sprite>& sp) {
    if (sp->pixelRect.x == 0 && sp->pixelRect.y == 0) {
      std::string group;
      if (const json* index = r.AtlasFor(path, &group)) UseAtlas(r, *index, group, path, *sp);
    }
    // The file is empty only for a picture without its own PNG that UseAtlas did not place. With a
    // PNG, an atlas that cannot be used is no failure: the sprite keeps its own file.
    if (!sp->file.empty()) return true;
    LogError("Resources: sprite '" + path + "' has no .png and its atlas page cannot be used");
    return false;
  };
  if (!r.FileExists(path, ".sprite.json")) return atlas(sprite) ? sprite : nullptr;
  std::string sidecarFile = path + ".sprite.json";
  auto text = r.ReadText(path, ".sprite.json");
  if (!text) return nullptr;
  std::string error;
  auto parsed = ParseJson(*text, &error, /*comments=*/true);
  if (!parsed) {
    LogError(sidecarFile + ": " + error);
    return nullptr;
  }
  const json& j = *parsed;
  LoadContext ctx(sidecarFile, &r);
  SpriteSidecar meta;
  if (!ReadRecord(j, ctx, meta)) return nullptr;
  if (j.contains("ppu")) {
    // Written as a negation so that NaN fails too. The error is only recorded; HasErrors below
    // stops the load, so one attempt can report ppu, rect and border together.
    if (!(meta.ppu > 0)) ctx.Error("/ppu", "expected a positive number");
    sprite->pixelsPerUnit = meta.ppu;
  }
  if (j.contains("rect")) {
    auto& q = meta.rect;
    // The size test comes first because the indexing after it needs four elements. Touching the
    // edge is allowed: [50, 0, 50, 80] fits a 100x80 image.
    if (q.size() != 4 || q[2] <= 0 || q[3] <= 0 || q[0] < 0 || q[1] < 0 || q[0] + q[2] > w ||
        q[1] + q[3] > h)
      ctx.Error("/rect", "expected [x, y, w, h] inside the " + std::to_string(w) + "x" +
                             std::to_string(h) + " image");
    else
      sprite->pixelRect = {q[0], q[1], q[2], q[3]};
  }
  if (j.contains("border") && meta.border.size() != 4)
    ctx.Error("/border", "expected [left, bottom, right, top]");
  sprite->pivot = meta.pivot;
  if (ctx.HasErrors()) return nullptr;
  // A sidecar with just a pivot or ppu can still use the atlas, as neither depends on where the
  // texels lie. A rect or border keeps the sprite on its own file.
  if (!j.contains("rect") && !j.contains("border")) return atlas(sprite) ? sprite : nullptr;
  if (packedOnly) {  // a cut picture is never packed: the atlas is not what the sidecar means
    LogError("Resources: sprite '" + path + "' has no .png for its sidecar's rect or border");
    return nullptr;
  }
  return sprite;
}

}  // namespace engine
