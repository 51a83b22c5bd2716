#include <gtest/gtest.h>

#include <string>

#include "ProgressionTestSupport.h"

namespace {

using GameManagerTrail = progressiontest::GameManagerFixture;

// A long session of cloud saves must not grow the trail without end.
TEST_F(GameManagerTrail, KeepsOnlyItsNewestKilobytesInWholeEntries) {
  GameManager& gm = Create();
  for (int i = 0; i < 20000; ++i) {
    std::string entry = "KWT: SaveGame: Commit result ";
    entry += std::to_string(i);
    entry += ", ";
    gm.SetDebugText(entry);
  }
  const std::string& trail = gm.GetDebugText();
  EXPECT_LE(trail.size(), GameManager::kDebugTrailBytes);
  EXPECT_GT(trail.size(), GameManager::kDebugTrailBytes / 2) << "the recent steps stay";
  EXPECT_TRUE(trail.starts_with("KWT: ")) << "cut between entries: " << trail.substr(0, 40);
  EXPECT_TRUE(trail.ends_with("Commit result 19999, "));

  // One huge step keeps its end rather than emptying the trail.
  gm.SetDebugText(std::string(3 * GameManager::kDebugTrailBytes, 'x') + "end, ");
  EXPECT_EQ(gm.GetDebugText().size(), GameManager::kDebugTrailBytes);
  EXPECT_TRUE(gm.GetDebugText().ends_with("xend, "));
}

}  // namespace
