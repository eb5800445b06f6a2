// Where the game's assets are, found from the executable's own location, so a binary that is
// installed or copied elsewhere needs no --assets and no build path is compiled in.
//
//   <exe>/../share/popride/assets   an installed tree: one folder, pictures already baked
//   <dir>/baked, <dir>/source-assets
//                                   a build tree, <dir> being the executable's folder or one of
//                                   its three parents (tests, benchmarks and tools sit below it);
//                                   source-assets is the link the build makes to assets/
#pragma once

#include <string>
#include <vector>

namespace engine {

// The roots for the running executable (see above); empty, after one log line, when none is
// found.
std::vector<std::string> FindAssetRoots();
// The same for an executable at `exePath` (tests).
std::vector<std::string> FindAssetRootsFrom(const std::string& exePath);
// The running executable's absolute path, "" when the system does not tell.
std::string ExecutablePath();

}  // namespace engine
