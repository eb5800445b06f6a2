/*
 * Turns zip packages from a server into files in memory and keeps downloads in a cache folder.
 * ReadRemotePackage goes over the archive twice: first it judges the name and kind of each entry,
 * then it inflates the remaining ones while counting bytes and measuring pictures. A single
 * refusal empties the whole result and leaves one reason in `why`. The address helpers decide
 * which URLs are acceptable and how ids are written into them. The cache helpers build on each
 * other: CachePicture compares through ReadCachedFile and writes through WriteFileAtomic. Nothing
 * is remembered between calls except the files on disk.
 */
#include "services/remote_package.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/render_types.h"

namespace WumoLibs {

namespace {

// `prefix` must already be lower case, since only the characters of `s` are folded. The unsigned
// cast keeps bytes above 0x7f within what std::tolower accepts.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Unix file type bits kept in the upper half of a zip entry's external attributes.
constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kTypeLink = 0120000;
constexpr uint32_t kTypeFile = 0100000;
constexpr uint32_t kTypeDir = 0040000;

// Closes with zip_discard because the archive is only read; zip_close is the call that writes
// changes back.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Stores the reason if the caller asked for one; `why` may be null.
bool Refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// A short, printable form of an entry name from outside, for the log.
std::string Printable(std::string_view name) {
  std::string out;
  // Control bytes become "?" so a name cannot break up the log line. A name of 61 bytes shows its
  // first 60 and "...".
  for (char c : name.substr(0, 60))
    out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (name.size() > 60) out += "...";
  return "\"" + out + "\"";
}

}  // namespace

// The pointer refers into `files`, so it holds only while that vector is neither changed nor
// destroyed. With duplicate names the first entry wins.
const PackageFile* RemotePackage::Find(std::string_view name) const {
  for (const PackageFile& f : files)
    if (f.name == name) return &f;
  return nullptr;
}

bool IsSafePackageEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  for (char c : name)
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  size_t start = 0;
  // The `<=` lets the loop look at the empty segment after a trailing "/". "a/b/" gives "a", "b"
  // and "", and the last one passes because it ends at name.size(); "a//b" is refused at its empty
  // middle segment.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view seg = name.substr(start, end - start);
    // A trailing "/" (a folder entry) leaves one empty last segment, which is fine.
    if (seg.empty() && end != name.size()) return false;
    if (seg == "." || seg == "..") return false;
    if (end == name.size()) break;
    start = end + 1;
  }
  // "C:" at the start would be absolute somewhere.
  return !(name.size() >= 2 && name[1] == ':');
}

// Needs 24 bytes: 8 of signature, 4 of chunk length, 4 spelling "IHDR", then 4 each for width and
// height. The outputs are written only on success.
bool PngHeaderSize(std::string_view b, int& width, int& height) {
  static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24) return false;
  for (int i = 0; i < 8; ++i)
    if (static_cast<unsigned char>(b[i]) != kSig[i]) return false;
  if (b.substr(12, 4) != "IHDR") return false;
  // Big-endian, so the bytes 00 00 08 00 give 2048. The cast to unsigned char comes first because
  // a negative char would spread its sign over the higher bits.
  auto be32 = [&](size_t at) {
    return (uint32_t(static_cast<unsigned char>(b[at])) << 24) |
           (uint32_t(static_cast<unsigned char>(b[at + 1])) << 16) |
           (uint32_t(static_cast<unsigned char>(b[at + 2])) << 8) |
           uint32_t(static_cast<unsigned char>(b[at + 3]));
  };
  const uint32_t w = be32(16), h = be32(20);
  // The upper bound is what makes the conversions to int below exact.
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
  width = int(w);
  height = int(h);
  return true;
}

