// Packages of pictures and templates that come from a server (other apps' artwork, experiments):
// a zip held in memory, unpacked into memory only after every entry has passed its checks.
//
// The server is not ours to trust, so a package is refused as a whole (one reason, for one log
// line) when it is not a readable zip, has more than maxEntries entries, an entry whose name is
// absolute, has "." or ".." segments, a backslash, a NUL byte or a control character, an entry
// that is a link or encrypted, more than maxUnpackedBytes in all (counted while inflating, so a
// size the archive lies about does not help), or a PNG wider or taller than maxPictureSide
// (read from its header, before anything decodes it). Folder entries are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
struct Sprite;
}

namespace WumoLibs {

struct PackageLimits {
  int maxEntries = 64;
  size_t maxUnpackedBytes = 8u << 20;
  int maxPictureSide = 2048;
};

struct PackageFile {
  std::string name;   // the entry's path inside the package, "/"-separated
  std::string bytes;  // its whole content
};

struct RemotePackage {
  std::vector<PackageFile> files;
  // The entry of exactly that name, or nullptr.
  const PackageFile* Find(std::string_view name) const;
};

// The package's files, or nothing with `why` saying what was refused.
std::optional<RemotePackage> ReadRemotePackage(std::string_view zipBytes,
                                               const PackageLimits& limits, std::string* why);

// True for a relative "/"-separated name without empty, "." or ".." segments, backslashes or
// control characters.
bool IsSafePackageEntryName(std::string_view name);

// Width and height from a PNG's header bytes; false when they are not a PNG header.
bool PngHeaderSize(std::string_view bytes, int& width, int& height);

// The cache file name of a download: a hash of what identifies it, never the ids themselves, so
// a server's id can never shape a path ("<16 hex digits>.zip").
std::string PackageCacheFileName(std::string_view kind, std::string_view id, int version);

// RFC 3986 percent-encoding of everything but unreserved characters, for ids inside addresses.
std::string PercentEncode(std::string_view s);
// The value of one hex digit, or -1.
int HexDigit(char c);
// Percent-decodes; false for a broken escape or a control byte (a NUL would cut a path). With
// plusIsBlank, "+" reads as a blank, as in a query value.
bool PercentDecode(std::string_view in, std::string& out, bool plusIsBlank);

// https://..., or http:// to a loopback address (127.0.0.0/8, [::1], localhost) for tests.
bool IsSecureOrLoopbackUrl(std::string_view url);

// --- The download cache --------------------------------------------------------------------------

// The folder downloaded packages and their pictures are kept in: the engine's user folder +
// "/promo" (created on demand); "" when the run keeps nothing.
std::string RemoteCacheDir();
// The whole file, when it exists and is at most maxBytes.
bool ReadCachedFile(const std::string& path, std::string& out, size_t maxBytes);
// Written beside its place and renamed over it, so a cut-off write never looks like a package.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);
// A package's PNG written to <dir>/<fileName> (unless it is there already) and a sprite over it:
// whole picture, centred pivot, 100 pixels per unit. nullptr when it is not a PNG or cannot be
// written.
std::shared_ptr<engine::Sprite> CachePicture(const std::string& dir, const std::string& fileName,
                                             std::string_view pngBytes);

}  // namespace WumoLibs
