/*
 * Derives the asset folders from where the running executable lies on disk. The path read from
 * /proc/self/exe gives a starting folder; the installed layout is tried there first, and the build
 * layout is searched for upwards only if that fails.
 */
#include "platform/core/asset_roots.h"

#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

std::string ExecutablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::vector<std::string> FindAssetRootsFrom(const std::string& exePath) {
  if (exePath.empty()) return {};
  const fs::path dir = fs::path(exePath).parent_path();
  if (fs::path installed = dir / ".." / "share" / "popride" / "assets"; IsDir(installed))
    return {fs::weakly_canonical(installed).string()};
  fs::path d = dir;
  // For /b/x/y/z/app this tries /b/x/y/z, /b/x/y, /b/x and /b. The root folder is its own parent,
  // so the break below keeps it from being tested repeatedly.
  for (int up = 0; up <= 3 && !d.empty(); ++up, d = d.parent_path()) {
    if (IsDir(d / "baked") && IsDir(d / "source-assets"))
      return {(d / "baked").string(), (d / "source-assets").string()};
    if (d == d.root_path()) break;
  }
  return {};
}

std::vector<std::string> FindAssetRoots() {
  const std::string exe = ExecutablePath();
  std::vector<std::string> roots = FindAssetRootsFrom(exe);
  if (roots.empty())
    LogError("no assets found next to " + (exe.empty() ? std::string("the program") : exe) +
             " (expected ../share/popride/assets); give --assets DIR");
  return roots;
}

}  // namespace engine
