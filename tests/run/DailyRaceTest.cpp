// The daily board's Race, in the real game scene on the built-in service: the day's best run
// comes down, becomes the daily world's ghost, and the daily game starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "GameTestSupport.h"
#include "engine/core/Engine.h"
#include "progression/GhostStore.h"
#include "services/OnlineService.h"
#include "services/ServiceScreens.h"
#include "world/DailyWorld.h"

namespace {

using services::ServiceScreens;

// Adds a service and a private directory to the game fixture. The directory holds "cloud", the
// service's data, and "profile", the player's own store.
class DailyRace : public runtest::GameFixture {
 protected:
  // The process id keeps test processes running side by side out of each other's files.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("squid-daily-race-" + std::to_string(::getpid()));
  services::OnlineServicePump pump;
  std::unique_ptr<services::OnlineService> svc;

  void SetUp() override {
    GameFixture::SetUp();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "profile");
  }
  // The order matters: the pump leaves the engine and the current-service pointer is cleared
  // before the service they refer to is destroyed. PlayerPrefs is closed before its directory is
  // deleted.
  void TearDown() override {
    if (svc) f.full().RemoveSystem(pump);
    services::OnlineService::SetCurrent(nullptr);
    svc.reset();
    engine::PlayerPrefs::Close();
    GameFixture::TearDown();
    std::filesystem::remove_all(dir);
  }
  // Frames until the service has answered everything asked.
  void Settle() {
    // At least seven frames pass before an empty queue counts, so a request made a few frames in
    // is not overlooked. The sleep gives real time to work done outside the frames; the loop gives
    // up after 1000 rounds.
    for (int i = 0; i < 1000; ++i) {
      f.Frames(1);
      if (i > 5 && svc->Pending() == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the service did not answer";
  }
};

TEST_F(DailyRace, TheDaysBestRunBecomesTheDailyGhostAndTheDailyGameStarts) {
  const std::string today = DailyToday();
  const std::string recording = "squid-run 1\nversion demo\nday " + today + "\nscore 912\nend\n";
  const std::string cloud = (dir / "cloud").string();
  std::filesystem::create_directories(cloud);
  {
    // Another player's run of today, already checked.
    service::ServiceOptions demo;
    // Stands in for the replay check by accepting the claimed score as it is, so the recording
    // needs no real input in it.
    demo.verify = [](const service::VerifyRequest& r) {
      return service::VerifyReply{service::ServiceStatus::Success, r.claimedScore, {}};
    };
    demo.expectedVersion = "demo";
    auto others = service::GameService::Open("sqlite:" + cloud + "/service.db", demo);
    ASSERT_NE(others, nullptr);
    const auto token = others->SignIn({{}, "Inky"}).value.token;
    ASSERT_TRUE(
        others->SubmitRun(token, {service::Board::Daily, 912, today, "demo", recording}).ok());
    others->DrainRuns();
  }
  const std::string profile = (dir / "profile").string();
  engine::PlayerPrefs::Open(profile);
  services::OnlineConfig config;
  // The same directory the other player's run was stored in, which is how the game comes to see
  // it. That first service went out of scope above.
  config.cloudDir = cloud;
  config.profileDir = profile;
  svc = services::OnlineService::Create(config);
  services::OnlineService::SetCurrent(svc.get());
  f.full().AddSystem(pump);
  Start({.seenTutorial = true, .seenComic = true}, true);
  Settle();
  ASSERT_TRUE(svc->IsAuthenticated());

  ServiceScreens::leaderboards();
  ServiceScreens::press(ServiceScreens::kBoardTab + 3);
  Settle();
  // The race is pressed only once the board has settled, since it needs the day's best run to be
  // there.
  ServiceScreens::press(ServiceScreens::kRaceDaily);
  Settle();
  // The ghost is filed under the profile and the day's seed. The whole recording has to arrive
  // unchanged, and its score is read back as 912.
  EXPECT_EQ(GhostStore::Get(profile, *DailySeedOf(today)), recording);
  EXPECT_EQ(GhostStore::ScoreOf(profile, *DailySeedOf(today)), 912);
  EXPECT_EQ(gm->dailyDay, today) << "the daily game is under way";
}

}  // namespace
