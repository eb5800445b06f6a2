/*
 * Checks which links the app may open and when. The fixture builds a temporary install folder,
 * points the LinkOpener configuration at it and collects each logged "link" event. One test feeds
 * a table of addresses to IsAllowed, which decides on the address alone. The other walks the gate
 * through closed, open and closed again, first without a shell and then with a fake one, and
 * compares the return values with the recorded events. The order of calls in that second test
 * matters, because its assertions index the events by position.
 */
#include "services/link_opener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/shell.h"
#include "support/game_env.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using WumoLibs::LinkOpener;

struct FakeShell : engine::IShell {
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  bool SetClipboardText(const std::string& text) override {
    clipboard = text;
    return true;
  }
  std::vector<std::string> opened;
  std::string clipboard;
};

// An install folder with the privacy page, and a file next to it that is not part of it.
struct OpenerTest : ::testing::Test {
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "popride-links-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string's own buffer, so dir can be set only
    // after this call.
    ASSERT_TRUE(::mkdtemp(t.data()));
    dir = t;
    fs::create_directories(dir / "assets" / "docs");
    std::ofstream(dir / "assets" / "docs" / "privacy page.html") << "<p>hi</p>";
    std::ofstream(dir / "secret.txt") << "no";
    engine::Sinks().echoInfoToStderr = false;
    // Other event types are dropped, so an index into links counts link and clipboard requests
    // alone.
    engine::Sinks().listeners.push_back([this](const json& ev) {
      if (ev["type"] == "link") links.push_back(ev);
    });
    LinkOpener::Config().web = {"https://popride.example.org/privacy"};
    LinkOpener::Config().appStreamId = "io.github.popride.PopRide";
    LinkOpener::Config().installRoots = {(dir / "assets").string()};
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  popride::test::GameEnv env{popride::test::Bare()};
  engine::Engine& e = env.E();
  fs::path dir;
  std::vector<json> links;
};

TEST_F(OpenerTest, OnlyTheAppsOwnAddressesAndSchemesAreAllowed) {
  const std::string page =
      LinkOpener::FileUrl((dir / "assets" / "docs" / "privacy page.html").string());
  EXPECT_NE(page.find("privacy%20page.html"), std::string::npos);
  struct Case {
    std::string url;
    bool allowed;
  };
  // Near misses sit beside the accepted forms: an extra query, another scheme or host, and paths
  // that leave assets through plain or percent-encoded parent steps. A file must also exist, so
  // missing.html is refused although it lies under the install root.
  const Case cases[] = {
      {"https://popride.example.org/privacy", true},
      {"https://popride.example.org/privacy?x=1", false},
      {"https://evil.example.org/", false},
      {"http://popride.example.org/privacy", false},
      {LinkOpener::MailtoUrl("Pop Ride", "Balloons & rides!\nfor little ones"), true},
      {"mailto:someone@example.org?body=hi", false},
      {"mailto:?body=%zz", false},
      {"appstream://io.github.popride.PopRide", true},
      {"appstream://org.other.App", false},
      {page, true},
      {LinkOpener::FileUrl((dir / "secret.txt").string()), false},
      {LinkOpener::FileUrl((dir / "assets" / "docs" / ".." / ".." / "secret.txt").string()), false},
      {"file://" + (dir / "assets" / "docs").string() + "/%2e%2e/%2e%2e/secret.txt", false},
      {LinkOpener::FileUrl((dir / "assets" / "missing.html").string()), false},
      {"file://relative/path", false},
      {"javascript:alert(1)", false},
      {"https://popride.example.org/privacy extra", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::string why;
    EXPECT_EQ(LinkOpener::IsAllowed(c.url, &why), c.allowed) << why;
  }
}

TEST_F(OpenerTest, NothingOpensOutsideAGrownUpPopupAndHeadlessRunsOnlyRecord) {
  const std::string store = LinkOpener::StoreUrl();
  EXPECT_EQ(store, "appstream://io.github.popride.PopRide");
  EXPECT_FALSE(LinkOpener::Open(store));  // the gate was not passed
  EXPECT_FALSE(LinkOpener::CopyText("hello"));
  LinkOpener::GateOpened();
  EXPECT_TRUE(LinkOpener::Open(store));  // no system opener: recorded only
  EXPECT_FALSE(LinkOpener::Open("https://evil.example.org/"));
  // Four requests, four events: the store link and the copy refused before the gate, the store
  // link recorded, the foreign address refused. A refusal is logged too, so links[1] belongs to
  // CopyText.
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0]["result"], "refused");
  EXPECT_EQ(links[2]["result"], "recorded");
  EXPECT_EQ(links[2]["url"], store);
  EXPECT_EQ(links[3]["result"], "refused");

  FakeShell shell;
  e.SetShell(&shell);
  EXPECT_TRUE(LinkOpener::Open(store));
  EXPECT_TRUE(LinkOpener::CopyText("Pop Ride!"));
  LinkOpener::GateClosed();
  EXPECT_FALSE(LinkOpener::Open(store));
  // One entry proves that neither the earlier recorded open nor the one after GateClosed reached
  // the shell.
  EXPECT_EQ(shell.opened, std::vector<std::string>{store});
  EXPECT_EQ(shell.clipboard, "Pop Ride!");
  // The engine belongs to the fixture and outlives this local shell, so its pointer must be
  // cleared before the test body ends.
  e.SetShell(nullptr);
}

}  // namespace
