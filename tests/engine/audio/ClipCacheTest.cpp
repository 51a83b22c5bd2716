// The disk cache of rendered clips: what goes in comes out, and damage is never played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/ClipCache.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

std::string FreshFolder(const char* name) {
  const std::string dir = testing::TempDir() + "/" + name;
  fs::remove_all(dir);
  return dir;
}

TEST(ClipCache, StoresLoadsPrunesAndIgnoresDamagedFiles) {
  const engine::ClipCache cache(FreshFolder("clip-cache"));
  const engine::AudioClip clip("tune", 2, 32000, {0.5f, -0.5f, 0.25f, 1.0f, -1.0f, 0.0f});
  ASSERT_TRUE(cache.Store(42, clip));
  const auto back = cache.Load(42, "tune");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name(), "tune");
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->frequency(), 32000);
  ASSERT_EQ(back->data().size(), clip.data().size());
  for (std::size_t i = 0; i < clip.data().size(); ++i) {
    EXPECT_NEAR(back->data()[i], clip.data()[i], 1.0 / 32767);
  }
  EXPECT_FALSE(cache.Load(43, "other"));

  // Cut short, or not a clip at all: a log line and nothing to play.
  ASSERT_TRUE(cache.Store(7, clip));
  std::string file;
  for (const auto& e : fs::directory_iterator(cache.folder())) {
    if (e.path().filename().string().find("0000000000000007") == 0) file = e.path().string();
  }
  ASSERT_FALSE(file.empty());
  fs::resize_file(file, fs::file_size(file) - 2);
  {
    engine::LogCapture log;
    EXPECT_FALSE(cache.Load(7, "cut"));
    EXPECT_TRUE(log.Contains("damaged"));
  }
  { std::ofstream(file, std::ios::trunc) << "garbage that is long enough to hold a header"; }
  EXPECT_FALSE(cache.Load(7, "garbage"));

  cache.Prune({42});
  EXPECT_TRUE(cache.Load(42, "tune"));
  EXPECT_FALSE(fs::exists(file));
}

TEST(ClipCache, AnEmptyFolderTurnsItOff) {
  const engine::ClipCache off("");
  EXPECT_FALSE(off.enabled());
  EXPECT_FALSE(off.Store(1, engine::AudioClip("x", 1, 100, {0.1f})));
  EXPECT_FALSE(off.Load(1, "x"));
}

TEST(ClipCache, KeysAreTheSameOnEveryBuild) {
  // FNV-1a reference values.
  EXPECT_EQ(engine::HashText(""), 14695981039346656037ull);
  EXPECT_EQ(engine::HashText("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_NE(engine::HashText("tempo 120"), engine::HashText("tempo 121"));
  EXPECT_NE(engine::HashText("x", 1), engine::HashText("x", 2));
}

}  // namespace
