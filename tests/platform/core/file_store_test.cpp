/*
 * Exercises FileStore, which keeps integer and string keys in one JSON file, against real folders
 * on disk. The fixture gives a test its own temporary folder, and a test typically plants bytes or
 * saves from one store, then opens a second store on the same folder to see what survived. Folder
 * listings and log counts show what happened to damaged, temporary and oversized data. One test
 * forks a child and kills it during saving, so the suite needs a POSIX system.
 */
#include "platform/core/file_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;
using engine::FileStore;

namespace {

class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetSinks();
    engine::Sinks().echoInfoToStderr = false;
    std::string tmpl = (fs::temp_directory_path() / "popride-store-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the X's in the buffer with the name it chose, so
    // dir can be taken from tmpl only after this call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
    engine::ResetSinks();
  }

  fs::path File() const { return fs::path(dir) / FileStore::kFileName; }
  // The temporary stream closes at the end of the statement, so the bytes are flushed before a
  // store opens the file; binary mode keeps them unchanged.
  void Write(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Every file of the folder whose name starts with `prefix`.
  std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
  }

  std::string dir;
};

TEST_F(FileStoreTest, FirstLaunchHasNoKeysAndWritesNothingUntilChanged) {
  FileStore s(dir);
  EXPECT_FALSE(s.HasKey("SessionCount"));
  EXPECT_EQ(s.GetInt("SessionCount"), 0);
  EXPECT_EQ(s.GetInt("SoundOn", 1), 1);
  EXPECT_EQ(s.GetString("ContentID", "letters"), "letters");
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(FileStoreTest, RoundTripKeepsIntsStringsTypesAndDeletes) {
  const std::string tricky = "qu\"ote\\ new\nline \xc3\xa9t\xc3\xa9 {}";
  {
    FileStore s(dir);
    s.SetInt("max", INT_MAX);
    s.SetInt("min", INT_MIN);
    s.SetInt("zero", 0);
    s.SetString("tricky", tricky);
    s.SetString("empty", "");
    s.SetString("becomesInt", "x");
    s.SetInt("becomesInt", 7);
    s.SetInt("gone", 1);
    s.DeleteKey("gone");
    ASSERT_TRUE(s.Save());
  }
  FileStore s(dir);
  EXPECT_EQ(s.Size(), 6u);
  EXPECT_EQ(s.GetInt("max"), INT_MAX);
  EXPECT_EQ(s.GetInt("min"), INT_MIN);
  EXPECT_TRUE(s.HasKey("zero"));
  EXPECT_EQ(s.GetString("tricky"), tricky);
  EXPECT_TRUE(s.HasKey("empty"));
  EXPECT_EQ(s.GetString("empty", "d"), "");
  EXPECT_EQ(s.GetInt("becomesInt"), 7);
  EXPECT_EQ(s.GetString("becomesInt", "d"), "d");  // an int key read as a string: the default
  EXPECT_FALSE(s.HasKey("gone"));
  EXPECT_TRUE(FilesStartingWith("prefs.json.").empty());  // no temp or bad files left behind
}

TEST_F(FileStoreTest, KeysAreNeverPaths) {
  {
    FileStore s(dir);
    s.SetInt("../../escape", 1);
    s.SetString("/etc/passwd", "x");
    ASSERT_TRUE(s.Save());
  }
  std::vector<fs::path> all;
  for (auto& e : fs::directory_iterator(dir)) all.push_back(e.path().filename());
  EXPECT_EQ(all, std::vector<fs::path>{FileStore::kFileName});
  FileStore s(dir);
  EXPECT_EQ(s.GetInt("../../escape"), 1);
}

struct BadFile {
  const char* name;
  std::string bytes;
};

TEST_F(FileStoreTest, UnreadableFilesAreMovedAsideAndDefaultsUsed) {
  // The NUL case passes its length, 9, because a plain literal would end at the NUL. The huge case
  // wraps kMaxFileBytes characters in 9 bytes of JSON, so it is valid JSON that is just over the
  // limit.
  const std::vector<BadFile> cases = {
      {"empty", ""},
      {"truncated", "{\"SessionCount\": 3, \"Conte"},
      {"not json", "hello"},
      {"array", "[1, 2, 3]"},
      {"bare string", "\"SessionCount\""},
      {"nul bytes", std::string("{\"a\"\0: 1}", 9)},
      {"bad utf-8", "{\"ContentID\": \"\xff\xfe\"}"},
      {"huge", "{\"a\": \"" + std::string(FileStore::kMaxFileBytes, 'x') + "\"}"},
      {"deep nesting", std::string(200000, '[') + std::string(200000, ']')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder and fresh log counts per case let the checks below expect exactly one moved
    // file and one error.
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::ResetSinks();
    engine::Sinks().echoInfoToStderr = false;
    Write(c.bytes);
    {
      FileStore s(dir);
      EXPECT_EQ(s.Size(), 0u);
      EXPECT_EQ(s.GetInt("SessionCount"), 0);
      EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 1);
      EXPECT_FALSE(fs::exists(File()));
      auto aside = FilesStartingWith("prefs.json.bad-");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(Read(aside[0]), c.bytes);  // kept intact for whoever looks into it
      // The store goes on working: the next save makes a good file again.
      s.SetInt("SessionCount", 1);
      ASSERT_TRUE(s.Save());
    }
    FileStore again(dir);
    EXPECT_EQ(again.GetInt("SessionCount"), 1);
  }
}

TEST_F(FileStoreTest, DeepNestingIsRefusedByTheParserWithItsReason) {
  std::vector<std::string> errors;
  // The listener holds a reference to the local vector, so it must not run after the test body
  // returns.
  engine::Sinks().listeners.push_back([&errors](const nlohmann::json& e) {
    if (e.value("level", "") == "error") errors.push_back(e.value("message", ""));
  });
  Write(R"({"SessionCount": 3, "x": )" + std::string(100000, '[') + std::string(100000, ']') +
        "}");
  FileStore s(dir);
  EXPECT_EQ(s.GetInt("SessionCount"), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("is not valid JSON (nested deeper than 64 levels)"), std::string::npos)
      << errors[0];
  EXPECT_EQ(FilesStartingWith("prefs.json.bad-").size(), 1u);
}

TEST_F(FileStoreTest, FolderWhereTheFileShouldBeIsMovedAside) {
  // The path exists but is a directory, which can neither be read as JSON nor replaced by renaming
  // a file over it, so it has to be moved before a save can work.
  fs::create_directories(File());
  FileStore s(dir);
  EXPECT_EQ(FilesStartingWith("prefs.json.bad-").size(), 1u);
  s.SetInt("k", 2);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(FileStore(dir).GetInt("k"), 2);
}

TEST_F(FileStoreTest, WrongValueTypesAreDroppedKeyByKey) {
  // Nine entries go in and three stay: 4, "numbers" and -2. The value 4294967296 is 2^32, too
  // large for an int, and is dropped rather than cut down to 0.
  Write(R"({"SessionCount": 4, "ContentID": "numbers", "f": 1.5, "b": true, "n": null,
            "a": [1], "o": {"x": 1}, "big": 4294967296, "neg": -2})");
  FileStore s(dir);
  EXPECT_EQ(s.Size(), 3u);
  EXPECT_EQ(s.GetInt("SessionCount"), 4);
  EXPECT_EQ(s.GetString("ContentID"), "numbers");
  EXPECT_EQ(s.GetInt("neg"), -2);
  EXPECT_FALSE(s.HasKey("f"));
  EXPECT_FALSE(s.HasKey("big"));
  // Six dropped keys produce a single warning, and unlike an unreadable file this one stays in
  // place.
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 1);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
  EXPECT_TRUE(fs::exists(File()));
}

