// Resources by path, loaded synchronously and cached. A resource path is a file path under the
// asset folders without its extension ("Data/DataLevel_letters", "sprites/balloons/simple_body").
// Each root is searched in order (EngineConfig::assetRoots: the baked folder, then the source
// assets), so a baked PNG is found next to the authored JSON.
//
// Paths can come from outside (downloaded settings, saved state), so every path is checked: no
// absolute paths, no "." or ".." segments, no empty segments, no backslashes or NUL bytes, and
// the file found must lie inside its root once symlinks are resolved. A refused path is logged
// and loads nothing.
//
// Loaders are keyed by type. Built in:
//   nlohmann::json  "<path>.json" as a data asset
//   Template        "<path>.json" parsed once into a prototype node tree (template.h)
//   Sprite          "<path>.png": size from the PNG header, plus the optional sidecar
//                   "<path>.sprite.json" {"pivot": [x, y], "ppu": n, "rect": [x, y, w, h],
//                   "border": [l, b, r, t]}. Without "ppu", 100 x the zoom the SVG was baked at:
//                   the build lists every baked picture's zoom in "bake_zooms.json" (path ->
//                   zoom; a picture it does not list is authored and takes 200); without that
//                   list, the zoom assets/bake.json gives a picture that has an SVG beside it.
//                   When the atlas index "atlas/index.json" (path -> group, made at build time
//                   with tools/atlas) names a group whose "atlas/<group>.json" lists the
//                   picture, the sprite is drawn from its atlas page instead, with the same size
//                   and pivot: file, textureWidth/Height, pixelRect and trimRect then describe
//                   the page. A stale or broken entry is logged and the PNG used. An installed
//                   game ships a packed picture only on its page: with no PNG, the atlas entry
//                   gives the size, and a sprite it cannot stand for is not loaded (logged).
// Other systems add theirs with RegisterLoader<R> (audio clips, animation clips, curves).
// Records with Fields() load with LoadRecord<T> (or Load<T>): "<path>.json" read field by field.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/registry.h"

namespace engine {

struct Sprite;
class Template;

class Resources {
 public:
  using AnyLoader = std::function<std::shared_ptr<void>(Resources&, const std::string& path)>;

  explicit Resources(std::vector<std::string> roots);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  const std::vector<std::string>& Roots() const { return _roots; }

  // True when `path` has the form of a resource path (see above); no file system access.
  static bool IsSafePath(std::string_view path);

  // The file "<path><ext>" in the first root that has it, or "" (unsafe paths are logged).
  std::string Resolve(std::string_view path, std::string_view ext) const;
  bool FileExists(std::string_view path, std::string_view ext) const {
    return !Resolve(path, ext).empty();
  }
  // The whole file as text, or nothing.
  std::optional<std::string> ReadText(std::string_view path, std::string_view ext) const;
  // "<path>.json" parsed (comments allowed), or nothing with a log line naming the file.
  std::optional<nlohmann::json> ReadJson(const std::string& path) const;

  // --- Typed, cached loading ---------------------------------------------------------------------
  template <class R>
  void RegisterLoader(std::function<std::shared_ptr<R>(Resources&, const std::string& path)> fn) {
    RegisterLoaderAny(typeid(R), [fn = std::move(fn)](Resources& r, const std::string& p) {
      return std::static_pointer_cast<void>(fn(r, p));
    });
  }
  void RegisterLoaderAny(std::type_index type, AnyLoader loader);
  bool HasLoader(std::type_index type) const;
  // A loader every Resources created from now on starts with (see
  // ENGINE_REGISTER_RESOURCE_LOADER); for libraries that bring their own resource types.
  static bool AddDefaultLoader(std::type_index type, AnyLoader loader);

  // The cached resource, or a fresh load (nullptr and a log line when it cannot be loaded).
  // Records with Fields() and no loader of their own load as LoadRecord<R>.
  template <class R>
  std::shared_ptr<R> Load(std::string_view path) {
    if constexpr (HasFields<R>) {
      if (!HasLoader(typeid(R))) return LoadRecord<R>(path);
    }
    return std::static_pointer_cast<R>(LoadAny(typeid(R), path));
  }
  // What a resource field asks for: by type, through its loader.
  std::shared_ptr<void> LoadAny(std::type_index type, std::string_view path);

  // A data asset read into a new record through its Fields(), cached like any resource. Unknown
  // or mistyped fields fail the load with lines naming the file.
  template <class T>
  std::shared_ptr<T> LoadRecord(std::string_view path);

  // Forgets the cached resources of this path (of every type); holders keep theirs.
  void Unload(std::string_view path);
  // Forgets every cached resource that nothing else holds.
  void UnloadUnused();
  bool IsCached(std::type_index type, std::string_view path) const;
  size_t CachedCount() const { return _cache.size(); }
  // The path a cached resource was loaded from, or "".
  std::string PathOf(const void* resource) const;

