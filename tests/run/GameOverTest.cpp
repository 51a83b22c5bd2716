/*
 * Plays out the ways a run can stop, in the real game scene without a display: death by hits, the
 * bottom edge, a forced end, and the pause that leads to a next run. Tests place the squid with
 * MoveSquidTo, run a frame so that the distance is taken up, trigger the ending, and then compare
 * the screen, the stored totals and the analytics. State lives in three places with different
 * lifetimes: the scene's objects are replaced when a run continues, GameManager carries values
 * across, and PlayerPrefs holds the lasting records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "app/Autoplay.h"
#include "common/RunReport.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/Analytics.h"

namespace {

using runtest::GameFixture;
using runtest::Stored;

constexpr engine::Color kHighlight{0.8392157f, 1, 0, 1};

// Returns the last match in the list, or null if there is none. The result points at one static
// copy that the next successful call overwrites, so read it before asking for another event.
const AnalyticsEvent* LastEvent(const std::string& name) {
  static AnalyticsEvent found;
  bool any = false;
  for (const AnalyticsEvent& e : Analytics::RecentEvents()) {
    if (e.name == name) {
      found = e;
      any = true;
    }
  }
  return any ? &found : nullptr;
}

// A null canvas counts as not shown, so a wrong reference fails an expectation instead of crashing
// the test.
bool Shown(const engine::ui::Canvas* c) {
  return c && c->enabled();
}

class GameOver : public GameFixture {
 protected:
  // A run that climbed `climb` units, then lost its health to hits.
  void DieAfterClimbing(float climb) {
    // Relative to the squid's starting height, because distance is measured from there. The frame
    // after it lets the game notice the new height before the hits begin.
    MoveSquidTo(game->initialPlayerY + climb);
    f.Frames(1);
    for (int i = 0; i < 11; ++i) game->DecreaseTimeRemaining(0);
    f.Frames(100);  // the death sequence's 1.5 seconds
  }
};

// Both endings must leave the same records and differ only in presentation: the sector slider and
// the jingle belong to a death, the highlighted caption to a forced end.
TEST_F(GameOver, DeathAndTheForcedEndShowTheScreenTheirOwnWay) {
  for (const bool forced : {false, true}) {
    SCOPED_TRACE(forced ? "forced" : "death");
    Start({}, false, [&] {
      // With a clip in place, isPlaying can tell whether the jingle was started.
      game->gameOverAudioSource->clip = engine::AudioClip::Silent("jingle", 2, 44100, 3);
    });
    const engine::Color caption = game->nextSectorText->color;
    if (forced) {
      MoveSquidTo(game->initialPlayerY + 42.3f);
      f.Frames(1);
      // The forced end goes through the pause first, which already adds the run to the total. The
      // end must then add nothing, or the total below would be 84 and not 42.
      game->ShowNextRunCanvas();
      game->ForceGameOverSequence();
      f.Frames(1);
    } else {
      DieAfterClimbing(42.3f);
    }
    EXPECT_EQ(game->canvasStack(), std::vector<std::string>{"gameover"});
    EXPECT_TRUE(Shown(game->gameOverCanvas));
    EXPECT_FALSE(Shown(game->gameCanvas));
    EXPECT_FALSE(Shown(game->nextRunCanvas));
    EXPECT_FALSE(game->gamePlaying);
    EXPECT_FALSE(game->player->activeSelf());
    // Both endings stop scaled time, unlike the bottom edge, which leaves it running.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(game->gameOverSectorSliderGameobject->activeSelf(), !forced);
    EXPECT_EQ(game->gameOverAudioSource->isPlaying(), !forced);
    EXPECT_EQ(game->nextSectorText->color, forced ? kHighlight : caption);
    EXPECT_EQ(game->ui_DistanceText->text, "42");
    EXPECT_EQ(game->ui_HighScoreText->text, "42");
    EXPECT_FALSE(game->distanceMarker->activeSelf());
    EXPECT_EQ(gm->LoadDistance(), 42);
    EXPECT_EQ(gm->LoadTotalDistance(), 42) << "the pause and the end add this run once";
    EXPECT_EQ(gm->LoadGamesPlayed(), 1);
    EXPECT_EQ(gm->sequentialGame, 0);
    const AnalyticsEvent* over = LastEvent(Analytics::kGameOver);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->params.at(Analytics::kLevelName), AnalyticsValue("GameOver"));
    EXPECT_EQ(over->params.at("totalDistance"), AnalyticsValue(42.0f));
    EXPECT_EQ(over->params.at("highscore"), AnalyticsValue(42.0f));
    EXPECT_EQ(over->params.at("coinsAtGameover"), AnalyticsValue(0));
    // The second pass has to begin like the first. Time is still stopped, the stored best of 42
    // and the count of one game would carry over, and LastEvent could find the earlier pass's
    // event.
    engine::Time::SetTimeScale(1);
    engine::PlayerPrefs::ResetForTests();
    Analytics::ResetForTests();
  }
}

// The second call must be ignored: repeated, it would count two games and a total of 20. This
// ending also skips the death sequence, so there is no blood splash and no stop of time.
TEST_F(GameOver, TheBottomEdgeEndsTheGameAtOnceAndOnlyOnce) {
  Start();
  MoveSquidTo(game->initialPlayerY + 10);
  f.Frames(1);
  game->MakeGameOver(false);  // what the squid does on touching the bottom edge
  game->MakeGameOver(false);  // and again, bouncing on it
  f.Frames(5);
  EXPECT_TRUE(Shown(game->gameOverCanvas));
  EXPECT_EQ(engine::Time::timeScale(), 1) << "no pause";
  EXPECT_FALSE(game->gameOverActive());
  EXPECT_EQ(f.engine.Find("bloodSplashParticle"), nullptr);
  EXPECT_EQ(gm->LoadGamesPlayed(), 1);
  EXPECT_EQ(gm->LoadTotalDistance(), 10);
}

TEST_F(GameOver, OnlyAStrictlyBetterDistanceIsANewBest) {
  struct Case {
    float stored;
    float shownBest;
    bool highlighted;
  };
  // The squid climbs 30.5, which counts as 30. Against a stored 0 that is a new best; against 30
  // it is a tie and gets no highlight; against 55 the old best stays and is the one shown.
  for (const Case c : {Case{0, 30, true}, Case{30, 30, false}, Case{55, 55, false}}) {
    SCOPED_TRACE(c.stored);
    Start({.best = c.stored});
    // Taken before the end, to show that the colour is left untouched when there is no new best.
    const engine::Color plain = game->ui_HighScoreText->color;
    MoveSquidTo(game->initialPlayerY + 30.5f);
    f.Frames(1);
    game->MakeGameOver(false);
    EXPECT_EQ(gm->LoadDistance(), c.shownBest);
    EXPECT_EQ(game->ui_HighScoreText->text, std::to_string(static_cast<int>(c.shownBest)));
    EXPECT_EQ(game->ui_HighScoreText->color == kHighlight, c.highlighted);
    EXPECT_EQ(game->ui_HighScoreLabel->color == kHighlight, c.highlighted);
    if (!c.highlighted) {
      EXPECT_EQ(game->ui_HighScoreText->color, plain);
    }
  }
}

TEST_F(GameOver, AReviewIsAskedForAtTheEleventhGameAndEveryTwentieth) {
  struct Case {
    int played;
    bool asks;
  };
  // The rule works on the count stored before this game is added: 10 asks, and so do 20, 40 and
  // 60. A stored 30 does not, which separates "every twentieth" from "every tenth".
  for (const Case c : {Case{9, false}, Case{10, true}, Case{11, false}, Case{19, false},
                       Case{20, true}, Case{30, false}, Case{40, true}, Case{60, true}}) {
    SCOPED_TRACE(c.played);
    // Without this, the event of an earlier case would still be found and the cases that expect
    // none would fail.
    Analytics::ResetForTests();
    engine::PlayerPrefs::SetInt("gamesPlayed", c.played);
    Start();
    game->MakeGameOver(false);
    EXPECT_EQ(LastEvent("StartReviewFlow") != nullptr, c.asks);
    EXPECT_EQ(gm->LoadGamesPlayed(), c.played + 1);
  }
}

TEST_F(GameOver, TheCanvasStackHoldsOnlyTheGameOverScreen) {
  Start({}, true);
  game->ShowMenuCanvas(false);
  game->ShowSettings();
  EXPECT_EQ(game->canvasStack(), (std::vector<std::string>{"frontend", "menu", "settings"}));
  // Two steps back close settings and then the menu, and the front end remains as the bottom
  // entry.
  game->canvasGoBack();
  game->canvasGoBack();
  EXPECT_EQ(game->canvasStack(), std::vector<std::string>{"frontend"});

  // Ending the game replaces the stack; the front end is not kept underneath.
  game->MakeGameOver(false);
  EXPECT_EQ(game->canvasStack(), std::vector<std::string>{"gameover"});
  // The screen is the bottom of the stack: going back keeps it, so a page opened later still
  // has it to return to.
  game->canvasGoBack();
  EXPECT_EQ(game->canvasStack(), std::vector<std::string>{"gameover"});
  EXPECT_TRUE(Shown(game->gameOverCanvas));
}

// Time is stopped while the screen slides in, so reaching position (0, 0) is possible only if the
// animation runs on unscaled time. PlayAnimation falling back to false shows that the end of the
// animation was reported.
TEST_F(GameOver, TheScreenAnimatesInOnUnscaledTimeAndTheEndIsRelayed) {
  Start();
  auto* animator = game->gameOverCanvas->gameObject().GetComponent<engine::Animator>();
  auto* content = game->gameOverCanvas->transform().Find("Content");
  ASSERT_TRUE(animator && content);
  game->ForceGameOverSequence();
  EXPECT_TRUE(animator->GetBool("PlayAnimation"));
  f.Frames(60);  // time is stopped; the screen still arrives
  EXPECT_FALSE(animator->GetBool("PlayAnimation"));
  EXPECT_EQ(content->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition,
            (engine::Vector2{0, 0}));
}

TEST_F(GameOver, TheCoinsOfEveryRunOfTheGameCount) {
  Start({}, false, [&] {
    // Set in the callback given to Start, as if two runs had come before this one with 30 coins
    // between them. The 5 earned now make 35, and the end clears both fields so that the next game
    // starts from nothing.
    gm->sequentialGame = 2;
    gm->earnedCoins = 30;
  });
  game->IncreaseCoins(5);
  game->MakeGameOver(false);
  EXPECT_EQ(game->coinsThisTurn, 35);
  EXPECT_EQ(gm->earnedCoins, 0);
  EXPECT_EQ(gm->sequentialGame, 0);
}

using NextRun = GameFixture;

// Follows one game through pause, scene reload and end. 50.6 units count as 50 and travel in
// GameManager, and the new run shows its own climb on top of them.
TEST_F(NextRun, ThePauseFreezesTheWorldAndContinuingCarriesTheRunOver) {
  Start({.best = 45});
  game->IncreaseCoins(7);
  frog->setShakedownMultipler(2);
  MoveSquidTo(game->initialPlayerY + 50.6f);
  f.Frames(1);
  game->ShowNextRunCanvas();
  EXPECT_TRUE(Shown(game->nextRunCanvas));
  EXPECT_EQ(gm->LoadTotalDistance(), 50);
  // The freeze is delayed: time still runs 30 frames after the pause opens and has stopped by 65.
  f.Frames(30);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  f.Frames(35);
  EXPECT_EQ(engine::Time::timeScale(), 0);

  auto* next = game->nextRunCanvas->transform().Find("Content");
  ASSERT_NE(next, nullptr);
  Tap(*next->gameObject().GetComponentsInChildren<engine::ui::Button>().front());  // Continue
  ASSERT_TRUE(RunUntilScene("Game", 5));
  f.Frames(1);
  // Continuing loads the scene anew, so the fixture's pointers to the old objects have to be
  // fetched again before they are used.
  Refresh();
  EXPECT_EQ(gm->sequentialGame, 1);
  EXPECT_EQ(gm->earnedCoins, 7);
  EXPECT_EQ(gm->runDistance, 50);
  EXPECT_EQ(gm->GetRunDistance(), 50);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(game->gamePlaying);
  EXPECT_EQ(game->distanceModifier(), 50);
  EXPECT_EQ(game->distanceText->text, "50");
  EXPECT_EQ(game->GetDistance(), 50);
  EXPECT_EQ(frog->getShakedownMultipler(), 2);
  EXPECT_EQ(game->shakedownText->text, "Shakedown x2");
  EXPECT_TRUE(game->shakedownText->enabled());
  // The pause stored 50 as the best, and the marker is placed relative to this run, which
  // starts at 50: where the squid starts.
  EXPECT_EQ(gm->LoadDistance(), 50);
  f.Frames(1);
  ASSERT_TRUE(game->distanceMarker->activeSelf());
  // The best of 50 less the 50 already carried leaves 0 units to climb, so the marker stands at
  // the starting height.
  EXPECT_FLOAT_EQ(game->distanceMarker->transform().position().y, game->initialPlayerY);

  // The game goes on to 70 and ends: the total holds 70, not 50 + 70.
  MoveSquidTo(game->initialPlayerY + 20.2f);
  f.Frames(1);
  game->MakeGameOver(false);
  EXPECT_EQ(game->ui_DistanceText->text, "70");
  EXPECT_EQ(gm->LoadTotalDistance(), 70);
  EXPECT_EQ(game->coinsThisTurn, 7);
}

// The squid keeps swimming between the opening of the pause and the freeze. A total taken only
// when the pause opens would lose those units, and adding the whole distance again at the end
// would count the earlier ones twice.
TEST_F(NextRun, EveryUnitSwumCountsOnceInTheTotal) {
  Start();
  MoveSquidTo(game->initialPlayerY + 50.6f);
  f.Frames(1);
  engine::Input::InjectFingerDown({540, 1300}, 1);  // swimming on into the pause
  f.Frames(10);
  game->ShowNextRunCanvas();
  const float atPause = game->GetDistance();
  f.Frames(70);
  ASSERT_EQ(engine::Time::timeScale(), 0);
  // Guards the premise: if the squid had hardly moved, the final comparison would prove nothing.
  ASSERT_GT(game->GetDistance(), atPause + 10) << "swum between the pause and the freeze";
  engine::Input::InjectFingerUp(1);
  f.Frames(1);
  ContinueRun();
  MoveSquidTo(game->initialPlayerY + 20.2f);
  f.Frames(1);
  game->MakeGameOver(false);
  EXPECT_EQ(gm->LoadTotalDistance(), game->GetDistance());
}

TEST_F(NextRun, TheCarefulBotPressesContinueAsAPlayerWould) {
  Start();
  app::Autoplay bot(app::Autoplay::Mode::Careful);
  f.full().AddSystem(bot);
  MoveSquidTo(game->initialPlayerY + 30);
  f.Frames(1);
  game->ShowNextRunCanvas();
  // The pause still counts as playing; holding on would keep the player there for ever.
  for (int frame = 0; frame < 900 && gm->sequentialGame == 0; ++frame) f.Frames(1);
  // The bot is a local object, so it has to leave the engine before it goes out of scope.
  f.full().RemoveSystem(bot);
  EXPECT_EQ(gm->sequentialGame, 1) << "the bot never continued";
}

TEST_F(NextRun, TheBotPressesNoButtonBeyondTheScreensEdge) {
  Start();
  MoveSquidTo(game->initialPlayerY + 30);
  f.Frames(1);
  game->ShowNextRunCanvas();
  f.Frames(60);
  engine::GameObject* button = nullptr;
  for (const auto& o : f.full().objects())
    if (o->name == "Continue Button" && o->activeInHierarchy()) button = o.get();
  ASSERT_NE(button, nullptr);
  auto* rect = button->GetComponent<engine::ui::RectTransform>();
  // Asks which button the bot would press right now, without pressing it. The first expectation is
  // the control: the button is offered while on screen, so the refusals that follow come from its
  // position.
  const auto offered = [&] { return app::Autoplay::OfferedButton(f.full(), "Continue Button"); };
  ASSERT_TRUE(offered().has_value()) << "on screen, it is pressed";
  // Where a button sliding in from the top starts: a press there reaches no reader.
  for (const float dy : {2500.0f, -2500.0f}) {
    // Moves the button far off either edge and then puts it back, so the second direction starts
    // from the original place.
    rect->anchoredPosition.y += dy;
    EXPECT_FALSE(offered().has_value()) << dy;
    rect->anchoredPosition.y -= dy;
  }
}

// Two values that are equal after one continue separate after two: runDistance keeps the first
// run's 40, while the carried distance grows to 40 + 25 = 65.
TEST_F(NextRun, ContinuingTwiceKeepsTheFirstRunsDistance) {
  Start();
  for (const float climb : {40.0f, 25.0f}) {
    MoveSquidTo(game->initialPlayerY + climb);
    f.Frames(1);
    ContinueRun();
  }
  EXPECT_EQ(gm->sequentialGame, 2);
  EXPECT_EQ(gm->runDistance, 40);
  EXPECT_EQ(gm->savedState[0], 65);
  EXPECT_EQ(game->distanceText->text, "65");
}

using Report = GameFixture;

// Goes through four endings and compares the latest record. The checkpoint and the first hit come
// before the ending is chosen, so their counts are expected whichever way the run stops.
TEST_F(Report, EachRunIsRecordedWithHowItEnded) {
  auto& report = f.engine.AddService(std::make_unique<RunReport>());
  struct Case {
    const char* cause;
  };
  for (const Case c : {Case{"health"}, Case{"bottom"}, Case{"forced"}, Case{"nextRun"}}) {
    SCOPED_TRACE(c.cause);
    // An earlier ending may have left time stopped, and the next run would not move.
    engine::Time::SetTimeScale(1);
    Start({.best = 90});
    game->IncreaseTimeRemaining("checkPoint");
    game->DecreaseTimeRemaining(0);
    MoveSquidTo(game->initialPlayerY + 12);
    f.Frames(1);
    const std::string cause = c.cause;
    if (cause == "health") {
      for (int i = 0; i < 11; ++i) game->DecreaseTimeRemaining(0);
      f.Frames(100);
    } else if (cause == "bottom") {
      game->MakeGameOver(false);
    } else if (cause == "forced") {
      game->ForceGameOverSequence();
    } else {
      game->ShowNextRunCanvas();
    }
    const RunRecord& r = report.runs().back();
    EXPECT_EQ(r.endCause, cause);
    EXPECT_EQ(r.distance, 12);
    EXPECT_EQ(r.checkpoints, 1);
    EXPECT_GE(r.damageContacts, 1);
    EXPECT_EQ(r.coinsEarned, 5);
    EXPECT_GT(r.stripsGenerated, 0);
    ASSERT_TRUE(r.markerY.has_value());
    // Nothing was carried into this run, so the marker for a best of 90 stands a full 90 units
    // above the start.
    EXPECT_FLOAT_EQ(*r.markerY, game->initialPlayerY + 90);
  }
  EXPECT_EQ(report.runs().size(), 4u);
}

}  // namespace

namespace {

using Sea = runtest::GameFixture;

// The squid starts near strip 880 (the fixture puts it there; players climb all the way) and
// swims into the sea: the pause opens, and continuing starts a run at the carried distance.
TEST_F(Sea, ReachingTheSeaOpensThePauseAndContinuingStartsAtTheCarriedDistance) {
  Start({.seenTutorial = false});  // the tutorial holds play while the world catches up
  ASSERT_FALSE(game->gamePlaying);
  constexpr int kStrip = 880;
  // Turns a strip number into a height: strips are 3 units tall and offsetAmount shifts the
  // numbering, and the extra 1.5 lands in the middle of the strip.
  MoveSquidTo(static_cast<float>((kStrip - tm->offsetAmount) * 3) + 1.5f);
  // The squid jumped far ahead of the generated world, so strips are given up to 1200 frames to
  // catch up before play begins.
  for (int i = 0; i < 1200 && tm->topBound < kStrip; ++i) f.Frames(1);
  ASSERT_GE(tm->topBound, kStrip - tm->offsetAmount) << "the streamer caught up";
  game->HideTutorial();

  engine::Input::InjectFingerDown({540, 1300}, 1);  // hold on the world
  bool paused = false;
  for (int i = 0; i < 900 && !paused; ++i) {
    f.Frames(1);
    paused = game->nextRunCanvas->enabled();
  }
  ASSERT_TRUE(paused);
  EXPECT_TRUE(frog->endGameInvincible);
  EXPECT_EQ(game->timeRemaining(), 20) << "the sea heals fully and nothing drains after";
  f.Frames(70);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  const float carried = game->GetDistance();
  EXPECT_GT(carried, 2600);
  // The finger that held the squid swimming is lifted first, so the tap on Continue is a touch of
  // its own.
  engine::Input::InjectFingerUp(1);
  f.Frames(1);

  auto* content = game->nextRunCanvas->transform().Find("Content");
  Tap(*content->gameObject().GetComponentsInChildren<engine::ui::Button>().front());
  f.Frames(1);
  Refresh();
  EXPECT_EQ(gm->sequentialGame, 1);
  EXPECT_EQ(game->distanceText->text, std::to_string(static_cast<int>(carried)));
  EXPECT_TRUE(game->gamePlaying);
  // Invincibility belongs to the arrival at the sea and must not follow the player into the next
  // run.
  EXPECT_FALSE(frog->endGameInvincible);
}

}  // namespace

namespace {

// The danger loop's source is faded in and out, so a sting played on it could be silent.
TEST_F(GameOver, TheDeathAndEscapeSoundsPlayAtFullVolumeWhateverTheDangerLoopsFade) {
  // Clips are put in place before the run starts, since the escape sound plays shortly after it.
  Start({}, false, [&] {
    game->deathSound = engine::AudioClip::Silent("death", 1, 44100, 3);
    game->escapeSound = engine::AudioClip::Silent("escape", 1, 44100, 3);
  });
  f.Frames(10);  // the escape banner's sound comes 0.1 s after the start
  ASSERT_NE(game->stingAudioSource, nullptr);
  EXPECT_TRUE(game->stingAudioSource->isPlaying());
  EXPECT_EQ(game->dangerAudioSource->volume, 0) << "the danger loop is silent at the start";
  // Silences the escape sound, so a playing source after the death can only mean that the death
  // sound was started.
  game->stingAudioSource->Stop();
  DieAfterClimbing(10);
  EXPECT_TRUE(game->stingAudioSource->isPlaying());
  EXPECT_EQ(game->stingAudioSource->volume, 1);
}

}  // namespace
