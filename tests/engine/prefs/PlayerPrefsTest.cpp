/*
 * Drives the preferences store through its static calls against a real temporary folder, and
 * checks both the values it returns and the files it leaves behind. The fixture resets the
 * process-wide store before and after each test, so no values carry over. A typical test opens the
 * folder, changes values, pushes them out with EndFrame, Save, Close or Reopen, and then reads the
 * file itself or opens the store again. EndOfFrame leaves the writing to another thread, so the
 * disk may be inspected only after one of those four. Other tests plant damaged, oversized, locked
 * or odd files before Open and check the log, the copies set aside and FilePath, which is empty
 * when the store has no file to save to.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "PrefsFileReference.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsFile.h"

namespace {

// Built by appending: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string at -O2.
std::string Key(const char* prefix, std::size_t i) {
  std::string k = prefix;
  k += std::to_string(i);
  return k;
}

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using namespace std::chrono_literals;

// A file that is missing or cannot be opened reads as an empty string, so a comparison with real
// content fails without a separate existence check.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces whatever the file held. The unnamed stream is destroyed at the end of the statement,
// which flushes and closes it, so the text is in place before the store opens the file.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Directory order is unspecified, so callers check that there is exactly one file before they look
// at element 0. The folder must exist, or the iterator throws.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("prefs.json.corrupt-")) found.push_back(e.path());
  return found;
}

// A frame's end as the loop runs it, then a wait for the writer thread, so the disk can be read.
void EndFrame() {
  PlayerPrefs::EndOfFrame();
  PlayerPrefs::WaitForWrites();
}

// Matches by prefix, since the rest of a temporary name varies, as in "prefs.json.tmp-Ab12Cd".
int TemporaryFiles(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    n += e.path().filename().string().starts_with("prefs.json.tmp") ? 1 : 0;
  return n;
}

// The mask keeps just the nine read, write and execute bits, so a mode can be compared for
// equality with owner_read | owner_write. A link is followed to its target.
fs::perms Mode(const fs::path& p) {
  return fs::status(p).permissions() & fs::perms::all;
}

// Runs open, which must not wait on the pipe at fifo; a stand-in writer frees it after a few
// seconds if it does. Returns whether open got through on its own.
bool OpensWithoutWaitingFor(const fs::path& fifo, const std::function<void()>& open) {
  std::atomic<bool> done{false}, rescued{false};
  std::thread rescue([&] {
    // Polls up to 500 times 10 ms, about five seconds, but stops soon after open returns, so a
    // passing test does not pay for the full wait.
    for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(10ms);
    if (done) return;
    rescued = true;
    // O_NONBLOCK keeps the rescuer from getting stuck on the pipe itself.
    int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // a reader and a writer at once
    if (fd >= 0) ::close(fd);
  });
  open();
  // Must be set before the join, or the rescue thread would sit out its whole wait and then report
  // a rescue that was not needed.
  done = true;
  rescue.join();
  // Read only after the join, when the rescue thread can no longer change it.
  return !rescued;
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::ResetForTests();
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a mutable
    // string and is copied to dir_ only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / PlayerPrefs::kFileName;
  }
  void TearDown() override {
    PlayerPrefs::ResetForTests();
    // The error_code overload reports a failed removal without throwing, so cleanup cannot fail a
    // test that has passed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Close writes what is still pending and Open reads it back, so the checks that follow see what
  // survived on disk, not what was in memory.
  void Reopen() {
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir_.string());
  }
  fs::path dir_, file_;
};

TEST_F(PlayerPrefsTest, ValuesComeBackExactlyInMemoryAndAfterReopen) {
  const std::int32_t ints[] = {0, -1, 7, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()};
  // Covers negative zero, the smallest subnormal and the infinities, which JSON numbers cannot
  // express.
  const float floats[] = {0.1f,
                          -0.0f,
                          120.0f,
                          FLT_MAX,
                          -FLT_MIN,
                          1e-45f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  // The string with the nul needs its explicit length of 8, three letters, the nul and four
  // letters; without it the constructor would stop after "nul". The last string is not valid
  // UTF-8, which JSON text cannot carry as it is.
  const std::string strings[] = {"",
                                 "topdownSquid,squidSkin3",
                                 "quote \" slash \\ tab \t",
                                 "caf\xC3\xA9 \xF0\x9F\xA6\x91",
                                 std::string("nul\0byte", 8),
                                 "not utf-8 \xFF\xC0\xAF"};
  // Run once before and once after the reopen, so a failure shows whether a value was lost in
  // memory or on the way through the file.
  auto check = [&] {
    for (size_t i = 0; i < std::size(ints); ++i)
      EXPECT_EQ(PlayerPrefs::GetInt(Key("i", i)), ints[i]) << i;
    for (size_t i = 0; i < std::size(floats); ++i) {
      float f = PlayerPrefs::GetFloat(Key("f", i));
      // Compares bits because == holds 0.0f and -0.0f equal and would miss a lost sign.
      EXPECT_EQ(std::memcmp(&f, &floats[i], sizeof f), 0) << i << ": " << f;
    }
    // NaN never equals itself, so only its being a NaN is checked, not its bits.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    for (size_t i = 0; i < std::size(strings); ++i)
      EXPECT_EQ(PlayerPrefs::GetString(Key("s", i)), strings[i]) << i;
  };
  PlayerPrefs::Open(dir_.string());
  for (size_t i = 0; i < std::size(ints); ++i) PlayerPrefs::SetInt(Key("i", i), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i) PlayerPrefs::SetFloat(Key("f", i), floats[i]);
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  for (size_t i = 0; i < std::size(strings); ++i) PlayerPrefs::SetString(Key("s", i), strings[i]);
  check();
  Reopen();
  check();
  EXPECT_TRUE(engine::PrefsFile::Parse(ReadText(file_)).dropped.empty());
}

// The frame's saves reuse the last save's entries; whatever came and went in between, each file
// must be the whole store, byte for byte as the JSON library would write it.
TEST_F(PlayerPrefsTest, EachFramesFileIsTheWholeStoreAsTheJsonLibraryWritesIt) {
  using Change = std::function<void(engine::PrefValues&)>;
  // Each round edits the expected model, not the store; the loop below then brings the store in
  // line with it. The rounds add, grow, shrink, retype and erase entries, and one empties the
  // store, which must still yield a file.
  const Change rounds[] = {
      [](auto& v) { v["Coins"] = 5, v["Distance"] = 0.1f, v["equippedSkin"] = "squidSkin3"; },
      [](auto& v) { v["Coins"] = 6, v["equippedSkin"] = std::string(200, 'x'); },  // grows
      [](auto& v) { v["equippedSkin"] = "a", v["AAA first"] = -1, v["zzz last"] = 1e30f; },
      [](auto& v) { v["Coins"] = "now a string", v["Distance"] = 7; },  // types change
      [](auto& v) { v.erase("AAA first"), v.erase("Distance"), v["bytes"] = "\xFF\x80"; },
      [](auto& v) { v.clear(); },
      [](auto& v) { v["back"] = std::numeric_limits<float>::quiet_NaN(), v["Coins"] = 1; },
  };
  PlayerPrefs::Open(dir_.string());
  engine::PrefValues expected;
  for (std::size_t i = 0; i < std::size(rounds); ++i) {
    // The copy tells which keys this round erased. The store has to be told of those by DeleteKey,
    // as setting the remaining ones would leave them in place.
    engine::PrefValues before = expected;
    rounds[i](expected);
    for (const auto& [key, value] : before)
      if (!expected.contains(key)) PlayerPrefs::DeleteKey(key);
    // Sets every entry, changed or not. A value holds one type at a time, so exactly one of the
    // three branches runs for it.
    for (const auto& [key, value] : expected) {
      if (auto* n = std::get_if<std::int32_t>(&value)) PlayerPrefs::SetInt(key, *n);
      if (auto* f = std::get_if<float>(&value)) PlayerPrefs::SetFloat(key, *f);
      if (auto* t = std::get_if<std::string>(&value)) PlayerPrefs::SetString(key, *t);
    }
    EndFrame();
    EXPECT_EQ(ReadText(file_), prefs_reference::Serialize(expected)) << "round " << i;
  }
  // An explicit Save after a run of frame saves must produce the same bytes as well.
  PlayerPrefs::SetInt("Coins", 2);
  expected["Coins"] = 2;
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(ReadText(file_), prefs_reference::Serialize(expected));
}

// Open is never called here: the store works in memory without a folder.
TEST_F(PlayerPrefsTest, AbsentKeysAndOtherTypesGiveTheDefault) {
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("Distance"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetString("equippedSkin"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", 9), 9);

  PlayerPrefs::SetInt("k", 5);
  EXPECT_TRUE(PlayerPrefs::HasKey("k"));
  // The stored int 5 is not converted to 5.0f; a read as another type gives the caller's default,
  // 2.5f. The same holds the other way below, where a stored 5.0f read as an int gives 0.
  EXPECT_EQ(PlayerPrefs::GetFloat("k", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
  PlayerPrefs::SetString("k", "5");  // a set replaces the type
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "5");
  PlayerPrefs::SetFloat("k", 5.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("k"), 5.0f);
}

TEST_F(PlayerPrefsTest, DeletionsArePersisted) {
  PlayerPrefs::Open(dir_.string());
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetString("c", "x");
  Reopen();
  PlayerPrefs::DeleteKey("a");
  // Deleting an absent key must do no harm to the entries that remain.
  PlayerPrefs::DeleteKey("never there");
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  // The deletion has to reach the file too, or b and c would come back from the last save.
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, EndOfFrameWritesOnlyAfterAChange) {
  PlayerPrefs::Open(dir_.string());
  EndFrame();
  EXPECT_FALSE(fs::exists(file_)) << "nothing changed, nothing to write";
  PlayerPrefs::SetInt("Coins", 5);
  EndFrame();
  ASSERT_TRUE(fs::exists(file_));

  // Removing the file shows every later write.
  fs::remove(file_);
  // The deletion of the file is not noticed: without a changed value there is no write.
  EndFrame();
  PlayerPrefs::SetInt("Coins", 5);  // same value: no change
  PlayerPrefs::DeleteKey("absent");
  EndFrame();
  // An explicit Save also skips the write when nothing has changed.
  PlayerPrefs::Save();
  EXPECT_FALSE(fs::exists(file_));

  PlayerPrefs::SetInt("Coins", 6);
  EndFrame();
  ASSERT_TRUE(fs::exists(file_));
  fs::remove(file_);
  // No frame ends after this change, so only Close can write it. The new file holds the whole
  // store, which is why Coins is still 6 after the reopen although the file that first held it was
  // removed.
  PlayerPrefs::SetFloat("Distance", 1.0f);
  PlayerPrefs::Close();
  ASSERT_TRUE(fs::exists(file_)) << "Close flushes";
  PlayerPrefs::Open(dir_.string());
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 6);
  EXPECT_EQ(TemporaryFiles(dir_), 0);
}

TEST_F(PlayerPrefsTest, WithoutAFolderNothingTouchesTheDisk) {
  PlayerPrefs::Open("");  // what the app passes when no profile folder could be made
  PlayerPrefs::SetInt("Coins", 3);
  EndFrame();
  PlayerPrefs::Save();
  EXPECT_EQ(PlayerPrefs::FilePath(), "");
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 3);
}

TEST_F(PlayerPrefsTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
  // The text cut in half below gives the truncated case. In the last case three objects are open
  // around the arrays, the root, "values" and "Coins", so kMaxDepth - 2 arrays make a depth of
  // kMaxDepth + 1, one past the limit.
  std::string good = engine::PrefsFile::Serialize({{"Coins", 5}, {"equippedSkin", "squidSkin3"}});
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"blank", "  \n"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"binary", std::string("\x00\xFF\x13garbage", 10)},
      {"an array", "[1, 2, 3]"},
      {"no version", R"({"values":{"Coins":{"int":5}}})"},
      {"a future version", R"({"version":99,"values":{}})"},
      {"values not an object", R"({"version":1,"values":[1]})"},
      // Printing or freeing so deep a value would overflow the stack.
      {"nested 100 000 deep", R"({"version":1,"values":{"Coins":{"int":)" +
                                  std::string(100000, '[') + std::string(100000, ']') + "}}}"},
      {"nested one level too deep", R"({"version":1,"values":{"Coins":{"int":)" +
                                        std::string(engine::PrefsFile::kMaxDepth - 2, '[') +
                                        std::string(engine::PrefsFile::kMaxDepth - 2, ']') + "}}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, so the store and the files set aside by the previous case are
    // cleared first; otherwise its Coins or its copy could be taken for this one's.
    PlayerPrefs::ResetForTests();
    for (const auto& p : AsideFiles(dir_)) fs::remove(p);
    WriteText(file_, c.text);
    engine::LogCapture log;
    PlayerPrefs::Open(dir_.string());
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    auto aside = AsideFiles(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), c.text) << "the old file is kept byte for byte";
    EXPECT_TRUE(log.Contains("PREFS: " + file_.string() + " cannot be read")) << log.Text();
    EXPECT_TRUE(log.Contains(aside[0].string())) << log.Text();
    // The damaged file was moved, not copied, so its name is free for the next save.
    EXPECT_FALSE(fs::exists(file_));
    PlayerPrefs::SetInt("Coins", 1);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1) << "the store writes a fresh file";
  }
}

TEST_F(PlayerPrefsTest, BadEntriesAreDroppedOneByOneAndTheRestKept) {
  // Four entries are good, among them 7.0, which counts as an int because it has no fraction. Of
  // the rest, 5000000000 is above the int32 maximum of 2147483647 and 1e300 is above the float
  // maximum of about 3.4e38.
  const std::string text = R"({"version":1,"values":{
    "Coins":{"int":5}, "Whole":{"int":7.0}, "Distance":{"float":12.5}, "Skin":{"string":"a"},
    "NotTyped":5, "IntText":{"int":"5"}, "IntTooBig":{"int":5000000000}, "IntFraction":{"int":1.5},
    "FloatTooBig":{"float":1e300}, "FloatWord":{"float":"abc"}, "StringNumber":{"string":3},
    "TwoTypes":{"int":1,"float":2}, "UnknownType":{"bool":true}, "BadHex":{"bytes":"xyz"}}})";
  WriteText(file_, text);
  engine::LogCapture log;
  PlayerPrefs::Open(dir_.string());
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("Whole"), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("Distance"), 12.5f);
  EXPECT_EQ(PlayerPrefs::GetString("Skin"), "a");
  for (const char* bad : {"NotTyped", "IntText", "IntTooBig", "IntFraction", "FloatTooBig",
                          "FloatWord", "StringNumber", "TwoTypes", "UnknownType", "BadHex"}) {
    EXPECT_FALSE(PlayerPrefs::HasKey(bad)) << bad;
    EXPECT_TRUE(log.Contains(std::string("PREFS: dropped entry \"") + bad + "\"")) << bad;
  }
  auto aside = AsideFiles(dir_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadText(aside[0]), text) << "the original is kept for a human";

  // No value is set before this, so the dropped entries alone must be enough to make the store
  // write.
  EndFrame();  // the clean file replaces the damaged one
  auto reread = engine::PrefsFile::Parse(ReadText(file_));
  EXPECT_TRUE(reread.readable);
  EXPECT_TRUE(reread.dropped.empty());
  // Fourteen entries less the ten dropped.
  EXPECT_EQ(reread.values.size(), 4u);
}

TEST_F(PlayerPrefsTest, AValueOfAnotherKindIsReplacedOnlyWithTheOriginalKeptAside) {
  const std::string text = R"({"version":1,"values":{"Coins":{"string":"12"},"Best":{"float":3}}})";
  WriteText(file_, text);
  PlayerPrefs::Open(dir_.string());
  // Both entries are well formed, so Open has no reason to set the file aside. The original is
  // endangered only when a set changes an entry's type.
  EXPECT_TRUE(AsideFiles(dir_).empty()) << "nothing is lost by reading";
  PlayerPrefs::SetInt("Coins", 0);  // as the first-start default does for a wrong-typed entry
  // A second change of type, from float to int, must not make a second copy.
  PlayerPrefs::SetInt("Best", 1);
  EndFrame();
  auto aside = AsideFiles(dir_);
  ASSERT_EQ(aside.size(), 1u) << "one copy for the session";
  EXPECT_EQ(ReadText(aside[0]), text);
  EXPECT_EQ(fs::status(aside[0]).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // A store that started from no file has nothing to keep.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  PlayerPrefs::Open(dir_.string());
  // Fresh changes type just as Coins did, but no file was there at Open, so no copy is due.
  PlayerPrefs::SetString("Fresh", "a");
  PlayerPrefs::SetInt("Fresh", 1);
  EndFrame();
  EXPECT_TRUE(AsideFiles(dir_).empty());
}

TEST_F(PlayerPrefsTest, TheLockFileIsNeverALinksTarget) {
  const fs::path target = dir_ / "elsewhere.txt";
  WriteText(target, "keep");
  // The target starts readable by others, so a store that narrowed the mode through the link would
  // be caught by the last check.
  fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  fs::create_symlink(target, dir_ / PlayerPrefs::kLockFileName);
  PlayerPrefs::Open(dir_.string());
  PlayerPrefs::SetInt("Coins", 3);
  PlayerPrefs::Close();
  EXPECT_EQ(ReadText(target), "keep");
  EXPECT_TRUE(fs::is_symlink(dir_ / PlayerPrefs::kLockFileName));
  // fs::status follows links, so this is the mode of the target itself.
  EXPECT_NE(fs::status(target).permissions() & fs::perms::others_read, fs::perms::none)
      << "its mode is not the store's to change";
}

TEST_F(PlayerPrefsTest, AFailingDiskIsLoggedOnceAndNothingIsLost) {
  PlayerPrefs::Open(dir_.string());
  PlayerPrefs::SetInt("Coins", 1);
  // The first save succeeds, so the errors below come from a disk that stops working midway.
  // Removing the folder then makes each write fail.
  EndFrame();
  fs::remove_all(dir_);
  engine::LogCapture log;
  // A new value every frame makes each frame try to write again, yet five failures may log only
  // one line. The last value set is 10 + 4 = 14.
  for (int frame = 0; frame < 5; ++frame) {
    PlayerPrefs::SetInt("Coins", 10 + frame);
    EndFrame();
  }
  EXPECT_EQ(log.Count("PREFS: could not save preferences"), 1) << log.Text();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 14);
  fs::create_directories(dir_);
  EndFrame();  // no new change: no retry yet
  EXPECT_FALSE(fs::exists(file_));
  // A new change brings the retry, and the whole store is written, so Coins comes back as 14
  // although its own saves failed.
  PlayerPrefs::SetString("equippedSkin", "squidSkin1");
  EndFrame();
  EXPECT_TRUE(log.Contains("works again"));
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 14);
  EXPECT_EQ(PlayerPrefs::GetString("equippedSkin"), "squidSkin1");
}

TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsNeverOverwritten) {
  fs::create_directory(file_);  // exists, but reading it fails
  fs::path inside = file_ / "keep";
  WriteText(inside, "x");
  engine::LogCapture log;
  PlayerPrefs::Open(dir_.string());
  EXPECT_TRUE(log.Contains("not saved")) << log.Text();
  // The empty path shows that the store has let go of the file, so the set and Close that follow
  // have nowhere to write.
  EXPECT_EQ(PlayerPrefs::FilePath(), "");
  PlayerPrefs::SetInt("Coins", 3);
  PlayerPrefs::Close();
  EXPECT_TRUE(fs::exists(inside));
  // Unlike a file with damaged content, one that cannot be read at all is left where it is.
  EXPECT_TRUE(AsideFiles(dir_).empty());
}

TEST_F(PlayerPrefsTest, KeysThatAreNotUtf8AreRefused) {
  engine::LogCapture log;
  // Refused at the set, before any file is involved. Only keys are this strict; string values may
  // hold such bytes.
  PlayerPrefs::SetInt("bad\xFFkey", 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("bad\xFFkey"));
  EXPECT_TRUE(log.Contains("PREFS: refused a key"));
}

}  // namespace

namespace {

TEST_F(PlayerPrefsTest, AStoreLargerThanSixtyFourMebibytesIsSetAsideUnread) {
  { std::ofstream(file_) << R"({"version":1,"values":{}})"; }
  // (64 << 20) + 1 is 67108865 bytes, one past the limit. The file is extended with zeros, so
  // nothing that large has to be written out here.
  fs::resize_file(file_, (64u << 20) + 1);
  engine::LogCapture log;
  PlayerPrefs::Open(dir_.string());
  EXPECT_TRUE(log.Contains("larger than 64 MiB")) << log.Text();
  EXPECT_EQ(AsideFiles(dir_).size(), 1u);
  EXPECT_EQ(PlayerPrefs::FilePath(), file_.string()) << "a fresh file takes its place";
}

TEST_F(PlayerPrefsTest, APipeOrAFolderNamedLikeTheStoreIsNeitherReadNorReplaced) {
  // Opening a pipe to read normally blocks until a writer comes, which would hang the game at
  // startup, hence the watched Open below.
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  engine::LogCapture log;
  EXPECT_TRUE(OpensWithoutWaitingFor(file_, [&] { PlayerPrefs::Open(dir_.string()); }));
  EXPECT_TRUE(log.Contains("not a file")) << log.Text();
  EXPECT_EQ(PlayerPrefs::FilePath(), "");
  PlayerPrefs::SetInt("Coins", 1);
  // Save and Close must both report failure when a change cannot be stored, so the caller does not
  // take it for saved.
  EXPECT_FALSE(PlayerPrefs::Save()) << "nothing reaches the disk";
  EXPECT_FALSE(PlayerPrefs::Close());
  EXPECT_TRUE(fs::is_fifo(file_));
}

TEST_F(PlayerPrefsTest, AnEntryTooLongToShowIsCutInItsLogLine) {
  // One mebibyte of text where an int belongs: the entry is dropped, and its log line quotes the
  // value.
  const std::string huge(1 << 20, 'x');
  WriteText(file_, R"({"version":1,"values":{"Coins":{"int":")" + huge + R"("}}})");
  engine::LogCapture log;
  PlayerPrefs::Open(dir_.string());
  // The cut at 300 characters keeps a failure message short in case the log does hold the whole
  // value.
  EXPECT_TRUE(log.Contains("dropped entry \"Coins\" int value \"xxx")) << log.Text().substr(0, 300);
  EXPECT_LT(log.Text().size(), 2000u);
}

TEST_F(PlayerPrefsTest, ASecondProcessOnTheProfileReadsItButSavesNothing) {
  PlayerPrefs::Open(dir_.string());
  PlayerPrefs::SetInt("Coins", 5);
  // Close must release the profile's lock here, or the flock below would fail. The lock file
  // itself stays, since it is opened below without O_CREAT.
  ASSERT_TRUE(PlayerPrefs::Close());
  const std::string before = ReadText(file_);

  // Another squid holds the profile, as a running game does.
  const int other = ::open((dir_ / PlayerPrefs::kLockFileName).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // flock locks belong to the open file description, so a second descriptor in this same process
  // conflicts with the store just as another process would. LOCK_NB makes the test fail rather
  // than hang if the lock is still held.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  engine::LogCapture log;
  PlayerPrefs::Open(dir_.string());
  EXPECT_TRUE(log.Contains("is in use by another squid")) << log.Text();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
  PlayerPrefs::SetInt("Coins", 6);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_FALSE(PlayerPrefs::Close());
  EXPECT_EQ(ReadText(file_), before) << "the other squid's file is untouched";

  // Waiting for the other to let go, then the profile is this one's.
  std::thread closes([other] {
    // Closing the only descriptor releases the lock after 200 ms, well inside the ten seconds that
    // Open is given to wait.
    std::this_thread::sleep_for(200ms);
    ::close(other);
  });
  PlayerPrefs::Open(dir_.string(), 10s);
  closes.join();
  EXPECT_EQ(PlayerPrefs::FilePath(), file_.string());
  PlayerPrefs::SetInt("Coins", 7);
  EXPECT_TRUE(PlayerPrefs::Close());
  PlayerPrefs::Open(dir_.string());
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 7);
}

TEST_F(PlayerPrefsTest, WritesAreTheOwnersOnlyAndLeaveNoTemporaryFiles) {
  WriteText(dir_ / "prefs.json.tmp-Ab12Cd", "left by a crash");
  PlayerPrefs::Open(dir_.string());
  EXPECT_EQ(TemporaryFiles(dir_), 0) << "leftovers of a crash are cleared";
  PlayerPrefs::SetInt("Coins", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(Mode(file_), fs::perms::owner_read | fs::perms::owner_write);
  // Widens the mode by hand; the next save must bring it back to owner only and not carry over the
  // old file's mode.
  fs::permissions(file_, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
  PlayerPrefs::SetInt("Coins", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(Mode(file_), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(TemporaryFiles(dir_), 0);

  // A copy of a damaged file is player data too.
  PlayerPrefs::Close();
  WriteText(file_, "not json");
  // The damaged file is open to everyone, so its mode has to be narrowed when it is set aside; a
  // plain rename would keep it.
  fs::permissions(file_, fs::perms::all);
  PlayerPrefs::Open(dir_.string());
  ASSERT_EQ(AsideFiles(dir_).size(), 1u);
  EXPECT_EQ(Mode(AsideFiles(dir_)[0]), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
