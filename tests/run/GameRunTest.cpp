/*
 * Steps the run controller through the loaded game scene and checks how a run begins, how health
 * drains and ends it, how distance is counted and where the marker, bars and camera corner sit.
 * The fixture's Start writes the store, loads the scene and plays one frame, after which the tests
 * use live state through its game, gm, frog and tm pointers. Values that the first frame depends
 * on go in before Start or through its callback. Later changes come from moving the squid, setting
 * fields or calling the hit and heal methods. The suite names are aliases of one fixture, so they
 * share the same set-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/Analytics.h"

namespace {

using runtest::GameFixture;
using runtest::Stored;

// A null canvas counts as hidden, so true needs a canvas that exists and is enabled.
bool Shown(const engine::ui::Canvas* c) {
  return c && c->enabled();
}

// With no param, one event of the given name is enough. With a param, the search goes on past
// events of that name whose value is absent or different, so an earlier report with another value
// does not hide a later match.
bool HasEvent(const std::string& name, const std::string& param = {},
              const AnalyticsValue& value = AnalyticsValue(0)) {
  for (const AnalyticsEvent& e : Analytics::RecentEvents()) {
    if (e.name != name) continue;
    if (param.empty()) return true;
    auto it = e.params.find(param);
    if (it != e.params.end() && it->second == value) return true;
  }
  return false;
}

// Looks the slider's fill up by object name in the loaded scene, so call it after Start.
engine::Color FillColour(engine::EngineContext& e) {
  auto* area = e.Find("Slider Fill Area");
  return area->GetComponentInChildren<engine::ui::Image>()->color;
}

using GameSetUp = GameFixture;

TEST_F(GameSetUp, ALaterLoadStartsPlayAtOnce) {
  Start();
  // Start has already played one frame, so one frame's drain at 1.5 a second is gone: at 60 frames
  // a second that is 0.025, leaving 19.975.
  EXPECT_FLOAT_EQ(game->timeRemaining(), 20 - 1.5f * engine::Time::deltaTime());
  EXPECT_FLOAT_EQ(game->maxTime(), 20);
  EXPECT_TRUE(game->gamePlaying);
  EXPECT_FALSE(game->gameOverActive());
  EXPECT_EQ(game->coinsThisTurn, 0);
  EXPECT_FLOAT_EQ(game->initialPlayerY, 1.5f);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(game->versionText->text, engine::Application::version());
  EXPECT_TRUE(HasEvent("version", "version", engine::Application::version()));
  EXPECT_TRUE(HasEvent(Analytics::kGameStart));
  EXPECT_TRUE(game->canvasStack().empty());
  EXPECT_TRUE(game->player->activeSelf());
  EXPECT_TRUE(Shown(game->gameCanvas));
  for (const engine::ui::Canvas* c :
       {game->frontendCanvas, game->gameOverCanvas, game->nextRunCanvas, game->tutorialCanvas,
        game->loadingFrameCanvas})
    EXPECT_FALSE(Shown(c)) << c->gameObject().name;
  // A best distance of 0 keeps the marker and its label away for the whole run.
  EXPECT_FALSE(game->distanceMarker->activeSelf());
  EXPECT_FALSE(game->highScoreLabel_inGame->activeSelf());
  f.Frames(30);
  EXPECT_FALSE(game->distanceMarker->activeSelf());

  // The health bar floats 100 reference pixels above where the squid started on screen.
  const engine::Vector3 squid =
      engine::Camera::main()->WorldToScreenPoint({1.5f, game->initialPlayerY, 0});
  const engine::Vector2 bar =
      game->timeRemainingSlider->GetComponent<engine::ui::RectTransform>()->position();
  EXPECT_NEAR(bar.x, squid.x, 0.5f);
  EXPECT_NEAR(bar.y, squid.y + 100, 0.5f);
}

TEST_F(GameSetUp, TheFirstLoadShowsTheFrontEnd) {
  Start({}, true);
  EXPECT_EQ(game->canvasStack(), std::vector<std::string>{"frontend"});
  EXPECT_FALSE(game->gamePlaying);
  EXPECT_FALSE(game->player->activeSelf());
  EXPECT_FALSE(game->anchor->activeSelf());
  for (engine::GameObject* t : frog->tentacles) EXPECT_FALSE(t->activeSelf());
  // Start cleared this flag before the first frame, so finding it true means that frame set it. A
  // later load of the scene then goes straight into play.
  EXPECT_TRUE(gm->frontendSeen);
  EXPECT_EQ(gm->musicTrack, 2);
  EXPECT_TRUE(Shown(game->frontendCanvas));
  EXPECT_FALSE(Shown(game->gameCanvas));
  EXPECT_TRUE(HasEvent(Analytics::kScreenVisit, Analytics::kScreenName, "frontendScreen"));
  EXPECT_EQ(game->appNumber->text, engine::Application::version());
  // Nothing drains behind the front end.
  const float health = game->timeRemaining();
  f.Frames(60);
  EXPECT_EQ(game->timeRemaining(), health);
}

TEST_F(GameSetUp, MusicTracksRotateThroughTheRuns) {
  std::vector<engine::AudioClipPtr> clips;
  for (int i = 0; i < 3; ++i) clips.push_back(engine::AudioClip::Silent("m", 2, 44100, 1));
  struct Case {
    int track, played, next;
  };
  // The stored track is the one to play now, and the run leaves its successor behind, wrapping
  // from 2 to 0. Each case sets the track itself, so none depends on the case before.
  for (const Case c : {Case{2, 2, 0}, Case{0, 0, 1}, Case{1, 1, 2}}) {
    SCOPED_TRACE(c.track);
    // The clips and the track must be in place before the first frame, which picks the music.
    // Setting them after Start would be too late.
    Start({}, false, [&] {
      game->musicClips = clips;
      gm->musicTrack = c.track;
    });
    EXPECT_EQ(game->gameMusicAudioSource->clip, clips[static_cast<std::size_t>(c.played)]);
    EXPECT_EQ(gm->musicTrack, c.next);
  }
}

TEST_F(GameSetUp, TheBestDistanceMarkerSpansTheViewWhereTheCounterReadsTheBest) {
  for (const float carried : {0.0f, 50.0f}) {
    SCOPED_TRACE(carried);
    // A continued run begins with the carried distance already on the counter, so the line sits
    // that much closer. With a best of 100 it is about 100 units above the start for a fresh run
    // and about 50 when 50 is carried.
    Start({.best = 100}, false, [&] {
      gm->sequentialGame = carried > 0 ? 1 : 0;
      gm->savedState = {carried, 0};
      gm->runDistance = carried;
    });
    f.Frames(2);
    ASSERT_TRUE(game->distanceMarker->activeSelf());
    const engine::Transform& m = game->distanceMarker->transform();
    // 10.8 units is the full width of the view, twice the 5.4 from the camera's centre to its
    // corner.
    EXPECT_NEAR(m.localScale().x, 10.8f, 1e-3f);
    EXPECT_NEAR(m.localScale().y, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(m.position().x, game->player->transform().position().x);
    // The label sits four units left of the squid on the line.
    const engine::Vector3 at =
        engine::Camera::main()->WorldToScreenPoint({m.position().x - 4, m.position().y, 0});
    const engine::Vector2 label =
        game->highScoreLabel_inGame->GetComponent<engine::ui::RectTransform>()->position();
    EXPECT_NEAR(label.x, at.x, 0.5f);
    EXPECT_NEAR(label.y, at.y, 0.5f);
    EXPECT_EQ(game->highScoreLabel_inGame->GetComponentInChildren<engine::ui::Text>()->text,
              "Best 100");
    // The counter turns to the best as the squid reaches the line, not before.
    const float line = m.position().y;
    // A step of 0.05 below the line makes the distance about 99.95, which the counter cuts to 99.
    MoveSquidTo(line - 0.05f);
    f.Frames(1);
    EXPECT_EQ(game->distanceText->text, "99");
    MoveSquidTo(line);
    f.Frames(1);
    EXPECT_EQ(game->distanceText->text, "100");
  }
}

TEST_F(GameSetUp, TheMarkerStaysAwayWhenTheBestLiesBeyondARunsLength) {
  struct Case {
    float runLength;  // the stored length of a game's first run
    bool shown;
  };
  // A run of 60 ends before the best of 100 can be reached, so there is no line to show; a run of
  // 120 passes it.
  for (const Case c : {Case{60, false}, Case{120, true}}) {
    SCOPED_TRACE(c.runLength);
    engine::PlayerPrefs::SetFloat("runDistance", c.runLength);
    Start({.best = 100});
    f.Frames(2);
    EXPECT_EQ(game->distanceMarker->activeSelf(), c.shown);
    EXPECT_EQ(game->highScoreLabel_inGame->activeSelf(), c.shown);
  }
}

using Health = GameFixture;

TEST_F(Health, DrainsOneAndAHalfASecondUnlessShieldedOrStopped) {
  struct Case {
    const char* name;
    bool invincible, endGame;
    float timeScale;
    float drained;
  };
  // Sixty frames make one second of the fake clock, hence 1.5 for plain play. Either kind of
  // invincibility, or a stopped clock, is enough alone to bring the drain to 0.
  for (const Case c :
       {Case{"playing", false, false, 1, 1.5f}, Case{"invincible", true, false, 1, 0},
        Case{"saved at the sea", false, true, 1, 0}, Case{"time stopped", false, false, 0, 0}}) {
    SCOPED_TRACE(c.name);
    Start();
    frog->invincible = c.invincible;
    frog->endGameInvincible = c.endGame;
    engine::Time::SetTimeScale(c.timeScale);
    const float before = game->timeRemaining();
    f.Frames(60);
    EXPECT_NEAR(before - game->timeRemaining(), c.drained, 1e-3f);
    // The time scale is global, so it is put back before the next case loads its scene.
    engine::Time::SetTimeScale(1);
  }
}

TEST_F(Health, TheRunEndsOnlyBelowOneFramesDrainUnderZero) {
  Start();
  HoldHealthAtFull();
  // A hit costs 2 whatever number is passed here, so ten hits take the full 20 to exactly 0.
  for (int i = 0; i < 10; ++i) game->DecreaseTimeRemaining(15);
  EXPECT_EQ(game->timeRemaining(), 0);
  f.Frames(3);
  EXPECT_FALSE(game->gameOverActive()) << "exactly 0 is still alive";

  // Turns the drain back on. The first frame takes health from 0 to about -0.025 and the run goes
  // on; the second ends it.
  game->gamePlaying = true;
  f.Frames(1);
  EXPECT_LT(game->timeRemaining(), 0);
  EXPECT_FALSE(game->gameOverActive()) << "one frame's drain below zero is still alive";
  f.Frames(1);
  EXPECT_TRUE(game->gameOverActive());
  EXPECT_FALSE(game->player->activeSelf());
  EXPECT_NE(f.engine.Find("bloodSplashParticle"), nullptr);
  EXPECT_FALSE(Shown(game->gameCanvas));

  // Health keeps falling; the sequence does not start again, and game over comes once.
  game->DecreaseTimeRemaining(15);
  f.Frames(100);
  EXPECT_TRUE(Shown(game->gameOverCanvas));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(gm->LoadGamesPlayed(), 1);
  f.Frames(100);
  EXPECT_EQ(gm->LoadGamesPlayed(), 1);
}

TEST_F(Health, AHitAtOneHealthEndsTheRunOnTheNextFrame) {
  engine::PlayerPrefs::SetInt("TimePowerup", 1);  // a time car heals 1
  Start();
  HoldHealthAtFull();
  for (int i = 0; i < 10; ++i) game->DecreaseTimeRemaining(0);
  game->IncreaseTimeRemaining("powerupCar");
  EXPECT_EQ(game->timeRemaining(), 1);
  game->DecreaseTimeRemaining(0);
  // Health is not clamped at 0, so 1 less a hit of 2 is -1. The hit itself does not end the run;
  // the next frame's update does, which is why the check straight after it still finds no game
  // over.
  EXPECT_EQ(game->timeRemaining(), -1);
  EXPECT_FALSE(game->gameOverActive());
  f.Frames(1);
  EXPECT_TRUE(game->gameOverActive());
}

TEST_F(Health, HealsByCallerAndNeverAboveFull) {
  engine::PlayerPrefs::SetInt("TimePowerup", 1);
  struct Case {
    int hits;  // 2 health each
    const char* caller;
    float health;
    int coins;
    const char* coinMessage;
    const char* healthMessage;
  };
  // Full health is 20 and a hit costs 2. Three hits leave 14, and a checkpoint's 10 would give 24,
  // so it stops at 20 while the message still says +10; after six hits 8 becomes 18. The sea fills
  // health from any level without a message. The caller is matched by exact spelling, so
  // "checkpoint" in lower case heals nothing.
  const Case cases[] = {
      {3, "checkPoint", 20, 5, "+5 coins", "+10 health"},
      {6, "checkPoint", 18, 5, "+5 coins", "+10 health"},
      {9, "sea", 20, 0, "", ""},
      {0, "sea", 20, 0, "", ""},
      {6, "powerupCar", 9, 0, "", "+1 health"},
      {6, "checkpoint", 8, 0, "", ""},
      {6, "", 8, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caller) + " after " + std::to_string(c.hits) + " hits");
    Start();
    HoldHealthAtFull();
    for (int i = 0; i < c.hits; ++i) game->DecreaseTimeRemaining(0);
    // The balance is stored and carries over from case to case, so the gain is measured as a
    // difference. The count for this turn starts from 0 with each load.
    const int coinsBefore = gm->LoadCoins();
    game->IncreaseTimeRemaining(c.caller);
    EXPECT_EQ(game->timeRemaining(), c.health);
    EXPECT_EQ(gm->LoadCoins() - coinsBefore, c.coins);
    EXPECT_EQ(game->coinsThisTurn, c.coins);
    EXPECT_EQ(game->checkpointText->text, c.coinMessage);
    EXPECT_EQ(game->healthText->text, c.healthMessage);
    EXPECT_EQ(game->coinText->text, std::to_string(gm->LoadCoins()));
    // Messages clear after a second.
    f.Frames(62);
    EXPECT_EQ(game->checkpointText->text, "");
    EXPECT_EQ(game->healthText->text, "");
  }
}

TEST_F(Health, TheDangerStateTurnsOnBelowSevenAndOffAtSevenOncePerCrossing) {
  engine::PlayerPrefs::SetInt("TimePowerup", 1);
  Start();
  HoldHealthAtFull();
  const auto juicy = [&] { return game->juicyText->enabled(); };
  // Six hits of 2 take 20 down to 8, which is still outside the danger range.
  for (int i = 0; i < 6; ++i) game->DecreaseTimeRemaining(0);  // 8
  f.Frames(1);
  EXPECT_FALSE(game->isRed());
  EXPECT_EQ(FillColour(f.engine), (engine::Color{0, 1, 0, 1}));

  game->DecreaseTimeRemaining(0);  // 6
  f.Frames(1);
  EXPECT_TRUE(game->isRed());
  EXPECT_TRUE(juicy());
  EXPECT_EQ(game->juicyText->text, "danger");
  EXPECT_TRUE(game->redGradient->activeSelf());
  EXPECT_EQ(FillColour(f.engine), (engine::Color{1, 0, 0, 1}));
  // Staying in danger does not start it again: the glow finishes its fade in.
  f.Frames(30);
  EXPECT_FLOAT_EQ(game->redGradient->GetComponent<engine::ui::Image>()->color.a, 0.6f);

  game->IncreaseTimeRemaining("powerupCar");  // exactly 7
  f.Frames(1);
  EXPECT_FALSE(game->isRed());
  EXPECT_FALSE(juicy());
  EXPECT_FALSE(game->redGradient->activeSelf());
  EXPECT_EQ(FillColour(f.engine), (engine::Color{0, 1, 0, 1}));

  game->DecreaseTimeRemaining(0);  // 5: a new crossing fades in from nothing again
  f.Frames(1);
  EXPECT_TRUE(game->isRed());
  // The earlier glow had reached 0.6, so a lower alpha one frame into the new crossing shows that
  // the fade began again.
  EXPECT_LT(game->redGradient->GetComponent<engine::ui::Image>()->color.a, 0.6f);
}

using Distance = GameFixture;

TEST_F(Distance, TheCounterTruncatesWhileGetDistanceRoundsDown) {
  struct Case {
    float carried;
    float climbed;
    const char* shown;
    float distance;
  };
  // The two roundings differ only below zero: -0.5 shows as 0 but measures -1, and -1.5 shows as
  // -1 but measures -2. With 100 carried the same half unit down is 99.5, and both give 99.
  const Case cases[] = {
      {0, -0.5f, "0", -1}, {0, 12.7f, "12", 12},   {0, -1.5f, "-1", -2},
      {0, 0, "0", 0},      {100, -0.5f, "99", 99}, {100, 0.25f, "100", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.carried) + " + " + std::to_string(c.climbed));
    Start({}, false, [&] {
      gm->sequentialGame = c.carried > 0 ? 1 : 0;
      gm->savedState = {c.carried, 0};
    });
    game->gamePlaying = false;
    MoveSquidTo(game->initialPlayerY + c.climbed);
    f.Frames(1);
    EXPECT_EQ(game->distanceText->text, c.shown);
    EXPECT_EQ(game->GetDistance(), c.distance);
  }
}

TEST_F(Distance, HoldingClimbsFifteenUnitsASecondWithoutLosingAUnitOnTheCounter) {
  Start();
  // The finger is never lifted, so the squid climbs for the whole test.
  engine::Input::InjectFingerDown({540, 1300}, 1);
  f.Frames(1);  // the squid sets off at the end of this frame
  const double from = f.engine.time().fixedTime;
  for (int frame = 1; frame <= 240; ++frame) {  // four seconds
    f.Frames(1);
    // Physics moves in steps of 0.02 seconds, which do not line up with frames, so the steps
    // really taken are counted from the fixed clock. Rounding absorbs the error of dividing
    // doubles.
    const long steps = std::lround((f.engine.time().fixedTime - from) / 0.02);
    // Whole numbers keep the expected value exact: 10 steps are 30 / 10 = 3 units, where adding
    // 0.3 ten times in floating point could fall just short and show 2.
    const long whole = 3 * steps / 10;  // 0.3 units a step
    ASSERT_EQ(game->distanceText->text, std::to_string(whole)) << "frame " << frame;
    ASSERT_EQ(game->GetDistance(), static_cast<float>(whole)) << "frame " << frame;
  }
}

TEST_F(Distance, TheSectorBarFollowsTheSquidsRow) {
  Start();
  game->gamePlaying = false;
  struct Case {
    int strip;
    float progress;
  };
  // A sector is 300 rows long and the bar starts again at its end: row 450 is 150 rows into the
  // second sector, so it reads 0.5 just as row 150 does.
  for (const Case c : {Case{4, 4 / 300.0f}, Case{150, 0.5f}, Case{300, 0}, Case{450, 0.5f}}) {
    SCOPED_TRACE(c.strip);
    // The offset is taken off here because the squid's row is playerY plus offsetAmount.
    tm->playerY = c.strip - tm->offsetAmount;
    EXPECT_FLOAT_EQ(game->SectorProgress(), c.progress);
  }
}

using Squid = GameFixture;

TEST_F(Squid, TheCameraCornerAndTheLegsFollowTheSquid) {
  Start();
  f.Frames(2);
  const engine::Vector3 corner = game->GetCameraPosition();
  const engine::Vector3 cam = engine::Camera::main()->transform().position();
  // The corner is the top right of a view 10.8 wide and 19.2 high, half of each away from the
  // camera.
  EXPECT_NEAR(corner.x, cam.x + 5.4f, 1e-4f);
  EXPECT_NEAR(corner.y, cam.y + 9.6f, 1e-4f);
  game->UpdateLegs();
  EXPECT_EQ(game->anchor->transform().position(), game->player->transform().position());
}

}  // namespace
