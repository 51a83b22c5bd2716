/*
 * Plays the game in one process while recording its input, replays that input in a second process
 * and compares the runs in the two reports. The comparison means something because both processes
 * get the same seed, frame count and kind of profile, leaving the source of the input as the
 * difference. A malformed replay must stop the program with exit code 2.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ProgramTestSupport.h"

namespace {

using programtest::ProgramTest;
using programtest::ReadFile;

class ReplayProgram : public ProgramTest {
 protected:
  // A player past the comic and the tutorial, so a short run reaches play.
  std::string SeasonedProfile(const std::string& name) {
    const std::string profile = Profile(name);
    const auto text = Write(name + ".txt", "SeenComic=1;SeenTutorial=1");
    EXPECT_EQ(Squid("save import " + text.string() + " " + profile).code, 0);
    return profile;
  }
  // A missing or unparsable report gives a null value instead of an exception, so the caller's
  // is_array check is what fails.
  nlohmann::json Runs(const std::string& file) {
    auto j = nlohmann::json::parse(ReadFile(dir_ / file), nullptr, false);
    return j.is_discarded() ? nlohmann::json() : j["runs"];
  }
};

TEST_F(ReplayProgram, ARecordedPlayReplaysToTheSameRuns) {
  // Two separate profiles, so nothing saved by the recorded play can reach the replayed one.
  const std::string recorded = SeasonedProfile("a"), replayed = SeasonedProfile("b");
  const std::string common = "--headless --seed 7 --frames 2400 ";
  ASSERT_EQ(Squid(common + "--autoplay --record " + (dir_ / "input.txt").string() + " --report " +
                  (dir_ / "r1.json").string() + " " + recorded)
                .code,
            0);
  ASSERT_EQ(Squid(common + "--replay " + (dir_ / "input.txt").string() + " --report " +
                  (dir_ / "r2.json").string() + " " + replayed)
                .code,
            0);
  const nlohmann::json first = Runs("r1.json"), second = Runs("r2.json");
  ASSERT_TRUE(first.is_array());
  // Two empty lists would compare equal, so the recording must hold at least one run before the
  // comparison below proves anything.
  ASSERT_FALSE(first.empty()) << "the bot should have played";
  EXPECT_GT(first[0]["distance"].get<float>(), 0);
  EXPECT_EQ(first, second);
}

TEST_F(ReplayProgram, AMalformedReplayNamesItsLineAndRunsNothing) {
  const auto bad = Write("bad.txt", "0 dt 0.016\n3 jump\n");
  const auto r = Squid("--headless --frames 10 --replay " + bad.string() + " " + Profile("p"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("bad.txt:2: unknown event 'jump'"), std::string::npos) << r.err;
}

}  // namespace
