// The disk cache of rendered clips: what goes in comes out, streamed, and nothing in a file is
// trusted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/ClipCache.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// Stores a three-frame clip in a temporary folder, loads it back, and then spoils the entry's
// bytes to see it refused. Load is told the key and the shape the recipe expects; it gives back a
// streamed clip and its loudness, or nothing. The tests reach the file itself through PathOf, and
// patch it at fixed header offsets with ReadAll, Poke and WriteAll. FreshFolder clears what an
// earlier run left but does not create the folder, so Store has to; the process id keeps parallel
// runs apart.
std::string FreshFolder(const char* name) {
  const std::string dir = testing::TempDir() + "/" + std::to_string(::getpid()) + "-" + name;
  fs::remove_all(dir);
  return dir;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites sizeof(T) bytes in the machine's own byte order. Callers name T, because a bare 1
// would be an int and might have the wrong width for the field. Nothing checks the range: at +
// sizeof(T) must lie inside the string.
template <typename T>
void Poke(std::string& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The struct starts zeroed, so a path that cannot be read gives mode 0 and fails the comparison.
unsigned Mode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

const engine::AudioClip kTune("tune", 2, 32000,
                              std::vector<float>{0.5f, -0.5f, 0.25f, 1.0f, -1.0f, 0.0f});
// Has to agree with kTune: six samples in two channels are three frames.
const engine::ClipShape kShape{2, 32000, 3};

TEST(ClipCache, StoresOwnerOnlyAndLoadsAStreamOfTheSameSamples) {
  // Neither of the last two folders exists yet, so Store must make both, and both must be closed
  // to other users.
  const std::string folder = FreshFolder("clip-cache") + "/squid/audio";
  const engine::ClipCache cache(folder);
  ASSERT_TRUE(cache.Store(42, kTune, -17.5));
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(fs::path(folder).parent_path().string()), 0700u);
  EXPECT_EQ(Mode(cache.PathOf(42)), 0600u);

  double loudness = 0;
  const auto back = cache.Load(42, "tune", kShape, loudness);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->streamed());
  EXPECT_EQ(back->bytes(), 0u);
  EXPECT_EQ(back->name(), "tune");
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->frequency(), 32000);
  // Compared with what kTune itself gives back, not with the literals, so any rounding on the way
  // into a clip is on both sides.
  EXPECT_EQ(back->ToFloat(), kTune.ToFloat());
  EXPECT_DOUBLE_EQ(loudness, -17.5);
  EXPECT_TRUE(engine::ClipEntryProblem(ReadAll(cache.PathOf(42)), 42, kShape).empty());
  EXPECT_FALSE(cache.Load(43, "other", kShape, loudness));

  // Prune takes the keys to keep: with 42 listed the entry stays, with an empty list it goes.
  cache.Prune({42});
  EXPECT_TRUE(fs::exists(cache.PathOf(42)));
  cache.Prune({});
  EXPECT_FALSE(fs::exists(cache.PathOf(42)));
}

