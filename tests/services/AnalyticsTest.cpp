/*
 * Drives Analytics against a fresh temporary folder and checks both places an event can be seen:
 * the log file, one JSON object per line, and the in-memory list from RecentEvents. Analytics is
 * static state shared by the whole process, so the fixture resets it before and after each test. A
 * test opens the log on the folder, sends events and reads the file back through Lines. The later
 * tests put a missing folder, a pipe, a link or too much data in the log's way and check that
 * events are still remembered or that neighbouring files stay intact.
 */
#include "services/Analytics.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// "2026-12-23T10:45:12.345Z": UTC with milliseconds.
bool IsUtcTimestamp(const std::string& t) {
  // A "d" stands for one digit and every other character must match exactly, so a time without
  // milliseconds already fails on its length.
  const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (t.size() != shape.size()) return false;
  for (size_t i = 0; i < t.size(); ++i)
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i])
      return false;
  return true;
}

// Gives each test its own folder, because the log has a fixed name and two tests in one folder
// would read each other's lines.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Analytics::ResetForTests();
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string and holds
    // the real folder name only after the call.
    std::string pattern = (fs::temp_directory_path() / "analytics-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    Analytics::ResetForTests();
    // The error code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Reads the log as it is on disk now, while Analytics may still have it open, so events must
  // have been flushed to be seen. A broken line fails the test but is still added, which keeps
  // later indexes in step with the file.
  std::vector<json> Lines() {
    std::ifstream in(dir_ / Analytics::kFileName);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) {
      json parsed = json::parse(line, nullptr, false);
      EXPECT_FALSE(parsed.is_discarded()) << line;
      lines.push_back(parsed);
    }
    return lines;
  }
  fs::path dir_;
};

TEST_F(AnalyticsTest, EveryEventIsOneJsonLineWithItsTypedParameters) {
  Analytics::Open(dir_.string());
  Analytics::CustomEvent("version", {{"version", "0.1.0"}});
  Analytics::GameStart();
  Analytics::ScreenVisit("frontendScreen");
  Analytics::TutorialStart();
  Analytics::TutorialComplete();
  Analytics::CustomEvent("soundEffectsToggle", {{"soundEffects", false}});
  // The floats are chosen for how they are written: 420.5 is exact in binary, but 0.1f widened to
  // double is about 0.10000000149. It equals the expected 0.1 only if the short decimal form is
  // written.
  Analytics::GameOver("GameOver",
                      {{"totalDistance", 420.5f}, {"coinsAtGameover", 37}, {"highscore", 0.1f}});
  Analytics::CustomEvent("gamesPlayed", {{"gamesPlayed", 3}});

  const json expected[] = {
      {{"event", "version"}, {"standard", false}, {"params", {{"version", "0.1.0"}}}},
      {{"event", "game_start"}, {"standard", true}, {"params", json::object()}},
      {{"event", "screen_visit"},
       {"standard", true},
       {"params", {{"screen_name", "frontendScreen"}}}},
      {{"event", "tutorial_start"}, {"standard", true}, {"params", json::object()}},
      {{"event", "tutorial_complete"}, {"standard", true}, {"params", json::object()}},
      {{"event", "soundEffectsToggle"}, {"standard", false}, {"params", {{"soundEffects", false}}}},
      {{"event", "game_over"},
       {"standard", true},
       {"params",
        {{"level_name", "GameOver"},
         {"totalDistance", 420.5},
         {"coinsAtGameover", 37},
         {"highscore", 0.1}}}},
      {{"event", "gamesPlayed"}, {"standard", false}, {"params", {{"gamesPlayed", 3}}}},
  };
  auto lines = Lines();
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(lines[i]["time"].is_string()) << lines[i];
    EXPECT_TRUE(IsUtcTimestamp(lines[i]["time"].get<std::string>())) << lines[i];
    // The time differs on every run, so it is checked for shape and then removed to let the rest
    // be compared whole.
    lines[i].erase("time");
    EXPECT_EQ(lines[i], expected[i]);
  }
  // The JSON library treats 3 and 3.0 as equal, so the comparison above can't tell whether the
  // count was written as an integer.
  EXPECT_TRUE(lines[7]["params"]["gamesPlayed"].is_number_integer());

  auto recent = Analytics::RecentEvents();
  ASSERT_EQ(recent.size(), std::size(expected));
  EXPECT_EQ(recent[6].name, Analytics::kGameOver);
  EXPECT_EQ(recent[6].params.at("coinsAtGameover"), AnalyticsValue(37));
  EXPECT_EQ(recent[6].params.at(Analytics::kLevelName), AnalyticsValue("GameOver"));
}

TEST_F(AnalyticsTest, ReopeningAppendsAndBadTextStillMakesAValidLine) {
  Analytics::Open(dir_.string());
  Analytics::CustomEvent("first");
  Analytics::Close();
  // Sent with no file open: it must be missing from the log yet present in memory, which is why
  // two lines but three recent events are expected below.
  Analytics::CustomEvent("while closed");
  Analytics::Open(dir_.string());
  // 0xFF and a lone 0xC0 are not valid UTF-8, and a raw line break would split the record in two.
  // The line must still parse, with the break escaped and the text before the bad byte kept.
  Analytics::CustomEvent("bad\xFF", {{"text", "line\nbreak \xC0"}});
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "first");
  EXPECT_TRUE(lines[1]["params"]["text"].get<std::string>().starts_with("line\nbreak "));
  EXPECT_EQ(Analytics::RecentEvents().size(), 3u);
}

