/*
 * Checks the on-disk store of recorded runs, one file per world, against a real temporary folder:
 * which recording wins, file permissions, the limit on worlds and recovery from a file that cannot
 * be read. Put and Get share state only through that folder, so tests alter files and their times
 * directly between calls.
 */
#include "progression/GhostStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class GhostStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string; dir_
    // is set only once the folder exists.
    std::string pattern = (fs::temp_directory_path() / "squid-ghosts-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string Recording(std::int64_t score) {
    return "squid-run 1\nversion x\nworld 7\nscore " + std::to_string(score) + "\nend\n";
  }
  static unsigned Mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // The mask drops the file type bits and leaves the permissions.
    return st.st_mode & 0777;
  }
  std::string dir_;
};

TEST_F(GhostStoreTest, KeepsTheBestGameOfEachWorldPrivately) {
  ASSERT_TRUE(GhostStore::Put(dir_, 7, 50, Recording(50), false));
  // True means the request was handled, not that the file changed.
  EXPECT_TRUE(GhostStore::Put(dir_, 7, 40, Recording(40), false));  // worse: the 50 stays
  EXPECT_EQ(GhostStore::ScoreOf(dir_, 7), 50);
  EXPECT_TRUE(GhostStore::Put(dir_, 7, 60, Recording(60), false));
  EXPECT_EQ(GhostStore::Get(dir_, 7), Recording(60));
  // A run downloaded to race replaces the player's own, better or not.
  EXPECT_TRUE(GhostStore::Put(dir_, 7, 10, Recording(10), true));
  EXPECT_EQ(GhostStore::ScoreOf(dir_, 7), 10);
  EXPECT_FALSE(GhostStore::Get(dir_, 8));
  EXPECT_EQ(Mode(GhostStore::Folder(dir_)), 0700u);
  EXPECT_EQ(Mode(GhostStore::Folder(dir_) + "/7.run"), 0600u);
  EXPECT_FALSE(GhostStore::Put(dir_, 9, 1, std::string(GhostStore::kMaxFileBytes + 1, 'x'), true));
}

TEST_F(GhostStoreTest, KeepsOnlyTheMostRecentlyPlayedWorlds) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (std::uint64_t w = 1; w <= GhostStore::kMaxSeeds; ++w) {
    ASSERT_TRUE(GhostStore::Put(dir_, w, 1, Recording(1), false));
    // Files written in quick succession could share a timestamp, so times are set a second apart,
    // with world 1 the oldest.
    fs::last_write_time(GhostStore::Folder(dir_) + "/" + std::to_string(w) + ".run",
                        old + std::chrono::seconds(w));
  }
  // Reading renews world 1, which makes world 2 the one evicted when world 1000 exceeds the limit.
  ASSERT_TRUE(GhostStore::Get(dir_, 1));  // played: now the newest
  ASSERT_TRUE(GhostStore::Put(dir_, 1000, 1, Recording(1), false));
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(GhostStore::Folder(dir_)))
    n += e.path().extension() == ".run";
  EXPECT_EQ(n, GhostStore::kMaxSeeds);
  EXPECT_TRUE(GhostStore::Get(dir_, 1));
  EXPECT_FALSE(GhostStore::Get(dir_, 2));  // the least recently played went
}

TEST_F(GhostStoreTest, AnUnreadableGhostIsSetAside) {
  ASSERT_TRUE(GhostStore::Put(dir_, 7, 5, Recording(5), false));
  const std::string file = GhostStore::Folder(dir_) + "/7.run";
  fs::remove(file);
  // A directory under the file's name makes reading fail whatever the user's permissions.
  fs::create_directory(file);  // not a file at all
  EXPECT_FALSE(GhostStore::Get(dir_, 7));
  EXPECT_TRUE(fs::exists(GhostStore::Folder(dir_) + "/7.corrupt"));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(GhostStore::Put(dir_, 7, 1, Recording(1), false));  // the world can have one again
}

}  // namespace
