/*
 * Drives GameManager's sign-in, cloud save, leaderboard and review code by calling its service
 * callbacks directly with status strings, byte vectors and null handles. Results are read back
 * from the debug trail, the captured log, the recent analytics events and PlayerPrefs. Because the
 * trail accumulates, a test records its length as a mark before a step and then compares only the
 * text added after it. Delayed work advances only when the test runs frames on the fake engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ProgressionTestSupport.h"
#include "engine/core/Log.h"
#include "progression/GameManager.h"
#include "run/GameWatcher.h"

namespace {

using engine::PlayerPrefs;
using progressiontest::GameManagerFixture;

class GameManagerServicesTest : public GameManagerFixture {
 protected:
  // The trail appended since `mark`.
  std::string Since(const GameManager& gm, std::size_t mark) {
    // The mark is a byte offset, so this works only while the trail grows at its end. If the trail
    // were cut at the front to stay under its size cap, the offset would point at the wrong text
    // or, once past the end, make substr throw.
    return gm.GetDebugText().substr(mark);
  }
};

TEST_F(GameManagerServicesTest, AFailedSignInStillLoadsAfterAFifthOfASecondAndReportsTheStatus) {
  GameManager& gm = Create();
  // Taken after Create, because starting up already writes entries to the trail.
  const std::size_t mark = gm.GetDebugText().size();
  engine::LogCapture log;
  gm.OnSignInResult("Canceled", "ignored");
  EXPECT_FALSE(gm.IsPlayerSignedIn());
  EXPECT_EQ(gm.GetUsername(), "Sign in fail");
  EXPECT_EQ(Since(gm, mark), "KWT: AndroidServicesInit: Sign in fail, ");
  const auto events = Analytics::RecentEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "GooglePlayServices");
  EXPECT_EQ(events[0].params.at("SignInStatus"), AnalyticsValue("Canceled"));

  // Six frames make 0.1 s, so a frame is 1/60 s. The 0.2 s delay has not passed yet and the trail
  // must be unchanged. Nine more frames bring the total to 15, or 0.25 s, by which time the load
  // has been tried.
  fake.Frames(6);  // 0.1 s
  EXPECT_EQ(Since(gm, mark), "KWT: AndroidServicesInit: Sign in fail, ");
  fake.Frames(9);
  EXPECT_EQ(Since(gm, mark),
            "KWT: AndroidServicesInit: Sign in fail, KWT: AccessCloudSave: Started, "
            "KWT: AccessCloudSave: User not authenticated, ");
  EXPECT_TRUE(log.Contains("User is not using Google Play Games"));

  gm.OnSignInResult("Success", "Someone");  // one sign-in per app start
  EXPECT_EQ(gm.GetUsername(), "Sign in fail");
}

TEST_F(GameManagerServicesTest, ASuccessfulSignInKeepsTheDisplayName) {
  GameManager& gm = Create();
  gm.OnSignInResult("Success", "Pellam");
  EXPECT_TRUE(gm.IsPlayerSignedIn());
  EXPECT_EQ(gm.GetUsername(), "Pellam");
  // Marked after the sign-in, so that its own trail entry stays out of the comparison.
  const std::size_t mark = gm.GetDebugText().size();
  gm.AccessCloudSave(true);
  EXPECT_TRUE(gm.isSaving);
  EXPECT_EQ(Since(gm, mark),
            "KWT: AccessCloudSave: Started, KWT: AccessCloudSave: User authenticated, ");
}

TEST_F(GameManagerServicesTest, NotSignedInASaveStopsAtTheAuthenticationCheck) {
  GameManager& gm = Create();
  const std::size_t mark = gm.GetDebugText().size();
  gm.AccessCloudSave(true);
  EXPECT_EQ(Since(gm, mark),
            "KWT: AccessCloudSave: Started, KWT: AccessCloudSave: User not authenticated, ");
  // A save refused for lack of a sign-in must not leave the saving flag raised.
  EXPECT_FALSE(gm.isSaving);
}

TEST_F(GameManagerServicesTest, OpenAndReadStepsLeaveTheirTrail) {
  GameManager& gm = Create();
  // A recognisable balance: the empty read further down must leave it at 5000, and the read with
  // data must turn it into 10.
  PlayerPrefs::SetInt("Coins", 5000);
  engine::LogCapture log;
  std::size_t mark = gm.GetDebugText().size();
  gm.OnSavedGameOpened("TimeoutError", nullptr, false);
  EXPECT_EQ(Since(gm, mark),
            "KWT: OnSavedGameOpened: Running with status TimeoutError, "
            "KWT: OnSavedGameOpened: Save request failed, ");
  EXPECT_TRUE(log.Contains("Save game request failed"));

  mark = gm.GetDebugText().size();
  // The last argument picks the direction once the open succeeds: false goes on to LoadGame, true
  // to SaveGame.
  gm.OnSavedGameOpened("Success", nullptr, false);
  EXPECT_EQ(Since(gm, mark),
            "KWT: OnSavedGameOpened: Running with status Success, "
            "KWT: OnSavedGameOpened: Save request success, KWT: LoadGame: Loading game, ");

  mark = gm.GetDebugText().size();
  gm.OnSavedGameOpened("Success", nullptr, true);
  EXPECT_TRUE(gm.GetDebugText().ends_with("KWT: SaveGame: Commit attempt, "));

  mark = gm.GetDebugText().size();
  // A successful read of no bytes means there is no cloud save yet, so local data is kept instead
  // of being overwritten with nothing.
  gm.OnSavedGameDataRead("Success", {});
  EXPECT_EQ(Since(gm, mark),
            "KWT: OnSavedGameDataRead: status Success, "
            "KWT: OnSavedGameDataRead: Reading data successful, "
            "KWT: OnSavedGameDataRead: Save data empty, ");
  EXPECT_EQ(gm.LoadCoins(), 5000);

  mark = gm.GetDebugText().size();
  gm.OnSavedGameDataRead("InternalError", {});
  EXPECT_EQ(Since(gm, mark),
            "KWT: OnSavedGameDataRead: status InternalError, "
            "KWT: OnSavedGameDataRead: Reading data failed, ");

  const std::vector<std::uint8_t> cloud = GameManager::EncodeSaveText("Coins=10;SeenComic=1");
  mark = gm.GetDebugText().size();
  gm.OnSavedGameDataRead("Success", cloud);
  EXPECT_EQ(Since(gm, mark),
            "KWT: OnSavedGameDataRead: status Success, "
            "KWT: OnSavedGameDataRead: Reading data successful, "
            "KWT: ParseSaveData: Parsed data, ");
  EXPECT_EQ(gm.LoadCoins(), 10) << "the cloud replaces the local balance";
  EXPECT_EQ(gm.LoadSeenComic(), 1);

  mark = gm.GetDebugText().size();
  gm.OnSavedGameDataWritten("Success", nullptr);
  gm.OnSavedGameSelected("UserClosedUI", nullptr);
  EXPECT_EQ(Since(gm, mark),
            "KWT: SaveGame: Commit result Success, "
            "KWT: OnSavedGameSelected: status UserClosedUI, ");
}

TEST_F(GameManagerServicesTest, SaveBytesAreAsciiWithQuestionMarksForTheRest) {
  // The two escaped bytes are one accented character in UTF-8. Replacement goes byte by byte, so
  // that character becomes two question marks and the length stays at six.
  const auto bytes = GameManager::EncodeSaveText("a=\xC3\xA9;b");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a=??;b");
}

TEST_F(GameManagerServicesTest, ScoresAreRoundedDownAndSaturate) {
  EXPECT_EQ(GameManager::LeaderboardScore(812.9f), 812);
  EXPECT_EQ(GameManager::LeaderboardScore(3.0f), 3);
  // Rounding goes towards minus infinity: truncation would give 0 here, not -1.
  EXPECT_EQ(GameManager::LeaderboardScore(-0.5f), -1);
  // Converting NaN or an out-of-range float to an integer is undefined in C++, so these inputs
  // need results of their own: 0 for NaN, the nearest int64 limit for the others.
  EXPECT_EQ(GameManager::LeaderboardScore(std::nanf("")), 0);
  EXPECT_EQ(GameManager::LeaderboardScore(std::numeric_limits<float>::infinity()),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(GameManager::LeaderboardScore(-1e30f), std::numeric_limits<std::int64_t>::min());
}

TEST_F(GameManagerServicesTest, LeaderboardReportsSayWhatTheyTry) {
  GameManager& gm = Create();
  engine::LogCapture log;
  gm.SquidsSavedToLeaderboard(0);
  EXPECT_EQ(log.Text(), "");
  gm.HighScoreToLeaderboard(812.9f);
  gm.TotalDistanceToLeaderboard(1000);
  EXPECT_TRUE(log.Contains("Leaderboard: Trying to submit high score"));
  EXPECT_TRUE(log.Contains("Leaderboard: Trying to submit total distance"));
}

TEST_F(GameManagerServicesTest, EveryReviewMilestoneIsReportedWithOrWithoutAToken) {
  GameManager& gm = Create();
  gm.StartReviewRequest();
  EXPECT_FALSE(gm.requestedReviewInfo) << "no review client, so the next scene asks again";
  gm.StartReviewFlow();
  gm.StartReviewFlow();
  fake.Frames(2);
  const auto events = Analytics::RecentEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "StartReviewFlow");
  EXPECT_EQ(events[0].params.at("StartReviewFlow"), AnalyticsValue(true));
  EXPECT_FALSE(gm.ShowAdCondition());
}

}  // namespace

namespace {

// A game recorded from the data it started with cannot be played again once the cloud's data
// replaces it, so the recorder hears of every replacement, and only of those.
TEST_F(GameManagerServicesTest, OnlyACloudSaveThatReplacesTheDataTellsTheRecorder) {
  GameWatcher& watcher = fake.engine.AddService(std::make_unique<GameWatcher>());
  int replaced = 0;
  // Counts through a reference to a local, so the callback is valid only while this test body
  // runs.
  watcher.saveReplaced = [&replaced] { ++replaced; };
  GameManager& gm = Create();
  // Data with a failed status, then a good status without data: neither alone counts as a
  // replacement. Only the third call has both.
  gm.OnSavedGameDataRead("InternalError", GameManager::EncodeSaveText("Coins=10"));
  gm.OnSavedGameDataRead("Success", {});
  EXPECT_EQ(replaced, 0);
  gm.OnSavedGameDataRead("Success", GameManager::EncodeSaveText("Coins=10"));
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(gm.LoadCoins(), 10);
}

}  // namespace
