/*
 * Decides whether a link or a text may leave the game, and hands it to the system shell if so.
 * Open and CopyText first test the gate flag; Open then passes the address through IsAllowed,
 * which compares it with the configured addresses, ids and folders. Each request ends in Record,
 * whether it was refused, handed on or only recorded for want of a shell. The configuration and
 * the gate flag live in a shared ClassState, so Config() has to be filled before links can pass.
 */
#include "services/link_opener.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/shell.h"
#include "services/remote_package.h"

namespace WumoLibs {
namespace fs = std::filesystem;

namespace {

struct ClassState {
  LinkAddresses config;
  bool gateOpen = false;
};
ClassState& State() { return engine::Context<ClassState>(); }

// Takes an unsigned char because std::isalnum is undefined for negative values, which bytes above
// 0x7F can be as plain char.
bool IsUnreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
}

std::string Encode(std::string_view s, bool keepSlash) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (IsUnreserved(c) || (keepSlash && c == '/')) {
      out += char(c);
    } else {
      out += '%';
      // High half first, then low half: a blank, 0x20, becomes "%20", and a slash that is not kept
      // becomes "%2F".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool IsAppStreamId(std::string_view id) {
  if (id.empty() || id.size() > 128 || id.front() == '.' || id.back() == '.') return false;
  for (unsigned char c : id)
    if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
  return true;
}

bool Refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

bool InsideRoot(const fs::path& file, const std::vector<std::string>& roots) {
  std::error_code ec;
  // canonical resolves symbolic links and ".." and fails for a missing file, so the comparison
  // below sees the real location.
  fs::path real = fs::canonical(file, ec);
  if (ec || !fs::is_regular_file(real, ec)) return false;
  for (const std::string& r : roots) {
    fs::path root = fs::canonical(r, ec);
    // A root that does not exist is skipped, so one missing folder does not block the others.
    if (ec) continue;
    // Compares whole path components and not characters: with the root /a/b, the file /a/b/x is
    // inside and /a/bc/x is not.
    auto [a, b] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (a == root.end()) return true;
  }
  return false;
}

void Record(std::string_view what, std::string_view url, std::string_view result,
            std::string_view why = {}) {
  nlohmann::json ev = {{"action", what}, {"result", result}};
  // A copied text is not an address: only its length is logged.
  if (what == "copy")
    ev["chars"] = url.size();
  else
    ev["url"] = url;
  if (!why.empty()) ev["why"] = why;
  engine::EmitEvent("link", std::move(ev));
}

}  // namespace

LinkAddresses& LinkOpener::Config() { return State().config; }
// A flag and not a counter: one GateClosed shuts the gate however often it was opened.
void LinkOpener::GateOpened() { State().gateOpen = true; }
void LinkOpener::GateClosed() { State().gateOpen = false; }
bool LinkOpener::IsGateOpen() { return State().gateOpen; }

std::string LinkOpener::StoreUrl() {
  const std::string& id = Config().appStreamId;
  return "appstream://" + (id.empty() ? std::string(kDefaultAppStreamId) : id);
}

// Encode leaves only unreserved characters and "%XX", so the result meets the mail rules in
// IsAllowed. "A&B" becomes "A%26B" and cannot start a new field.
std::string LinkOpener::MailtoUrl(std::string_view subject, std::string_view body) {
  return "mailto:?subject=" + Encode(subject, false) + "&body=" + Encode(body, false);
}

std::string LinkOpener::FileUrl(std::string_view absolutePath) {
  return "file://" + Encode(absolutePath, true);
}

bool LinkOpener::IsAllowed(std::string_view url, std::string* why) {
  // Bytes from 0x7F up are refused too, so non-ASCII text has to arrive percent-encoded.
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f) return Refuse(why, "blanks or control characters in the address");
  if (url.substr(0, 8) == "https://") {
    // The whole address must match; an added slash or query is enough to refuse it.
    for (const std::string& w : Config().web)
      if (!w.empty() && url == w) return true;
    return Refuse(why, "not an address of the app's parameters");
  }
  if (url.substr(0, 8) == "mailto:?") {
    // The characters are checked first, then the escapes. "%4" at the very end fails because i + 2
    // falls outside the address.
    for (unsigned char c : url.substr(8))
      if (!IsUnreserved(c) && c != '%' && c != '=' && c != '&')
        return Refuse(why, "a mail link with more than an encoded query");
    // Encoded line breaks are fine in a mail body; only broken escapes are refused.
    for (size_t i = 8; i < url.size(); ++i)
      if (url[i] == '%' &&
          (i + 2 >= url.size() || HexDigit(url[i + 1]) < 0 || HexDigit(url[i + 2]) < 0))
        return Refuse(why, "a broken escape in the mail link");
    return true;
  }
  if (url.substr(0, 12) == "appstream://") {
    std::string_view id = url.substr(12);
    // Uses the same fallback id as StoreUrl, so the two agree when none is configured.
    const std::string own =
        Config().appStreamId.empty() ? kDefaultAppStreamId : Config().appStreamId;
    if (IsAppStreamId(id) && id == own) return true;
    for (const std::string& other : Config().otherAppStreamIds)
      if (IsAppStreamId(id) && id == other) return true;
    return Refuse(why, "not the app's own software-centre page");
  }
  if (url.substr(0, 7) == "file://") {
    std::string path;
    // The path is decoded before the folder check, so the check applies to the name the file
    // system would see.
    if (!PercentDecode(url.substr(7), path, false) || path.empty() || path.front() != '/')
      return Refuse(why, "not an absolute file address");
    if (!InsideRoot(fs::path(path), Config().installRoots))
      return Refuse(why, "not a file that ships with the game");
    return true;
  }
  return Refuse(why, "a kind of address the game does not open");
}

bool LinkOpener::Open(std::string_view url) {
  std::string why;
  // The gate is tested before the address, so a closed gate is the reason recorded even for an
  // address that is not allowed.
  if (!IsGateOpen()) {
    engine::LogWarning("a link was asked for outside a grown-up popup; not opened");
    Record("open", url, "refused", "the parental gate was not passed");
    return false;
  }
  if (!IsAllowed(url, &why)) {
    engine::LogWarning("link not opened: " + why);
    Record("open", url, "refused", why);
    return false;
  }
  engine::Engine* e = engine::Engine::Current();
  engine::IShell* shell = e ? e->Shell() : nullptr;
  if (!shell) {
    Record("open", url, "recorded");
    return true;
  }
  // The result is the shell's own answer, so false can also mean that an allowed link failed to
  // open.
  const bool ok = shell->OpenUrl(std::string(url));
  Record("open", url, ok ? "opened" : "failed");
  return ok;
}

// No address check applies here, since the text is not opened; the gate is the only condition.
bool LinkOpener::CopyText(std::string_view text) {
  if (!IsGateOpen()) {
    Record("copy", text, "refused", "the parental gate was not passed");
    return false;
  }
  engine::Engine* e = engine::Engine::Current();
  engine::IShell* shell = e ? e->Shell() : nullptr;
  if (!shell) {
    Record("copy", text, "recorded");
    return true;
  }
  const bool ok = shell->SetClipboardText(std::string(text));
  Record("copy", text, ok ? "copied" : "failed");
  return ok;
}

}  // namespace WumoLibs
