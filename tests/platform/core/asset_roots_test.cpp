/*
 * Builds small directory trees in a fresh temporary folder and checks which asset folders are
 * found from a program's path. The program files themselves are not created, so in the fixture
 * tests only the folders around the given path decide the result. The last test looks from the
 * running test binary instead.
 */
#include "platform/core/asset_roots.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {
namespace fs = std::filesystem;

struct AssetRoots : ::testing::Test {
  fs::path root;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "popride-roots-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer, and pattern holds the
    // real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }
  void Dir(const std::string& rel) { fs::create_directories(root / rel); }
  std::string At(const std::string& rel) { return (root / rel).string(); }
};

TEST_F(AssetRoots, AnInstalledTreeIsFoundBesideTheProgram) {
  Dir("usr/bin");
  Dir("usr/share/popride/assets");
  // A build tree further up does not win over the installed one.
  Dir("baked");
  // Together with baked this completes a build tree two levels above usr/bin, so the single
  // expected result shows precedence, not a missing rival.
  fs::create_directory_symlink(root / "usr", root / "source-assets");
  EXPECT_EQ(FindAssetRootsFrom(At("usr/bin/popride")),
            std::vector<std::string>{At("usr/share/popride/assets")});
}

TEST_F(AssetRoots, ABuildTreeGivesItsBakedFolderThenTheSources) {
  Dir("src/assets");
  Dir("build/baked");
  Dir("build/tools/content");
  Dir("build/a/b/c/d");
  fs::create_directory_symlink(root / "src/assets", root / "build/source-assets");
  const std::vector<std::string> expected = {At("build/baked"), At("build/source-assets")};
  EXPECT_EQ(FindAssetRootsFrom(At("build/popride")), expected);
  // This program's folder is two levels below build, which is still accepted; the case below sits
  // four levels down.
  EXPECT_EQ(FindAssetRootsFrom(At("build/tools/content/content_tool")), expected);
  // Too deep below the build folder to be one of its programs.
  EXPECT_TRUE(FindAssetRootsFrom(At("build/a/b/c/d/x")).empty());
}

TEST_F(AssetRoots, NothingIsFoundForAProgramCopiedAlone) {
  Dir("elsewhere");
  Dir("half/baked");  // a baked folder without the sources is no build tree
  EXPECT_TRUE(FindAssetRootsFrom(At("elsewhere/popride")).empty());
  EXPECT_TRUE(FindAssetRootsFrom(At("half/popride")).empty());
  EXPECT_TRUE(FindAssetRootsFrom("").empty());
}

TEST(AssetRootsOfThisProgram, TheTestsFindTheBuildTree) {
  EXPECT_FALSE(ExecutablePath().empty());
  EXPECT_EQ(FindAssetRoots().size(), 2u);
}

}  // namespace
}  // namespace engine