TEST_F(FileStoreTest, CrashBetweenWriteAndRenameKeepsTheOldState) {
  {
    FileStore s(dir);
    s.SetInt("SessionCount", 5);
    s.SetString("ContentID", "shapes");
    ASSERT_TRUE(s.Save());
  }
  {
    FileStore s(dir);
    s.SetInt("SessionCount", 6);
    s.SetString("ContentID", "colors");
    // Makes Save give up once the temporary file is written but before the rename, so it returns
    // false while the real file still holds 5 and "shapes".
    s.SetStopBeforeRenameForTest(true);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(FilesStartingWith("prefs.json.tmp-").size(), 1u);  // the "crash" left it
  }
  FileStore s(dir);
  EXPECT_EQ(s.GetInt("SessionCount"), 5);
  EXPECT_EQ(s.GetString("ContentID"), "shapes");
  EXPECT_TRUE(FilesStartingWith("prefs.json.tmp-").empty());
  EXPECT_TRUE(FilesStartingWith("prefs.json.bad-").empty());
}

TEST_F(FileStoreTest, StateTooLargeToLoadIsNotSaved) {
  {
    FileStore s(dir);
    s.SetInt("SessionCount", 3);
    ASSERT_TRUE(s.Save());
    // The value alone fills kMaxFileBytes, so with quotes and the other key the file would be over
    // the limit. Save refuses it, and the file from the first save, with SessionCount 3, survives.
    s.SetString("blob", std::string(FileStore::kMaxFileBytes, 'x'));
    EXPECT_FALSE(s.Save());
  }
  FileStore s(dir);
  EXPECT_EQ(s.GetInt("SessionCount"), 3);
  EXPECT_FALSE(s.HasKey("blob"));
}