std::optional<RemotePackage> ReadRemotePackage(std::string_view zipBytes,
                                               const PackageLimits& limits, std::string* why) {
  if (zipBytes.empty()) {
    Refuse(why, "the package is empty");
    return std::nullopt;
  }
  zip_error_t err;
  zip_error_init(&err);
  // The source reads the caller's buffer; freep = 0 leaves it with the caller.
  zip_source_t* src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &err);
  if (!src) {
    zip_error_fini(&err);
    Refuse(why, "the package cannot be read");
    return std::nullopt;
  }
  // On success the archive takes over `src`; on failure it stays ours, hence the zip_source_free
  // below. ZIP_CHECKCONS asks libzip for extra consistency checks while opening.
  std::unique_ptr<zip_t, ZipCloser> archive(
      zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err));
  if (!archive) {
    zip_source_free(src);
    // The message text belongs to `err`, so it is copied into the reason before zip_error_fini
    // releases it.
    Refuse(why, std::string("not a zip package (") + zip_error_strerror(&err) + ")");
    zip_error_fini(&err);
    return std::nullopt;
  }
  zip_error_fini(&err);

  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0 || count > limits.maxEntries) {
    Refuse(why, "the package has " + std::to_string(count) + " entries (at most " +
                    std::to_string(limits.maxEntries) + ")");
    return std::nullopt;
  }

  // Every name and kind first: a refused package is refused before anything is inflated.
  struct Entry {
    // The position in the archive, kept because skipped folders make it differ from the position
    // in `entries`.
    zip_uint64_t index;
    std::string name;
  };
  std::vector<Entry> entries;
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_uint64_t idx = zip_uint64_t(i);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), idx, ZIP_FL_ENC_RAW, &st) != 0 ||
        !(st.valid & ZIP_STAT_NAME)) {
      Refuse(why, "an entry of the package cannot be read");
      return std::nullopt;
    }
    // The raw name, so a name that is not valid text is judged by its bytes.
    std::string name(st.name);
    if (!IsSafePackageEntryName(name)) {
      Refuse(why, "refused entry name " + Printable(name));
      return std::nullopt;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      Refuse(why, "encrypted entry " + Printable(name));
      return std::nullopt;
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive.get(), idx, 0, &opsys, &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
      // The upper 16 bits hold the Unix mode: attributes of 0xA1FF0000 give 0120777, which masks
      // to 0120000, a link. A type of 0 means none was recorded, and such an entry is not refused
      // here.
      const uint32_t type = (attributes >> 16) & kTypeMask;
      if (type != 0 && type != kTypeFile && type != kTypeDir) {
        Refuse(why, (type == kTypeLink ? "link entry " : "special entry ") + Printable(name));
        return std::nullopt;
      }
      // A folder may be marked by its mode alone, without a "/" at the end of its name; the test
      // below catches those marked by name.
      if (type == kTypeDir) continue;
    }
    if (name.back() == '/') continue;  // a folder
    entries.push_back({idx, std::move(name)});
  }

  RemotePackage out;
  // Shared by all entries, so many small files meet the same limit as one big file.
  size_t total = 0;
  for (const Entry& e : entries) {
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), e.index, 0));
    if (!file) {
      Refuse(why, "entry " + Printable(e.name) + " cannot be opened");
      return std::nullopt;
    }
    PackageFile pf{e.name, {}};
    char buffer[16384];
    // Reads until 0 instead of relying on the size the archive states. libzip compares the
    // checksum at the end of the data, so damage may show only on the last read.
    for (;;) {
      const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
      if (n < 0) {
        Refuse(why, "entry " + Printable(e.name) + " is damaged");
        return std::nullopt;
      }
      if (n == 0) break;
      total += size_t(n);
      // Tested before the append, so bytes beyond the limit are never kept. With the default of 8
      // MiB, 8388608 bytes pass and one more refuses the package.
      if (total > limits.maxUnpackedBytes) {
        Refuse(why, "the package unpacks to more than " + std::to_string(limits.maxUnpackedBytes) +
                        " bytes");
        return std::nullopt;
      }
      pf.bytes.append(buffer, size_t(n));
    }
    int w = 0, h = 0;
    // Goes by content, not by file ending: a file without a PNG header is kept unmeasured.
    if (PngHeaderSize(pf.bytes, w, h) && (w > limits.maxPictureSide || h > limits.maxPictureSide)) {
      Refuse(why, "picture " + Printable(e.name) + " is " + std::to_string(w) + "x" +
                      std::to_string(h) + " (at most " + std::to_string(limits.maxPictureSide) +
                      " a side)");
      return std::nullopt;
    }
    out.files.push_back(std::move(pf));
  }
  return out;
}

