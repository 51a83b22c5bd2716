/*
 * Checks how the program's arguments are read, first in-process through Parse, then through the
 * built binary. Parse hands back a value whose fields hold the options and whose error text is
 * empty for an accepted line; in the binary a refused line becomes exit code 2 with the usage on
 * stderr. The program tests share the fixture's temporary folder and judge a run by its exit code,
 * its stderr and the files it leaves.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ProgramTestSupport.h"

namespace {
TEST(CommandLine, GlobalOptionsAreAcceptedBeforeAndAfterTheSubcommand) {
  // Both orders must give the same result. The option meant for the subcommand stays in args with
  // its value, while the global ones are taken out wherever they stand.
  for (auto argv :
       {std::vector<std::string>{"--profile", "p", "--seed", "7", "world", "--strips", "0:9"},
        std::vector<std::string>{"world", "--strips", "0:9", "--seed", "7", "--profile", "p"}}) {
    auto c = app::CommandLine::Parse(argv);
    EXPECT_EQ(c.subcommand, "world");
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(c.profile);
    EXPECT_EQ(*c.profile, "p");
    ASSERT_TRUE(c.seed);
    EXPECT_EQ(*c.seed, 7u);
    EXPECT_EQ(c.args, (std::vector<std::string>{"--strips", "0:9"}));
  }
}

TEST(CommandLine, TheGameTakesItsOwnOptions) {
  // 2147483647 is the largest 32-bit int, so this also holds the upper end of the accepted range
  // for frames.
  auto c = app::CommandLine::Parse({"--headless", "--frames", "2147483647", "--screenshot", "a.png",
                                    "--sample", "tentacle", "--window-size", "540x960"});
  EXPECT_EQ(c.error, "");
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.frames, 2147483647);
  EXPECT_EQ(c.screenshot, "a.png");
  EXPECT_EQ(c.sample, "tentacle");
  EXPECT_EQ(c.windowWidth, 540);
  EXPECT_EQ(c.windowHeight, 960);
  c = app::CommandLine::Parse({"--service", "http://127.0.0.1:8470", "--cloud", "d",
                               "--service-latency", "250", "--service-failures", "0.25"});
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.service, "http://127.0.0.1:8470");
  EXPECT_EQ(c.cloud, "d");
  EXPECT_EQ(c.serviceLatencyMs, 250);
  // 0.25 has an exact binary form, so plain equality is enough here.
  EXPECT_EQ(c.serviceFailures, 0.25);
}

// Each case pairs a line with a fragment its error must contain; an empty fragment means the line
// must be accepted.
TEST(CommandLine, BadLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> argv;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--headles", "--frames", "3"}, "unknown option '--headles'"},
      {{"--headless", "extra-word-after-options", "x"}, ""},  // a subcommand: its tool decides
      {{"--seed", "x"}, "--seed needs a whole number from 0 to 18446744073709551615"},
      {{"--seed", "99999999999999999999999"}, "from 0 to 18446744073709551615"},
      {{"--frames", "-3"}, "--frames needs a whole number from 0 to 2147483647, got '-3'"},
      {{"--frames", "99999999999"}, "from 0 to 2147483647, got '99999999999'"},
      {{"--profile"}, "--profile needs a folder"},
      {{"--profile", ""}, "--profile needs a folder"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
      {{"--sample", ""}, "--sample needs a sample name"},
      {{"--window-size", "10x10"}, "from 16 to 8192"},
      {{"--service", "127.0.0.1:8470"}, "starting with http:// or https://"},
      {{"--service-latency", "-1"}, "from 0 to 60000"},
      {{"--service-failures", "1.5"}, "a share from 0 to 1, got '1.5'"},
      {{"--service-failures", "half"}, "a share from 0 to 1"},
  };
  for (const Case& c : cases) {
    const std::string error = app::CommandLine::Parse(c.argv).error;
    SCOPED_TRACE(testing::PrintToString(c.argv));
    // The empty fragment needs its own branch: find("") succeeds at position 0 in any text, so the
    // search below would pass even with an error.
    if (c.said.empty()) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
  }
}

class CommandLineProgram : public programtest::ProgramTest {};

TEST_F(CommandLineProgram, ARefusedLineShowsTheUsageAndExitsWithTwo) {
  // These pass through a shell, which turns the quoted '' into an empty argument.
  for (const char* line : {"--bogus", "--headles --frames 1", "--headless --screenshot ''",
                           "--headless --frames 99999999999"}) {
    SCOPED_TRACE(line);
    const programtest::ProgramRun r = Squid(std::string(line) + " " + Profile("p"));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("usage: squid"), std::string::npos) << r.err;
    // Profile() has already created the folder, so the sign that the game did not start is the
    // missing prefs.json, not a missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "p" / "prefs.json")) << "nothing ran";
  }
}

TEST_F(CommandLineProgram, WithoutADisplayTheGameSaysSoUnlessToldToRunWithoutOne) {
  // Unsetting both variables hides the display of the machine running the tests from the child
  // process.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";
  const programtest::ProgramRun window = Squid("--frames 5 " + Profile("p"), noDisplay);
  EXPECT_EQ(window.code, 1);
  EXPECT_NE(window.err.find("no display found"), std::string::npos) << window.err;
  EXPECT_EQ(Squid("--headless --frames 5 " + Profile("p"), noDisplay).code, 0);
  // A display that names no server: SDL would fall back to a driver that shows nothing, and
  // the game would run unseen for ever with the profile locked.
  const programtest::ProgramRun nobody =
      Squid("--frames 100000000 " + Profile("p"),
            "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:93 timeout 60");
  // timeout exits with 124 when it has to stop the program, so a 1 here shows that the game gave
  // up by itself and did not run unseen until the minute was over.
  EXPECT_EQ(nobody.code, 1);
  EXPECT_NE(nobody.err.find("no window could be opened"), std::string::npos) << nobody.err;
}

// Width and height from a PNG's header chunk, which follows its 8-byte signature.
std::pair<unsigned, unsigned> PngSize(const std::string& png) {
  // Reads four bytes, most significant first: 00 00 04 B0 gives 0x4B0, which is 1200. The checked
  // at() throws on a missing or cut-off file, failing the test instead of reading past the end.
  auto at = [&png](std::size_t i) {
    unsigned v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(png.at(i + k));
    return v;
  };
  // After the 8-byte signature come the chunk's 4-byte length and 4-byte type, so the width starts
  // at 16 and the height at 20.
  return {at(16), at(20)};
}

TEST_F(CommandLineProgram, TheScreenshotHasTheSizeAskedForEvenOutsideNineBySixteen) {
  // 1200x1920 is wider than 9:16 and 540x960 is exactly that shape, so both sides of the rule are
  // tried.
  for (const char* size : {"1200x1920", "540x960"}) {
    SCOPED_TRACE(size);
    const auto shot = dir_ / (std::string(size) + ".png");
    // Under the sanitizers, the GL driver's own allocations are reported as leaks once it is
    // unloaded at exit, by which time nobody can tell whose they were; they are not the game's.
    ASSERT_EQ(Squid("--headless --frames 3 --screenshot " + shot.string() + " --window-size " +
                        size + " " + Profile("p"),
                    "ASAN_OPTIONS=detect_leaks=0")
                  .code,
              0);
    const auto [w, h] = PngSize(programtest::ReadFile(shot));
    EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), size);
  }
}
}  // namespace
