/*
 * Holds typed values in a map and mirrors the whole map to disk. The constructor builds the path
 * and runs Load, which fills the map or leaves it empty after setting a bad file aside. Setters
 * and DeleteKey touch only the map and raise _dirty; Save turns the map into text, checks its size
 * and passes it to WriteFileDurably. With a folder set, _dirty drops only after that succeeds, so
 * the next Save retries a failed one.
 */
#include "platform/core/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// WriteFileDurably builds its file name with this text and RemoveLeftoverTemps searches for it, so
// both must keep sharing it.
constexpr std::string_view kTempMarker = ".tmp-";

std::string ErrnoText(int err) { return std::strerror(err); }

// Closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Closes now and reports a failed close: for a written file it may be the only sign of a
  // failed write.
  bool Close() {
    // The member becomes -1 before the close, so the destructor cannot close the same number again
    // after the system has reused it. An already closed Fd counts as success.
    int f = fd;
    fd = -1;
    return f < 0 || ::close(f) == 0;
  }
};

// write may accept only part of the data, so the loop advances by what was taken until nothing is
// left. On false, errno still holds the reason for the caller to log.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

bool ReadUpTo(int fd, size_t limit, std::string& out) {
  out.clear();
  char buf[16 * 1024];
  // Reading may pass the limit by up to one buffer, which is how the caller detects an oversized
  // file. With a limit of 1048576, 64 full reads land exactly on it and one more pass runs: 0
  // bytes means the file fits, more means it does not.
  while (out.size() <= limit) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  return true;
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace

FileStore::FileStore(std::string dir) : _dir(std::move(dir)) {
  if (_dir.empty()) return;
  _path = (fs::path(_dir) / kFileName).string();
  std::error_code ec;
  fs::create_directories(_dir, ec);
  if (ec) LogError("store: cannot create the folder " + _dir + ": " + ec.message());
  Load();
}

bool FileStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

int FileStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  // A key that holds a string gives null here, so the caller gets the default even though HasKey
  // returns true.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

std::string FileStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void FileStore::SetInt(std::string_view key, int value) {
  auto it = _values.find(key);
  if (it == _values.end()) {
    _values.emplace(std::string(key), value);
  } else {
    // An equal value leaves _dirty alone and spares a disk write. If the key holds a string, old
    // is null and the int replaces it.
    if (const int* old = std::get_if<int>(&it->second); old && *old == value) return;
    it->second = value;
  }
  _dirty = true;
}

void FileStore::SetString(std::string_view key, std::string_view value) {
  auto it = _values.find(key);
  if (it == _values.end()) {
    _values.emplace(std::string(key), std::string(value));
  } else {
    if (const auto* old = std::get_if<std::string>(&it->second); old && *old == value) return;
    it->second = std::string(value);
  }
  _dirty = true;
}

void FileStore::DeleteKey(std::string_view key) {
  auto it = _values.find(key);
  if (it == _values.end()) return;
  _values.erase(it);
  _dirty = true;
}

bool FileStore::Save() {
  if (_dir.empty()) {
    _dirty = false;
    return true;
  }
  if (!_dirty) return true;
  // Starting from an object makes an empty store save as {}; a default json value would be written
  // as null, which Load rejects.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : _values) {
    if (const int* i = std::get_if<int>(&value)) {
      j[key] = *i;
    } else {
      j[key] = std::get<std::string>(value);
    }
  }
  // Bytes that are not UTF-8 become U+FFFD rather than making the whole save fail.
  std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  if (text.size() > kMaxFileBytes) {
    // Load would refuse it, so writing it would lose everything at the next launch.
    LogError("store: not saved: the state would be " + std::to_string(text.size()) +
             " bytes, over the limit of " + std::to_string(kMaxFileBytes));
    return false;
  }
  if (!WriteFileDurably(text)) return false;
  _dirty = false;
  return true;
}