// Hashes kind, id and version in that order. The start value, the order and the separators all
// shape the name, so changing one means that files cached earlier are no longer found.
std::string PackageCacheFileName(std::string_view kind, std::string_view id, int version) {
  // FNV-1a, 64 bits: stable across runs and builds (std::hash is not).
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
    h ^= 0xff;  // a separator, so ("ab","c") and ("a","bc") differ
    h *= 1099511628211ull;
  };
  mix(kind);
  mix(id);
  mix(std::to_string(version));
  char text[24];
  // Padding with zeros keeps the length fixed: 16 digits here, 20 characters with ".zip".
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return std::string(text) + ".zip";
}

std::string PercentEncode(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Works on bytes, so a two-byte UTF-8 character becomes two escapes, C3 A9 giving "%C3%A9". "%"
  // itself becomes "%25", so encoding twice changes the result.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `out` is cleared first and holds the part decoded so far on failure, so use it only after a true
// result.
bool PercentDecode(std::string_view in, std::string& out, bool plusIsBlank) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '%') {
      // Both digits must be present: "%4" has i + 2 equal to its size and fails, while "%41" gives
      // 4 * 16 + 1 = 65, "A".
      if (i + 2 >= in.size()) return false;
      int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      c = char(hi * 16 + lo);
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      c = ' ';
    }
    // Runs after decoding, so "%00" and "%0A" are refused just like raw control bytes. The
    // unsigned cast lets bytes from 0x80 up pass.
    if ((unsigned char)c < 0x20 || c == 0x7f) return false;
    out += c;
  }
  return true;
}

bool IsSecureOrLoopbackUrl(std::string_view url) {
  if (StartsWithNoCase(url, "https://")) return url.size() > 8;
  if (!StartsWithNoCase(url, "http://")) return false;
  std::string_view rest = url.substr(7);
  const size_t end = rest.find_first_of("/?#");
  std::string_view hostPort = rest.substr(0, end);
  // Without this, "localhost:80@other" would read as localhost although the host it names is
  // "other".
  if (hostPort.find('@') != std::string_view::npos) return false;  // no user part to hide behind
  std::string_view host = hostPort;
  if (!host.empty() && host.front() == '[') {
    // Without a "]", npos + 1 wraps to 0, the host becomes empty and the comparison fails.
    host = host.substr(0, host.find(']') + 1);
    return host == "[::1]";
  }
  host = host.substr(0, host.find(':'));
  if (host == "localhost") return true;
  // 127.a.b.c with numeric parts only.
  if (host.substr(0, 4) != "127.") return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return dots == 3;
}

// Can be called repeatedly, as an existing folder is no error for create_directories. CachePicture
// takes the "" of a failure as a reason to return nullptr.
std::string RemoteCacheDir() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || e->Config().userDir.empty()) return {};
  const std::string dir = e->Config().userDir + "/promo";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return ec ? std::string() : dir;
}

bool ReadCachedFile(const std::string& path, std::string& out, size_t maxBytes) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The size is tested before `out` is allocated, so an oversized file costs no memory.
  if (ec || size > maxBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(size_t(size), '\0');
  return bool(in.read(out.data(), std::streamsize(size)));
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".part";
  {
    // The block ends the stream's life, which flushes and closes the file before it is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), std::streamsize(bytes.size()))) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

std::shared_ptr<engine::Sprite> CachePicture(const std::string& dir, const std::string& fileName,
                                             std::string_view pngBytes) {
  int w = 0, h = 0;
  if (dir.empty() || !PngHeaderSize(pngBytes, w, h)) return nullptr;
  const std::string file = dir + "/" + fileName;
  std::string existing;
  // A cached file longer than the new picture is not even read, and one of equal length must also
  // match byte for byte. An unchanged picture is therefore not rewritten, while changed content
  // under the same name is.
  if (!(ReadCachedFile(file, existing, pngBytes.size()) && existing == pngBytes) &&
      !WriteFileAtomic(file, pngBytes))
    return nullptr;
  auto s = std::make_shared<engine::Sprite>();
  s->path = "promo/" + fileName;
  s->file = file;
  s->textureWidth = w;
  s->textureHeight = h;
  s->pixelRect = {0, 0, float(w), float(h)};
  s->pixelsPerUnit = 100;
  return s;
}

}  // namespace WumoLibs