// Each of these was once played as it was, or made the loader allocate what the header
// claimed (4 294 967 295 frames: 17 GB and an abort at every start).
TEST(ClipCache, AnEntryThatIsNotWhatItsKeyAndRecipePromiseIsRemadeWithOneLogLine) {
  const engine::ClipCache cache(FreshFolder("clip-cache-bad"));
  ASSERT_TRUE(cache.Store(7, kTune, -20));
  const std::string good = ReadAll(cache.PathOf(7));
  // A 48-byte header, then 3 frames of 2 channels at 2 bytes a sample, which is 12 bytes.
  ASSERT_EQ(good.size(), 48u + 12u);
  // The old header: magic, format, channels, rate, then the frames it claims.
  std::string claim(24, '\0');
  std::memcpy(claim.data(), "SQCL", 4);
  Poke<std::uint32_t>(claim, 4, 1);
  Poke<std::uint32_t>(claim, 8, 2);
  Poke<std::uint32_t>(claim, 12, 44100);
  Poke<std::uint64_t>(claim, 16, 4294967295ull);
  struct Case {
    const char* what;
    std::string bytes;
    engine::ClipShape expected;
  };
  std::vector<Case> cases = {
      {"a 24-byte header claiming 2^32 - 1 frames", claim, kShape},
      {"cut short", good.substr(0, good.size() - 2), kShape},
      {"the header alone", good.substr(0, 48), kShape},
      {"garbage", std::string(100, 'x'), kShape},
      {"empty", "", kShape},
      {"a recipe that now makes a longer clip", good, {2, 32000, 4}},
      {"a recipe that now makes a different rate", good, {2, 44100, 3}},
  };
  // Works on a copy of the good entry, so each case differs from a valid file in one place only.
  auto changed = [&](const char* what, auto&& change) {
    std::string bytes = good;
    change(bytes);
    cases.push_back({what, bytes, kShape});
  };
  changed("the old format",
          [](std::string& b) { Poke<std::uint32_t>(b, 4, 1); });  // logged as such, below
  // Byte 50 lies in the second sample, as the header ends at 48. Length and header stay right, so
  // only a check over the samples themselves can notice.
  changed("one sample changed", [](std::string& b) { b[50] ^= 1; });
  changed("the rate rewritten", [](std::string& b) { Poke<std::uint32_t>(b, 12, 8000); });
  changed("the frames claimed 2^28",
          [](std::string& b) { Poke<std::uint64_t>(b, 16, 1ull << 28); });
  // A whole entry that says key 8 under the file name of key 7.
  changed("another key's entry", [](std::string& b) { Poke<std::uint64_t>(b, 24, 8); });
  changed("the loudness rewritten", [](std::string& b) { Poke<double>(b, 32, 0.0); });
  changed("the loudness not a number", [](std::string& b) { Poke<double>(b, 32, NAN); });

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(cache.PathOf(7), c.bytes);
    EXPECT_FALSE(engine::ClipEntryProblem(c.bytes, 7, c.expected).empty());
    double loudness = 0;
    {
      // Lives only as long as this block, so just the lines of this one Load are counted.
      engine::LogCapture log;
      EXPECT_FALSE(cache.Load(7, "tune", c.expected, loudness));
      EXPECT_EQ(log.Count(c.what == std::string("the old format") ? "another version" : "damaged"),
                1)
          << log.Text();
    }
    // The game then makes the clip again and stores it over the bad entry.
    const engine::AudioClip remade("tune", c.expected.channels, c.expected.rate,
                                   std::vector<float>(c.expected.frames * 2, 0.1f));
    // Store must replace what is there; otherwise a bad entry would be refused again at each
    // start.
    ASSERT_TRUE(cache.Store(7, remade, -30));
    EXPECT_TRUE(cache.Load(7, "tune", c.expected, loudness));
  }
}

TEST(ClipCache, ALinkOrAFifoInPlaceOfAnEntryIsNotFollowedOrWaitedOn) {
  const engine::ClipCache cache(FreshFolder("clip-cache-odd"));
  ASSERT_TRUE(cache.Store(1, kTune, -20));
  // The link's target is a good entry, so the refusal can only come from the link itself.
  fs::rename(cache.PathOf(1), cache.folder() + "/elsewhere");
  fs::create_symlink(cache.folder() + "/elsewhere", cache.PathOf(1));
  double loudness = 0;
  engine::LogCapture log;
  EXPECT_FALSE(cache.Load(1, "tune", kShape, loudness));
  // Removes the link and not its target; mkfifo would fail if the name were still taken.
  fs::remove(cache.PathOf(1));
  ASSERT_EQ(mkfifo(cache.PathOf(1).c_str(), 0600), 0);
  // A plain blocking open of a FIFO with no writer would hang here for good.
  EXPECT_FALSE(cache.Load(1, "tune", kShape, loudness));
  EXPECT_EQ(log.Count("damaged"), 2) << log.Text();
}

TEST(ClipCache, AnEmptyFolderTurnsItOff) {
  const engine::ClipCache off("");
  EXPECT_FALSE(off.enabled());
  EXPECT_FALSE(off.Store(1, kTune, -20));
  double loudness = 0;
  EXPECT_FALSE(off.Load(1, "x", kShape, loudness));
}

// An entry is found again by its key, so the hash must not change between runs or builds.
// std::hash makes no such promise.
TEST(ClipCache, KeysAreTheSameOnEveryBuild) {
  // FNV-1a reference values.
  EXPECT_EQ(engine::HashText(""), 14695981039346656037ull);
  EXPECT_EQ(engine::HashText("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_NE(engine::HashText("tempo 120"), engine::HashText("tempo 121"));
  // The second argument goes into the hash too, so the same text can give different keys.
  EXPECT_NE(engine::HashText("x", 1), engine::HashText("x", 2));
}

}  // namespace
