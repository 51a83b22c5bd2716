// A writer killed at random moments must always leave one whole generation of data on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsFile.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

constexpr int kKeys = 8;

// Every key of generation g has its own length and letters, so a mix of two generations, a cut
// or a stale block would all show.
std::string Payload(int g, int key) {
  size_t length = 6000 + static_cast<size_t>((g * 37 + key * 101) % 4000);
  return std::string(length, static_cast<char>('a' + (g + key) % 26)) + "#" + std::to_string(g);
}

void WriteGeneration(int g) {
  PlayerPrefs::SetInt("generation", g);
  PlayerPrefs::SetFloat("half", static_cast<float>(g) + 0.5f);
  for (int k = 0; k < kKeys; ++k) PlayerPrefs::SetString("key" + std::to_string(k), Payload(g, k));
}

// How the writer puts each generation on disk.
enum class Saving { Save, FrameLoop };

// Rewrites the store until killed; one byte on ready says the file has been read.
[[noreturn]] void Writer(const std::string& dir, int ready, Saving saving) {
  PlayerPrefs::Open(dir);
  char byte = 1;
  if (::write(ready, &byte, 1) != 1) _exit(1);
  for (int g = PlayerPrefs::GetInt("generation") + 1;; ++g) {
    WriteGeneration(g);
    if (saving == Saving::Save) {
      PlayerPrefs::Save();
    } else {
      PlayerPrefs::EndOfFrame();  // the writer thread is still busy while the next one starts
      usleep(200);
    }
  }
}

// The generation the file holds; fails the test unless the file is one whole generation.
int CheckWholeGeneration(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = engine::PrefsFile::Parse(text.str());
  EXPECT_TRUE(parsed.readable) << parsed.error << " (" << text.str().size() << " bytes)";
  EXPECT_TRUE(parsed.dropped.empty());
  EXPECT_EQ(parsed.values.size(), static_cast<size_t>(kKeys + 2));
  auto* g = std::get_if<std::int32_t>(&parsed.values["generation"]);
  if (!g) {
    ADD_FAILURE() << "no generation";
    return -1;
  }
  EXPECT_EQ(parsed.values["half"], engine::PrefValue(static_cast<float>(*g) + 0.5f));
  for (int k = 0; k < kKeys; ++k)
    EXPECT_EQ(parsed.values["key" + std::to_string(k)], engine::PrefValue(Payload(*g, k)))
        << "key " << k << " of generation " << *g;
  return *g;
}

bool HasTemporaryFile(const fs::path& dir, const fs::path& file) {
  const std::string prefix = fs::path(engine::AtomicFile::TempPrefix(file.string())).filename();
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(prefix)) return true;
  return false;
}

fs::path MakeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "prefs-crash-XXXXXX").string();
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  return pattern;
}

class PlayerPrefsCrash : public ::testing::TestWithParam<Saving> {};

TEST_P(PlayerPrefsCrash, AKilledWriterAlwaysLeavesOneWholeGeneration) {
  const fs::path dir = MakeTempDir();
  const fs::path file = dir / PlayerPrefs::kFileName;
  PlayerPrefs::ResetForTests();
  PlayerPrefs::Open(dir.string());
  WriteGeneration(0);
  PlayerPrefs::Close();

  std::mt19937 rng(20261223);
  // A slow disk or a sanitizer build writes a generation more slowly; the kills then wait
  // longer, so some generations still finish between them.
  int maxDelayMicros = 6000, killsWithoutProgress = 0;
  int lastGeneration = 0, killsMidWrite = 0;
  for (int kill = 0; kill < 200; ++kill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) Writer(dir.string(), ready[1], GetParam());
    // Kill only once the writer is past its start, so every kill lands among the writes.
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxDelayMicros)(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped early";
    if (HasTemporaryFile(dir, file)) ++killsMidWrite;

    int g = CheckWholeGeneration(file);
    ASSERT_FALSE(HasFailure()) << "after kill " << kill;
    ASSERT_GE(g, lastGeneration) << "an older generation came back";
    if (g > lastGeneration) {
      killsWithoutProgress = 0;
    } else if (++killsWithoutProgress == 10 && maxDelayMicros < 1'000'000) {
      maxDelayMicros *= 2;
      killsWithoutProgress = 0;
    }
    lastGeneration = g;
  }
  EXPECT_GT(lastGeneration, 0) << "the writer never finished a generation";
  EXPECT_GT(killsMidWrite, 0) << "no kill landed in the middle of a write";
  RecordProperty("generations", lastGeneration);
  RecordProperty("killsMidWrite", killsMidWrite);
  PlayerPrefs::ResetForTests();
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Saves, PlayerPrefsCrash,
                         ::testing::Values(Saving::Save, Saving::FrameLoop), [](const auto& param) {
                           return param.param == Saving::Save ? "Save" : "FrameLoop";
                         });

// A process that ends right after a frame, with or without Close, leaves every change on disk:
// the last frame's, handed to the writer thread, and one made after it.
TEST(PlayerPrefsExit, TheLastChangesAreOnDiskBeforeTheProcessEnds) {
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "Close" : "exit without Close");
    const fs::path dir = MakeTempDir();
    PlayerPrefs::ResetForTests();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PlayerPrefs::Open(dir.string());
      WriteGeneration(1);
      PlayerPrefs::EndOfFrame();
      WriteGeneration(2);
      PlayerPrefs::EndOfFrame();
      WriteGeneration(3);
      if (close) PlayerPrefs::Close();
      std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(CheckWholeGeneration(dir / PlayerPrefs::kFileName), 3);
    fs::remove_all(dir);
  }
}

}  // namespace