TEST_F(AnalyticsTest, AnUnwritableFileIsLoggedOnceAndNeverStopsTheGame) {
  engine::LogCapture log;
  Analytics::Open((dir_ / "missing" / "folder").string());
  // Five failed writes must give one log message, not five, while all five events stay in memory.
  for (int i = 0; i < 5; ++i) Analytics::CustomEvent("gamesPlayed", {{"gamesPlayed", i}});
  EXPECT_EQ(log.Count("ANALYTICS: "), 1) << log.Text();
  EXPECT_EQ(Analytics::RecentEvents().size(), 5u);

  fs::create_directories(dir_ / "missing" / "folder");
  // No second Open is made: the next event alone must find the folder, create the file and report
  // the recovery.
  Analytics::CustomEvent("later");
  EXPECT_TRUE(fs::exists(dir_ / "missing" / "folder" / Analytics::kFileName));
  EXPECT_TRUE(log.Contains("works again"));
}

TEST_F(AnalyticsTest, TheLogIsTheOwnersOnlyAndAPipeInItsPlaceIsRefusedAtOnce) {
  const fs::path file = dir_ / Analytics::kFileName;
  { std::ofstream(file) << ""; }
  // Group and others can read the file beforehand, so the check below proves that an existing file
  // is tightened to owner read and write, not just a new one.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);  // as an older build left it
  Analytics::Open(dir_.string());
  Analytics::CustomEvent("first");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  Analytics::Close();

  // Opening a pipe for writing waits for a reader that never comes.
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  engine::LogCapture log;
  // These flags are shared with the rescue thread, hence atomic: done tells it to stand down,
  // rescued records that the calls below got stuck.
  std::atomic<bool> done{false}, rescued{false};
  // Waits up to 500 x 10 ms, about five seconds, for the calls below to finish. Without it a
  // blocking open would hang the whole test run instead of failing one test.
  std::thread rescue([&] {
    for (int i = 0; i < 500 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done) return;
    rescued = true;  // it waited: be the reader it waits for
    // A non-blocking open for reading succeeds even with no writer, and its presence releases a
    // writer stuck in open.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (fd >= 0) ::close(fd);
  });
  Analytics::Open(dir_.string());
  Analytics::CustomEvent("second");
  done = true;
  rescue.join();
  EXPECT_FALSE(rescued);
  // Open and the event both meet the pipe, yet the refusal is logged once.
  EXPECT_EQ(log.Count("ANALYTICS: "), 1) << log.Text();
  EXPECT_EQ(Analytics::RecentEvents().back().name, "second");
}

}  // namespace

namespace {

TEST_F(AnalyticsTest, ALinkInTheLogsPlaceIsNeverFollowed) {
  const fs::path target = dir_ / "elsewhere.txt";
  { std::ofstream(target) << "keep"; }
  // The read bit for others is a marker: if permissions were tightened through the link, it would
  // vanish from the target.
  fs::permissions(target, fs::perms::owner_all | fs::perms::others_read);
  fs::create_symlink(target, dir_ / Analytics::kFileName);
  engine::LogCapture log;
  Analytics::Open(dir_.string());
  Analytics::CustomEvent("gamesPlayed");
  // Both the content and the mode of the target are checked, since following the link could change
  // either one.
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  EXPECT_NE(fs::status(target).permissions() & fs::perms::others_read, fs::perms::none);
  EXPECT_TRUE(log.Contains("ANALYTICS: cannot open")) << log.Text();
}

TEST_F(AnalyticsTest, TheLogRotatesAtItsSizeKeepingOneOlderGeneration) {
  Analytics::Open(dir_.string());
  const std::string padding(4000, 'x');
  // Each line is a little over 4000 bytes once the JSON around the padding is counted, so this
  // writes about three times the limit and forces more than one rotation.
  const std::size_t events = Analytics::kMaxFileBytes / 4000 * 3;  // three files' worth
  for (std::size_t i = 0; i < events; ++i) Analytics::CustomEvent("filler", {{"padding", padding}});
  Analytics::Close();
  const fs::path current = dir_ / Analytics::kFileName, older = current.string() + ".1";
  EXPECT_LE(fs::file_size(current), Analytics::kMaxFileBytes);
  EXPECT_LE(fs::file_size(older), Analytics::kMaxFileBytes);
  // A rotation made just before a line would overflow leaves a gap of about one line, some 4000
  // bytes. The 8000 allows for that but fails a log that rotates much too early.
  EXPECT_GT(fs::file_size(older), Analytics::kMaxFileBytes - 8000) << "filled before rotating";
  EXPECT_EQ(fs::status(older).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  int files = 0;
  // Two files after several rotations means the previous older file was replaced, not kept under a
  // further name.
  for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
  for (const json& line : Lines()) EXPECT_EQ(line["event"], "filler");  // whole lines only
}

}  // namespace
