// `squid save export|import` run as the built program on a temporary profile.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramTestSupport.h"

namespace {

namespace fs = std::filesystem;
using programtest::Lines;
using programtest::ProgramRun;

// Adds nothing to its base; it only names the suite. Profile("a") gives the command-line option
// for the folder dir_ / "a", which is why the tests look for the store there.
class SaveToolTest : public programtest::ProgramTest {};

// The whole text is compared, including the order of the keys, so a new key or a changed default
// needs a change here too.
TEST_F(SaveToolTest, ExportOfANewProfileIsTheFreshSaveTextOnOneLine) {
  const ProgramRun r = Squid("save export " + Profile("a"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "SeenTutorial=0;SeenComic=0;Distance=0;TotalDistance=0;Coins=0;CoinPowerup=1;"
            "BoostPowerup=0;FrogsPowerup=0;TimePowerup=0;LazerPowerup=0;ShakedownPowerup=0;"
            "SpeedUpgrade=0;CheckpointCoinUpgrade=0;DefenseUpgrade=0;PowerupMagnetUpgrade=0;"
            "CoinValueUpgrade=0;unlockedSkins=topdownSquid;equippedSkin=topdownSquid;"
            "equippedPowerups=;gamesPlayed=0;noAds=0;squidsSaved=0;squidsSavedSkins=;"
            "runDistance=0\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::exists(dir_ / "a" / "prefs.json")) << "the defaults are flushed";
}

TEST_F(SaveToolTest, ImportAppliesTheGoodPairsReportsEachBadOneAndExportsItAgain) {
  // Three of the seven pairs are bad: Coins=abc, Distance=nan, and broken, which has no equals
  // sign. The bad Coins comes after the good one and must not undo it.
  const fs::path file = Write("in.txt",
                              "Coins=4321;Coins=abc;Distance=nan;equippedSkin=squidSkin5;"
                              "unlockedSkins=topdownSquid,squidSkin5;broken;TotalDistance=900\n");
  const ProgramRun in = Squid("save import " + file.string() + " " + Profile("a"));
  // Bad pairs are reported but do not fail the import, as the good ones were applied.
  EXPECT_EQ(in.code, 0);
  EXPECT_EQ(in.out, "");
  const auto errors = Lines(in.err);
  // Asserted before the indexing below. The messages follow the order of the pairs in the text.
  ASSERT_EQ(errors.size(), 3u) << in.err;
  EXPECT_NE(errors[0].find("Coins"), std::string::npos);
  EXPECT_NE(errors[1].find("Distance"), std::string::npos);
  EXPECT_NE(errors[2].find("Invalid key value pair in save data"), std::string::npos);

  const ProgramRun out = Squid("save export " + Profile("a"));
  // The leading semicolon pins the whole key: a bare "Distance=0" would also match inside
  // "runDistance=0".
  EXPECT_NE(out.out.find(";Coins=4321;"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find(";Distance=0;TotalDistance=900;"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find(";unlockedSkins=topdownSquid,squidSkin5;equippedSkin=squidSkin5;"),
            std::string::npos);

  // The export moves the whole store to another profile.
  const fs::path exported = Write("exported.txt", out.out);
  EXPECT_EQ(Squid("save import " + exported.string() + " " + Profile("b")).code, 0);
  EXPECT_EQ(Squid("save export " + Profile("b")).out, out.out);
}

TEST_F(SaveToolTest, AnUnreadableFileFailsClearlyAndLeavesTheProfileAlone) {
  const ProgramRun r = Squid("save import " + (dir_ / "missing.txt").string() + " " + Profile("a"));
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "a" / "prefs.json"));

  // A folder exists but has no text to read, so it must fail like a missing file.
  EXPECT_NE(Squid("save import " + dir_.string() + " " + Profile("a")).code, 0);
  // Code 2 stands for a wrong command line: first the file argument is missing, then the
  // subcommand is unknown.
  EXPECT_EQ(Squid("save import " + Profile("a")).code, 2);
  EXPECT_EQ(Squid("save frobnicate " + Profile("a")).code, 2);
}

}  // namespace

namespace {

// Masking with perms::all keeps the nine read, write and execute bits and drops set-id and sticky
// bits, which a new folder may inherit from its parent.
fs::perms Mode(const fs::path& p) {
  return fs::status(p).permissions() & fs::perms::all;
}

constexpr fs::perms kOwnerFile = fs::perms::owner_read | fs::perms::owner_write;

TEST_F(SaveToolTest, WhenNothingCanBeSavedTheToolsSaySoAndFail) {
  const fs::path in = Write("in.txt", "Coins=5");
  // A folder in the place of prefs.json can't be opened for writing or replaced by renaming a file
  // over it. The folder inside makes it non-empty, so a plain remove fails as well.
  fs::create_directories(dir_ / "folder" / "prefs.json" / "keep");
  struct Case {
    const char* what;
    std::string profile;
  };
  // Root may write anywhere it has permission bits for; /proc refuses new files even to root.
  const Case cases[] = {{"prefs.json is a folder", "--profile " + (dir_ / "folder").string()},
                        {"a folder that takes no files", "--profile /proc/self"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun import = Squid("save import " + in.string() + " " + c.profile);
    EXPECT_EQ(import.code, 1) << import.err;
    EXPECT_NE(import.err.find("nothing was imported"), std::string::npos) << import.err;
    EXPECT_EQ(import.err.find("retry"), std::string::npos) << "it is exiting: " << import.err;
    const ProgramRun exported = Squid("save export " + c.profile);
    EXPECT_EQ(exported.code, 1) << exported.err;
  }
  EXPECT_EQ(Squid("save export --profile " + (dir_ / "folder").string()).out, "")
      << "defaults are not the player's data";
  // The failed save must not have cleared the folder out of its way.
  EXPECT_TRUE(fs::exists(dir_ / "folder" / "prefs.json" / "keep"));
}

TEST_F(SaveToolTest, ImportTakesAtMostSixtyFourMebibytesFromFilesDevicesAndPipes) {
  const fs::path big = dir_ / "big.txt";
  { std::ofstream(big) << "Coins=5;"; }
  // 64 << 20 is 67108864 bytes, so the file is one byte over the limit. Growing it this way adds
  // zero bytes without writing them one by one. It still starts with a valid pair, so a tool that
  // read just the first part would import something and create the store.
  fs::resize_file(big, (64u << 20) + 1);
  struct Case {
    const char* what;
    std::string file, prefix;
  };
  // The device and the pipe have no size to ask for in advance, so the limit has to hold while
  // reading. Both are endless: a tool that read to the end first would never return. The prefix is
  // put before the command in the shell.
  const Case cases[] = {
      {"a file", big.string(), ""},
      {"a device", "/dev/zero", ""},
      {"an endless pipe", "/dev/stdin", "yes Coins=5 |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun r = Squid("save import " + c.file + " " + Profile("a"), c.prefix);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("larger than 64 MiB"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "a" / "prefs.json"));
  }
  // A short pipe is accepted, so the refusals above come from the size and not from the kind of
  // source.
  const ProgramRun small = Squid("save import /dev/stdin " + Profile("a"), "printf 'Coins=5\\n' |");
  EXPECT_EQ(small.code, 0) << small.err;
  EXPECT_NE(Squid("save export " + Profile("a")).out.find(";Coins=5;"), std::string::npos);
}

TEST_F(SaveToolTest, AStoreNestedOneHundredThousandDeepIsSetAsideAndTheToolsWork) {
  // Puts 100000 nested arrays where a number belongs. A parser that calls itself for each level
  // without a limit could run out of stack here.
  const std::string deep = R"({"version":1,"values":{"Coins":{"int":)" + std::string(100000, '[') +
                           std::string(100000, ']') + "}}}";
  fs::create_directories(dir_ / "a");
  Write("a/prefs.json", deep);
  const ProgramRun exported = Squid("save export " + Profile("a"));
  EXPECT_EQ(exported.code, 0) << exported.err;
  EXPECT_NE(exported.out.find(";Coins=0;CoinPowerup=1;"), std::string::npos);
  EXPECT_NE(exported.err.find("nested deeper than"), std::string::npos) << exported.err;
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir_ / "a")) {
    // Only the start of the name is compared, as the rest of it varies.
    if (!e.path().filename().string().starts_with("prefs.json.corrupt-")) continue;
    ++aside;
    // The file set aside must hold the same bytes, so nothing the player had is lost.
    EXPECT_EQ(programtest::ReadFile(e.path()), deep);
  }
  EXPECT_EQ(aside, 1);
  // With the damaged store out of the way, the same profile takes an import again.
  EXPECT_EQ(Squid("save import " + Write("in.txt", "Coins=9").string() + " " + Profile("a")).code,
            0);
}

TEST_F(SaveToolTest, ImportsRunningAtOnceAllLand) {
  // Each process sets a different key, and each value differs from the default. If two of them
  // read the same store and both wrote it back, the later write would drop the other's key, and
  // the search at the end would miss it.
  const std::vector<std::string> pairs = {
      "SeenTutorial=1", "SeenComic=1",      "Coins=11",       "BoostPowerup=2",
      "FrogsPowerup=3", "TimePowerup=4",    "LazerPowerup=1", "ShakedownPowerup=5",
      "SpeedUpgrade=3", "DefenseUpgrade=2", "gamesPlayed=9",  "squidsSaved=7"};
  const fs::path profile = dir_ / "shared";
  std::string command;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const fs::path in = Write("in" + std::to_string(i) + ".txt", pairs[i]);
    // Each import runs in a background subshell and writes its exit code to its own file, because
    // a plain wait returns 0 whatever its children returned.
    command += "(" + std::string(SQUID_BINARY) + " save import " + in.string() + " --profile " +
               profile.string() + " 2>/dev/null; echo $? > " +
               (dir_ / ("rc" + std::to_string(i))).string() + ") & ";
  }
  ASSERT_EQ(std::system((command + "wait").c_str()), 0);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(programtest::ReadFile(dir_ / ("rc" + std::to_string(i))), "0\n") << pairs[i];
  }
  const std::string text = Squid("save export --profile " + profile.string()).out;
  for (const std::string& pair : pairs) EXPECT_NE(text.find(pair), std::string::npos) << pair;
  for (const auto& e : fs::directory_iterator(profile)) {
    EXPECT_FALSE(e.path().filename().string().starts_with("prefs.json.tmp"))
        << "left behind: " << e.path();
  }
}

TEST_F(SaveToolTest, ImportWaitsForAnotherSquidToLetGoOfTheProfile) {
  fs::create_directories(dir_ / "a");
  // The lock is taken on the file the program itself uses. An flock belongs to the open file, so
  // the tool's own open of it conflicts with this one. O_CLOEXEC matters: a child that inherited
  // the descriptor would keep the lock alive after the close below.
  const int lock = ::open((dir_ / "a" / "prefs.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const fs::path in = Write("in.txt", "Coins=321");
  ProgramRun import;
  // The import runs in a thread because it blocks while this test holds the lock. Its result is
  // read only after join, so the two threads never touch it at once.
  std::thread tool([&] { import = Squid("save import " + in.string() + " " + Profile("a")); });
  // Gives the tool time to start and reach the lock before it is released.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::close(lock);  // the other squid closes
  tool.join();
  EXPECT_EQ(import.code, 0) << import.err;
  EXPECT_NE(Squid("save export " + Profile("a")).out.find(";Coins=321;"), std::string::npos);
}

TEST_F(SaveToolTest, PlayerDataIsTheOwnersOnlyAndStaysSo) {
  // Two missing levels, so that the permissions of each created folder can be checked, not just
  // those of the last one.
  const fs::path profile = dir_ / "new" / "nested";
  const std::string option = "--profile " + profile.string();
  ASSERT_EQ(Squid("save import " + Write("in.txt", "Coins=1").string() + " " + option).code, 0);
  EXPECT_EQ(Mode(dir_ / "new"), fs::perms::owner_all);
  EXPECT_EQ(Mode(profile), fs::perms::owner_all);
  EXPECT_EQ(Mode(profile / "prefs.json"), kOwnerFile);
  // Opens the file to group and others, as a user or a copy might; the next import must bring it
  // back to owner only.
  fs::permissions(profile / "prefs.json", fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(Squid("save import " + Write("in2.txt", "Coins=2").string() + " " + option).code, 0);
  EXPECT_EQ(Mode(profile / "prefs.json"), kOwnerFile) << "a rewrite keeps it private";
}

}  // namespace

namespace {

TEST_F(SaveToolTest, ABadStoredStringIsExportedOnlyAsAnImportTakesIt) {
  fs::create_directories(dir_ / "a");
  // Raw bytes and separators, as a damaged or hand-edited store can hold them.
  Write(
      "a/prefs.json",
      R"({"version":1,"values":{"unlockedSkins":{"string":"topdownSquid,\u00ff\u0000,squidSkin3"},)"
      R"("equippedPowerups":{"string":"a;Coins=99"}}})");
  const ProgramRun exported = Squid("save export " + Profile("a"));
  EXPECT_EQ(exported.code, 0) << exported.err;
  // Only the unreadable entry is dropped from the list; its neighbours stay.
  EXPECT_NE(exported.out.find(";unlockedSkins=topdownSquid,squidSkin3;"), std::string::npos)
      << exported.out;
  // A semicolon separates pairs, so this value written as it stands would be imported as a second
  // pair, Coins=99. The whole value is left out instead.
  EXPECT_NE(exported.out.find(";equippedPowerups=;"), std::string::npos) << exported.out;
  EXPECT_EQ(exported.out.find("Coins=99"), std::string::npos);
  const ProgramRun imported =
      Squid("save import " + Write("out.txt", exported.out).string() + " " + Profile("b"));
  EXPECT_EQ(imported.code, 0);
  EXPECT_EQ(imported.err, "") << "an export always imports again";
}

TEST_F(SaveToolTest, MillionsOfBadPairsGiveOneLineForEachKindOfProblem) {
  // Two million semicolons in a row make two million empty pairs. Printing a line for each would
  // flood the output, so equal problems are counted and summed up.
  const ProgramRun r =
      Squid("save import " +
            Write("in.txt", std::string(2'000'000, ';') + "Coins=7;Coins=x;" + "Speed=1;Speed=2")
                .string() +
            " " + Profile("a"));
  EXPECT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 3u) << r.err.substr(0, 2000);
  EXPECT_NE(lines[0].find("Invalid key value pair in save data"), std::string::npos);
  // The first empty pair is the one shown, which leaves 1999999 of the 2000000. In the same way,
  // the two Speed pairs give one line and "1 more".
  EXPECT_NE(lines[0].find("(and 1999999 more like it)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Coins"), std::string::npos);
  EXPECT_NE(lines[2].find("Unknown key"), std::string::npos);
  EXPECT_NE(lines[2].find("(and 1 more like it)"), std::string::npos);
  EXPECT_NE(Squid("save export " + Profile("a")).out.find(";Coins=7;"), std::string::npos);
}

TEST_F(SaveToolTest, AFileSizeLimitFailsTheWriteWithAMessageNotASignal) {
  // 1 KiB: smaller than the store, so every write of it fails.
  const std::string limit = "ulimit -f 1;";
  const ProgramRun import =
      Squid("save import " + Write("in.txt", "Coins=5").string() + " " + Profile("a"), limit);
  // Writing past the limit raises SIGXFSZ, which ends a process by default. A plain exit code 1
  // with a message shows that the program handled the failed write itself.
  EXPECT_EQ(import.code, 1) << import.err;
  EXPECT_NE(import.err.find("nothing was imported"), std::string::npos) << import.err;
  // Offline: the built-in service could not write its database under this limit either.
  const ProgramRun game = Squid("--headless --offline --frames 5 " + Profile("g"), limit);
  EXPECT_EQ(game.code, 1) << "the game logged that its changes were lost: " << game.err;
  // Its log is cut at the same limit; the line that matters comes first.
  EXPECT_NE(game.err.find("could not save preferences"), std::string::npos) << game.err;
}

}  // namespace

namespace {

TEST_F(SaveToolTest, ASecondGameOnTheProfileWritesNothingAtAll) {
  const std::string profile = Profile("a");
  // This first run creates both the event log and the lock file, so the open below needs no
  // O_CREAT.
  ASSERT_EQ(Squid("--headless --frames 300 " + profile).code, 0);  // to the front end
  const fs::path analytics = dir_ / "a" / "analytics.jsonl";
  const std::string before = programtest::ReadFile(analytics);
  // With an empty log the final comparison would prove little.
  ASSERT_FALSE(before.empty());
  const int lock = ::open((dir_ / "a" / "prefs.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);  // the first game is still running
  const ProgramRun second = Squid("--headless --frames 30 " + profile);
  ::close(lock);
  // The second game does not wait for the lock as an import does: it runs to its end and exits
  // normally, but adds nothing to the log.
  EXPECT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(programtest::ReadFile(analytics), before) << "the owner's events only";
}

}  // namespace
