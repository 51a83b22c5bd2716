/*
 * Checks which folder ResolveProfileDirectory settles on, and what it leaves on disk, for a usable
 * override, an unusable one and none. The fixture gives each test a fresh temporary folder and
 * removes it afterwards; the default case points XDG_DATA_HOME there to stay out of the real
 * user's data.
 */
#include "engine/prefs/ProfileDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

class ProfileDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable string, and dir_ can be set only
    // after the call.
    std::string pattern = (fs::temp_directory_path() / "profile-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // With an error code, a failed clean-up does not throw.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ProfileDirectoryTest, AnOverrideIsCreatedWithItsParentsForTheOwnerOnly) {
  // mkdtemp gives owner-only access, so the group bits are added to make a change to this folder
  // show.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  fs::path wanted = dir_ / "a" / "b";
  EXPECT_EQ(engine::ResolveProfileDirectory(wanted.string()), wanted.string());
  EXPECT_TRUE(fs::is_directory(wanted));
  for (const fs::path& made : {dir_ / "a", wanted})
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec)
      << "a folder that was there keeps its permissions";
}

TEST_F(ProfileDirectoryTest, AnOverrideThatCannotBeAFolderIsRefusedWithALogLine) {
  fs::path file = dir_ / "file";
  { std::ofstream(file) << "x"; }
  engine::LogCapture log;
  EXPECT_EQ(engine::ResolveProfileDirectory(file.string()), "");
  // An empty override is refused and logged like the file, unlike nullopt, which picks the
  // default.
  EXPECT_EQ(engine::ResolveProfileDirectory(std::string()), "");
  EXPECT_EQ(log.Count("PREFS: "), 2) << log.Text();
}

TEST_F(ProfileDirectoryTest, TheDefaultIsThePlatformsPerUserFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied, since setenv may invalidate the pointer from getenv.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  std::string resolved = engine::ResolveProfileDirectory(std::nullopt);
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(resolved, (dir_ / "squidstudio" / "squid").string() + "/");
  EXPECT_TRUE(fs::is_directory(resolved));
}

}  // namespace