TEST_F(FileStoreTest, EmptyFolderNameKeepsStateInMemory) {
  FileStore s("");
  s.SetInt("a", 1);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(s.GetInt("a"), 1);
}

// A child saves in a loop, each state self-consistent, and is killed at a random moment; the
// file must always load and hold one whole state.
TEST_F(FileStoreTest, KilledWhileSavingAlwaysLeavesALoadableFile) {
  std::mt19937 rng(12345);
  int lastSeen = -1;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must leave through _exit: returning would carry on with the test run and remove
    // the folder the parent is still using.
    if (pid == 0) {
      FileStore s(dir);
      int start = s.GetInt("n", 0);
      for (int i = start + 1; i < start + 100000; ++i) {
        // The three values are all derived from i, so a mixture of two saves shows up as a
        // mismatch. For i = 5 the payload is 45000 times 'f' and check is 38.
        s.SetInt("n", i);
        s.SetString("payload", std::string(20000 + (i % 7) * 5000, char('a' + i % 26)));
        s.SetInt("check", i * 7 + 3);
        s.Save();
      }
      ::_exit(0);
    }
    ::usleep(std::uniform_int_distribution<int>(0, 30000)(rng));
    ::kill(pid, SIGKILL);
    // Waiting reaps the child and makes sure it no longer writes when the parent opens the store.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);

    engine::ResetSinks();
    engine::Sinks().echoInfoToStderr = false;
    FileStore s(dir);
    EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
    ASSERT_TRUE(FilesStartingWith("prefs.json.bad-").empty());
    EXPECT_TRUE(FilesStartingWith("prefs.json.tmp-").empty());
    if (!s.HasKey("n")) {
      EXPECT_EQ(lastSeen, -1);  // only before the first save ever landed
      continue;
    }
    int n = s.GetInt("n");
    // A kill may come before the round's first save lands, so n can equal lastSeen but must not
    // fall below it.
    EXPECT_GE(n, lastSeen);
    EXPECT_EQ(s.GetInt("check"), n * 7 + 3);
    EXPECT_EQ(s.GetString("payload"), std::string(20000 + (n % 7) * 5000, char('a' + n % 26)));
    lastSeen = n;
  }
  // Without this the test would pass even if no round had ever completed a save.
  EXPECT_GT(lastSeen, 0);
}

TEST_F(FileStoreTest, AnEngineWithAUserFolderKeepsItsStateThere) {
  {
    engine::EngineConfig config;
    config.userDir = dir;
    engine::Engine e(config);
    ASSERT_NE(e.Store(), nullptr);
    e.Store()->SetInt("SessionCount", 9);
  }  // saved as the engine goes
  EXPECT_EQ(FileStore(dir).GetInt("SessionCount"), 9);
  // Without a userDir there is no store, so Store() can be null and callers have to check it.
  engine::Engine plain;
  EXPECT_EQ(plain.Store(), nullptr);
}

}  // namespace