 private:
  using Key = std::pair<std::type_index, std::string>;
  struct KeyLess {
    using is_transparent = void;
    bool operator()(const Key& a, const Key& b) const { return a < b; }
    bool operator()(const Key& a, const std::pair<std::type_index, std::string_view>& b) const {
      return a.first < b.first || (a.first == b.first && std::string_view(a.second) < b.second);
    }
    bool operator()(const std::pair<std::type_index, std::string_view>& a, const Key& b) const {
      return a.first < b.first || (a.first == b.first && a.second < std::string_view(b.second));
    }
  };

  template <class T>
  static std::shared_ptr<void> ParseRecord(Resources& r, const std::string& path);
  std::shared_ptr<void> LoadWith(std::type_index type, std::string_view path,
                                 const AnyLoader& loader);
  std::shared_ptr<void> LoadWithRaw(std::type_index type, std::string_view path,
                                    std::shared_ptr<void> (*loader)(Resources&,
                                                                    const std::string&));
  bool ReadRecordJson(
      const std::string& path,
      const std::function<bool(const nlohmann::json&, const std::string& file)>& read);
  void RegisterBuiltins();
  float BakedPixelsPerUnit(const std::string& path);
  // The atlas that holds a picture (its group's index, read once), or null.
  const nlohmann::json* AtlasFor(const std::string& path, std::string* group);

  std::vector<std::string> _roots;
  std::vector<std::string> _canonicalRoots;
  std::map<std::type_index, AnyLoader> _loaders;
  std::map<Key, std::shared_ptr<void>, KeyLess> _cache;
  std::set<Key, KeyLess> _loading;  // loads in progress, to stop cycles (a template placing itself)
  std::optional<nlohmann::json> _bakeZooms;  // assets/bake.json, read once when first needed
  bool _bakeZoomsRead = false;
  std::optional<nlohmann::json> _bakedList;  // bake_zooms.json: path -> zoom of what was baked
  bool _bakedListRead = false;
  std::optional<nlohmann::json> _atlasGroups;  // atlas/index.json: path -> group
  bool _atlasGroupsRead = false;
  std::map<std::string, std::optional<nlohmann::json>, std::less<>> _atlasIndex;  // by group
  friend std::shared_ptr<Sprite> LoadSprite(Resources& r, const std::string& path);
};

// The built-in sprite loader (exposed for tests and tools).
std::shared_ptr<Sprite> LoadSprite(Resources& r, const std::string& path);
// Width and height from a PNG file's header; false when it is not a PNG.
bool ReadPngSize(const std::string& file, int& width, int& height);

// The largest picture the game decodes (64 MB as RGBA); the biggest authored one is far smaller.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr int64_t kMaxPicturePixels = int64_t(kMaxPictureSide) * kMaxPictureSide;
// Reads the size from the header, before anything is decoded; false, with one log line naming
// the file, when it is not a PNG or has more pixels than kMaxPicturePixels.
bool CheckPicture(const std::string& file, int& width, int& height);

}  // namespace engine

// --- Template parts ------------------------------------------------------------------------------
#include "platform/core/serialize.h"

namespace engine {

template <class T>
std::shared_ptr<void> Resources::ParseRecord(Resources& r, const std::string& path) {
  auto record = std::make_shared<T>();
  bool ok = r.ReadRecordJson(path, [&](const nlohmann::json& j, const std::string& file) {
    LoadContext ctx(file, &r);
    return ReadRecord(j, ctx, *record);
  });
  return ok ? std::static_pointer_cast<void>(record) : nullptr;
}

template <class T>
std::shared_ptr<T> Resources::LoadRecord(std::string_view path) {
  static_assert(HasFields<T>, "LoadRecord needs a type with Fields(FieldVisitor&)");
  return std::static_pointer_cast<T>(LoadWithRaw(typeid(T), path, &ParseRecord<T>));
}

namespace detail {
template <class T>
std::shared_ptr<void> LoadRecordErased(Resources& r, const std::string& path) {
  return r.LoadRecord<T>(path);
}
}  // namespace detail

}  // namespace engine

// Gives every Resources a loader for Type, from any .cpp of any library:
//   ENGINE_REGISTER_RESOURCE_LOADER(AudioClip, &LoadClip);  // std::shared_ptr<AudioClip>
//                                                            // LoadClip(Resources&, const
//                                                            std::string&)
#define ENGINE_REGISTER_RESOURCE_LOADER(Type, Fn)                                    \
  namespace {                                                                        \
  [[maybe_unused]] const bool ENGINE_REGISTRY_CAT(engine_loader_, __COUNTER__) =     \
      ::engine::Resources::AddDefaultLoader(typeid(Type), [](::engine::Resources& r, \
                                                             const std::string& p) { \
        return std::static_pointer_cast<void>(std::shared_ptr<Type>((Fn)(r, p)));    \
      });                                                                            \
  }                                                                                  \
  static_assert(true, "")