bool FileStore::WriteFileDurably(const std::string& text) {
  // The file sits beside the target because rename replaces a file atomically only within one
  // filesystem.
  const std::string temp = _path + std::string(kTempMarker) + std::to_string(::getpid());
  // errno arrives as an argument, so it is captured before unlink can overwrite it.
  auto fail = [&](const char* step, int err) {
    ::unlink(temp.c_str());
    LogError("store: not saved (" + std::string(step) + " " + temp + ": " + ErrnoText(err) + ")");
    return false;
  };

  Fd f(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (f.fd < 0) return fail("open", errno);
  if (!WriteAll(f.fd, text.data(), text.size())) return fail("write", errno);
  // The data must be on disk before the rename, or a power loss could leave the new name pointing
  // at missing content.
  if (::fsync(f.fd) != 0) return fail("fsync", errno);
  if (!f.Close()) return fail("close", errno);

  // The temporary file stays on disk here, as after a real crash, and _dirty stays set because
  // Save sees a failure.
  if (_stopBeforeRename) return false;

  if (::rename(temp.c_str(), _path.c_str()) != 0) return fail("rename", errno);

  // The rename itself is only durable once the folder's entry is on disk.
  Fd d(::open(_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Only a warning, since the rename has already put the new state in place.
  if (d.fd < 0 || ::fsync(d.fd) != 0)
    LogWarning("store: saved, but the folder could not be synced: " + ErrnoText(errno));
  return true;
}

void FileStore::RemoveLeftoverTemps() const {
  const std::string prefix = std::string(kFileName) + std::string(kTempMarker);
  std::error_code ec;
  // Paths are collected first and removed afterwards, so the folder does not change while it is
  // being iterated.
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(_dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) leftovers.push_back(it->path());
  }
  for (const auto& p : leftovers) {
    std::error_code rm;
    fs::remove(p, rm);
    if (rm) LogWarning("store: cannot remove the leftover " + p.string() + ": " + rm.message());
  }
}

void FileStore::MoveAside(const std::string& why) {
  std::string aside = _path + ".bad-" + UtcStamp();
  struct stat st {};
  // The stamp has one-second resolution, so a second bad file in the same second gets "-1", then
  // "-2", instead of replacing the first. lstat also sees a dangling symlink as a taken name.
  for (int i = 1; ::lstat(aside.c_str(), &st) == 0 && i < 100; ++i)
    aside = _path + ".bad-" + UtcStamp() + "-" + std::to_string(i);
  if (::rename(_path.c_str(), aside.c_str()) == 0) {
    LogError("store: " + _path + " " + why + "; moved aside to " + aside +
             ", starting from the defaults");
  } else {
    LogError("store: " + _path + " " + why + "; starting from the defaults (could not move it " +
             "aside: " + ErrnoText(errno) + ")");
  }
}

void FileStore::Load() {
  RemoveLeftoverTemps();

  Fd f(::open(_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd < 0) {
    if (errno != ENOENT) MoveAside("cannot be opened (" + ErrnoText(errno) + ")");
    return;  // no file: the first launch
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    f.Close();
    MoveAside("is not a regular file");
    return;
  }
  std::string text;
  if (!ReadUpTo(f.fd, kMaxFileBytes, text)) {
    // Saved first, because closing the descriptor may change errno.
    int err = errno;
    f.Close();
    MoveAside("cannot be read (" + ErrnoText(err) + ")");
    return;
  }
  f.Close();
  if (text.size() > kMaxFileBytes) {
    MoveAside("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return;
  }
  if (text.empty()) {
    MoveAside("is empty");
    return;
  }
  std::string parseError;
  auto parsed = ParseJson(text, &parseError);
  if (!parsed) {
    MoveAside("is not valid JSON (" + parseError + ")");
    return;
  }
  nlohmann::json& j = *parsed;
  if (!j.is_object()) {
    MoveAside("does not hold a JSON object");
    return;
  }

  std::string dropped;
  int droppedCount = 0;
  for (auto& [key, value] : j.items()) {
    if (value.is_number_integer()) {
      // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
      // become -1 and pass the range check. So 2147483647 is kept and 2147483648 is dropped.
      bool fits = value.is_number_unsigned()
                      ? value.get<uint64_t>() <= uint64_t(INT_MAX)
                      : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX;
      if (fits) {
        _values.emplace(key, int(value.get<int64_t>()));
        continue;
      }
    } else if (value.is_string()) {
      _values.emplace(key, value.get<std::string>());
      continue;
    }
    // Every dropped value is counted, but only the first five keys are named, each cut to 40
    // bytes, to keep the log line short.
    if (++droppedCount <= 5)
      dropped += (dropped.empty() ? "\"" : ", \"") + key.substr(0, 40) + "\"";
  }
  if (droppedCount > 0)
    LogWarning("store: " + _path + ": ignored " + std::to_string(droppedCount) +
               " value(s) that are neither a whole number nor a string: " + dropped +
               (droppedCount > 5 ? ", ..." : ""));
}

}  // namespace engine
