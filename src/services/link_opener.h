// The one way the game opens something outside itself: a web page, the mail program, the
// software centre or a page that ships with the game. Only these are opened:
//   https://...        exactly one of the app parameters' addresses (LinkAddresses::web)
//   mailto:?...        no recipient (the grown-up picks one), a percent-encoded query only
//   appstream://<id>   the app's own AppStream id, or one of the promoted apps' ids
//   file://...         an existing file inside one of the install's asset folders
// and only while a grown-up popup opened past the parental gate is up (GateOpened .. GateClosed).
// Every request is written to the event log ({"type":"link",...}); without a system opener
// (headless, tests) it is only recorded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace WumoLibs {

struct LinkAddresses {
  std::vector<std::string> web;                // https addresses the app parameters name
  std::string appStreamId;                     // "io.github.popride.PopRide"
  std::vector<std::string> otherAppStreamIds;  // the promoted apps' pages (from their data file)
  std::vector<std::string> installRoots;       // folders whose files may be opened
};

class LinkOpener {
 public:
  static constexpr const char* kDefaultAppStreamId = "io.github.popride.PopRide";

  // For the running app (fresh for each Engine).
  static LinkAddresses& Config();

  // The parental gate passed and a grown-up popup opened / that popup closed.
  static void GateOpened();
  static void GateClosed();
  static bool IsGateOpen();

  // "appstream://" + the app's id.
  static std::string StoreUrl();
  // "mailto:?subject=..&body=.." with both percent-encoded.
  static std::string MailtoUrl(std::string_view subject, std::string_view body);
  // "file://" + the absolute path, percent-encoded.
  static std::string FileUrl(std::string_view absolutePath);

  // Whether `url` is one that may be opened (the gate aside); `why` says why not.
  static bool IsAllowed(std::string_view url, std::string* why = nullptr);
  // Opens `url` when it is allowed and the gate is open. True when it was handed on (or, with
  // no system opener, recorded).
  static bool Open(std::string_view url);
  // Puts `text` on the clipboard, under the same gate. True when done (or recorded).
  static bool CopyText(std::string_view text);
};

}  // namespace WumoLibs
