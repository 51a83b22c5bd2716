/*
 * Drives the game through its scenes, tutorial, settings and a run with taps, injected input and
 * whole frames, then reads the outcome from the scene name, canvases, stored preferences and
 * analytics events. The fixture supplies the engine, the game objects and Start; after the Game
 * scene has been loaded again, Refresh comes before those objects are read. The loading tests
 * register a small "Game" scene of their own, so that they decide how many background jobs there
 * are and when or how slowly these finish. SceneFlow, Tutorial, Settings and Play are names for
 * one fixture, so they group the tests without changing the setup.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "GameTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/CameraFollow.h"
#include "run/ButtonManager.h"
#include "run/ComicManager.h"
#include "run/FPSDisplay.h"
#include "run/LoadingManager.h"
#include "services/Analytics.h"

namespace {

using runtest::GameFixture;
using runtest::Stored;

// The name must belong to an object that has a Button, since the result is a reference; the
// expectation puts a wrong name in the log.
engine::ui::Button& ButtonNamed(engine::EngineContext& e, const char* name) {
  engine::GameObject* o = e.Find(name);
  EXPECT_NE(o, nullptr) << name;
  return *o->GetComponent<engine::ui::Button>();
}

// One match is enough, whatever its parameters and however often the event was sent.
bool Sent(const std::string& name) {
  for (const AnalyticsEvent& e : Analytics::RecentEvents()) {
    if (e.name == name) return true;
  }
  return false;
}

using SceneFlow = GameFixture;

TEST_F(SceneFlow, ThePlayButtonLeadsToTheComicOnceThenToTheRun) {
  struct Case {
    bool seenComic, seenTutorial;
    const char* scene;
  };
  for (const Case c :
       {Case{false, false, "Comic"}, Case{true, false, "Loading"}, Case{true, true, "Game"}}) {
    SCOPED_TRACE(c.scene + std::string(c.seenComic ? " after the comic" : " first"));
    // Tests that need the title screen pass true as the second argument; the Play button tapped
    // next belongs to that screen.
    Start({.seenTutorial = c.seenTutorial, .seenComic = c.seenComic}, true);
    Tap(ButtonNamed(f.engine, "Play Button"));
    EXPECT_EQ(SceneName(), c.scene);
    // The comic is marked seen before it loads, so leaving during it never shows it again.
    EXPECT_EQ(gm->LoadSeenComic(), 1);
    if (c.seenComic && c.seenTutorial) {
      // A seasoned player goes to the shop, whose Play starts the run.
      EXPECT_TRUE(game->upgradesCanvas->enabled());
      Tap(ButtonNamed(f.engine, "Upgrades Play Button"));
      EXPECT_EQ(SceneName(), "Loading");
    }
  }
}

TEST_F(SceneFlow, ThePlayOfASeasonedPlayerHidesTheFrontEndForTheShop) {
  Start({}, true);
  game->FrontendPlay();
  EXPECT_FALSE(game->frontendCanvas->enabled());
  EXPECT_EQ(game->shopSource(), "frontend");
  EXPECT_TRUE(game->upgradesCanvas->enabled());
  // A frame passes before the scene is read, so a load requested by FrontendPlay would have a
  // chance to show.
  f.Frames(1);
  EXPECT_EQ(SceneName(), "Game");
}

TEST_F(SceneFlow, TheLoadingBarFillsWithTheBackgroundLoadAndIsFullAtNinetyPercent) {
  auto held = std::make_unique<enginetest::HeldJobs>();
  // The engine takes ownership of the executor, so this reference is kept to finish jobs by hand.
  // It must not be used after the engine has replaced or dropped the executor.
  enginetest::HeldJobs& jobs = *held;
  f.engine.SetExecutor(std::move(held));
  // Two empty jobs each stand for half of the 0.9 that a load reaches before activation. After one
  // job the progress is 0.45 and the bar shows 0.45 / 0.9 = 0.5.
  f.engine.scenes().Register(
      "Game", [](engine::Scene& s) { s.CreateObject("Loaded"); },
      [](engine::EngineContext&) { return std::vector<std::function<void()>>(2, [] {}); });
  f.engine.scenes().LoadImmediately("Loading");
  auto* bar = f.engine.Find("Loading Bar")->GetComponent<engine::ui::Slider>();
  auto* loading = f.engine.Find("LoadingCanvas")->GetComponent<LoadingManager>();
  // Thirty frames are still inside the one second wait, and the 35 that follow take the scene past
  // it.
  f.Frames(30);
  EXPECT_EQ(loading->operation(), nullptr) << "the load waits a second";
  f.Frames(35);
  ASSERT_NE(loading->operation(), nullptr);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(bar->value(), 0);

  // The bar follows the load's own figure, a frame behind it.
  jobs.Run(0);
  f.Frames(2);
  EXPECT_NEAR(loading->operation()->progress(), 0.45f, 1e-6f);
  EXPECT_NEAR(bar->value(), 0.5f, 1e-5f);
  jobs.Run(1);
  f.Frames(2);
  EXPECT_FLOAT_EQ(loading->operation()->progress(), 0.9f);
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(SceneName(), "Loading") << "the full bar is on screen before the switch";
  EXPECT_TRUE(RunUntilScene("Game", 3));
  EXPECT_NE(f.engine.Find("Loaded"), nullptr);
}

TEST_F(SceneFlow, ALoadOfAnyNumberOfJobsReachesAFullBarAndActivates) {
  // 0.9 x n / n in floats falls short of 0.9 for some n, such as these.
  for (const int jobs : {3, 41, 222}) {
    SCOPED_TRACE(jobs);
    f.engine.scenes().Register(
        "Game", [](engine::Scene& s) { s.CreateObject("Loaded"); },
        [jobs](engine::EngineContext&) {
          return std::vector<std::function<void()>>(static_cast<std::size_t>(jobs), [] {});
        });
    f.engine.scenes().LoadImmediately("Loading");
    auto* bar = f.engine.Find("Loading Bar")->GetComponent<engine::ui::Slider>();
    float seen = 0;
    // The limit of 300 frames ends the loop if the load never activates; the scene check after it
    // then fails.
    for (int i = 0; i < 300 && SceneName() == "Loading"; ++i) {
      f.Frames(1);
      // The bar belongs to the Loading scene, so it is read only while that scene is current. What
      // remains in seen is the last value shown before the switch.
      if (SceneName() == "Loading") seen = bar->value();
    }
    EXPECT_EQ(SceneName(), "Game");
    EXPECT_EQ(seen, 1) << "the bar was full before the switch";
  }
}

TEST_F(SceneFlow, OnASimulatedClockALoadTakesTheSameFramesHoweverSlowTheWorkers) {
  f.engine.SetExecutor(std::make_unique<engine::ThreadPool>());
  // With this set, worker speed must not show in the frame count: five jobs of 0 ms and five of 40
  // ms have to give the same n. A real thread pool is used so that the delay is real.
  f.engine.scenes().SetWaitForLoads(true);
  std::vector<int> frames;
  for (const int ms : {0, 40}) {
    f.engine.scenes().Register(
        "Game", [](engine::Scene& s) { s.CreateObject("Loaded"); },
        [ms](engine::EngineContext&) {
          return std::vector<std::function<void()>>(
              5, [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
        });
    f.engine.scenes().LoadImmediately("Loading");
    int n = 0;
    // The frame limit keeps a load that never finishes from hanging the test.
    while (n < 500 && SceneName() == "Loading") {
      f.Frames(1);
      ++n;
    }
    frames.push_back(n);
  }
  EXPECT_EQ(frames[0], frames[1]);
  EXPECT_LT(frames[0], 70) << "a second's wait, then a frame of full bar";
}

TEST_F(SceneFlow, TheComicPagesThroughFivePanelsAndLeavesForTheLoadingScene) {
  f.engine.scenes().LoadImmediately("Comic");
  f.Frames(1);
  auto* comic = f.engine.Find("ComicCanvas")->GetComponent<ComicManager>();
  const std::vector<engine::ui::Image*> panels = {comic->comic1, comic->comic2, comic->comic3,
                                                  comic->comic4, comic->comic5};
  // The panel on screen, 1 to 5, or 0 unless exactly one is.
  auto shown = [&] {
    int n = 0, which = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
      if (panels[i]->gameObject().activeSelf()) {
        ++n;
        which = static_cast<int>(i) + 1;
      }
    }
    return n == 1 ? which : 0;
  };
  EXPECT_EQ(shown(), 1);
  EXPECT_FALSE(comic->escapeButton->gameObject().activeSelf());
  // Panel 1 is up from the start, so four taps lead to panel 5, where the next button gives way to
  // the escape button.
  for (int page = 2; page <= 5; ++page) {
    Tap(*comic->nextButton);
    EXPECT_EQ(shown(), page) << "only the panel shown is drawn";
  }
  EXPECT_FALSE(comic->nextButton->gameObject().activeSelf());
  EXPECT_TRUE(comic->escapeButton->gameObject().activeSelf());
  comic->ShowNextComic();  // past the last panel only the click plays
  // The extra call must neither hide the last panel nor count the progress on to 6.
  EXPECT_EQ(shown(), 5);
  EXPECT_EQ(comic->comicProgress(), 5);
  Tap(*comic->escapeButton);
  EXPECT_EQ(SceneName(), "Loading");
}

TEST_F(SceneFlow, TheFrameTimeOverlayReadsTheSmoothedFrameTime) {
  // Frames of 0.02 s are 20 ms each, which is 1 / 0.02 = 50 frames per second, the text expected
  // further down.
  f.step = 0.02;
  f.engine.scenes().LoadImmediately("Comic");  // a scene that waits for the player
  auto* fps = f.engine.Find("Loader")->GetComponent<FPSDisplay>();
  EXPECT_EQ(fps->deltaTime(), 0);
  // Sixteen bytes reach exactly to the closing bracket: the infinity sign takes three bytes in
  // UTF-8, so 8 + 3 + 5 = 16. The later "20.0 ms (50 fps)" is 16 plain characters.
  EXPECT_EQ(fps->OverlayText().substr(0, 16), "0.0 ms (\u221E fps)");
  // The smoothed time starts at 0 and approaches the step gradually, so it takes many frames
  // before it rounds to 20.0.
  f.Frames(400);
  EXPECT_EQ(fps->OverlayText().substr(0, 16), "20.0 ms (50 fps)");
  EXPECT_FALSE(fps->visible());
  engine::Input::InjectKey("F3");
  // An injected key takes effect when a frame runs, so each press is followed by one frame before
  // visible() is read.
  f.Frames(1);
  EXPECT_TRUE(fps->visible());
  engine::Input::InjectKey("F3");
  f.Frames(1);
  EXPECT_FALSE(fps->visible());
}

TEST_F(SceneFlow, HomeShowsThePlayersNameAndReturnsToTheTitleTheGameStartsOn) {
  Start();
  game->ForceGameOverSequence();
  f.Frames(60);  // the screen has dropped in
  Tap(ButtonNamed(f.engine, "Home Button"));
  ASSERT_TRUE(RunUntilScene("Frontend", 5));
  // The name is set when the Frontend scene is already up, and one frame has to be enough for the
  // label to show it.
  GameManager::instance->userName = "Inky";
  f.Frames(1);
  EXPECT_EQ(f.engine.Find("Player Name")->GetComponent<engine::ui::Text>()->text, "Inky");
  ASSERT_TRUE(RunUntilScene("Game"));
  f.Frames(2);
  // The Game scene has been loaded anew, so the fixture must look up its objects again before game
  // is used.
  Refresh();
  // The same title as at start: its canvas, both audio toggles, no squid, and play waits.
  EXPECT_TRUE(game->frontendCanvas->enabled());
  EXPECT_EQ(game->canvasStack(), std::vector<std::string>{"frontend"});
  for (const char* name : {"Play Button", "Music Toggle", "Sound Toggle"})
    EXPECT_EQ(engine::ui::Canvas::Of(ButtonNamed(f.engine, name).gameObject()),
              game->frontendCanvas)
        << name;
  EXPECT_FALSE(game->player->activeSelf());
  EXPECT_FALSE(game->gamePlaying);
  // The time scale is global and not part of a scene object, so it is checked separately after the
  // game over.
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

using Tutorial = GameFixture;

TEST_F(Tutorial, TwoPagesEachPressableOnlyAfterTheHint) {
  Start({.seenTutorial = false});
  EXPECT_TRUE(game->tutorialCanvas->enabled());
  EXPECT_FALSE(game->gamePlaying);
  EXPECT_TRUE(frog->isTutorial);
  EXPECT_TRUE(Sent(Analytics::kTutorialStart));
  struct Page {
    const char* text;
    std::size_t sprite;
  };
  for (const Page p : {Page{"Press to move,\nlet go to stop", 0},
                       Page{"Health goes down over time,\nmove quickly!", 1}}) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(game->tutorialText->text, p.text);
    EXPECT_EQ(game->tutorialImage->sprite, game->tutorialSprites[p.sprite]);
    EXPECT_FALSE(game->gotItButton->interactable);
    Tap(*game->gotItButton);  // too early: nothing happens
    EXPECT_EQ(game->tutorialText->text, p.text);
    // Seventy frames cover the delay that unlocks the button. The second pass expects it locked
    // again, so the delay has to restart with the new page.
    f.Frames(70);
    EXPECT_TRUE(game->gotItButton->interactable);
    Tap(*game->gotItButton);
  }
  EXPECT_FALSE(game->tutorialCanvas->enabled());
  EXPECT_TRUE(game->gamePlaying);
  EXPECT_FALSE(frog->isTutorial);
  EXPECT_EQ(gm->LoadSeenTutorial(), 1);
  EXPECT_TRUE(game->escapeText->enabled());
  EXPECT_EQ(game->escapeText->text, "Escape");
  EXPECT_TRUE(Sent(Analytics::kTutorialComplete));
}

using Settings = GameFixture;

TEST_F(Settings, StoredFlagsSetTheMixersAndTogglesStoreAndReport) {
  // Both flags are stored before Start, because the mixers are expected to hold the matching
  // levels as soon as it returns.
  engine::PlayerPrefs::SetInt("musicAudio", 0);
  engine::PlayerPrefs::SetInt("soundEffectsAudio", 1);
  Start();
  auto db = [](engine::AudioMixer* m, const char* p) {
    // Starting from 1, which is neither expected level, keeps a call that writes nothing from
    // passing as -80 or 0.
    float v = 1;
    EXPECT_TRUE(m->GetFloat(p, v));
    return v;
  };
  // A stored 0 gives -80 dB, which is off, and a stored 1 gives 0 dB, full level.
  EXPECT_EQ(db(game->musicMixer, "MusicVolume"), -80);
  EXPECT_EQ(db(game->soundEffectsMixer, "SoundEffectsVolume"), 0);
  game->ToggleMusic();
  EXPECT_EQ(db(game->musicMixer, "MusicVolume"), 0);
  EXPECT_EQ(gm->LoadMusic(), 1);
  game->ToggleMusic();
  EXPECT_EQ(db(game->musicMixer, "MusicVolume"), -80);
  EXPECT_EQ(gm->LoadMusic(), 0);
  game->ToggleSoundEffects();
  EXPECT_EQ(db(game->soundEffectsMixer, "SoundEffectsVolume"), -80);
  EXPECT_EQ(gm->LoadSoundEffects(), 0);
  int musicEvents = 0;
  // Each comparison adds 0 or 1, so the total is the number of music events. The sound toggle
  // above must not add to the two.
  for (const AnalyticsEvent& e : Analytics::RecentEvents()) musicEvents += e.name == "musicToggle";
  EXPECT_EQ(musicEvents, 2);
}

TEST_F(Settings, TheHiddenCodeGrantsCoinsOnlyWhenEnteredWhole) {
  struct Case {
    const char* name;
    std::vector<bool> pellam;  // true: "Pellam", false: "Vok"
    int coins;
  };
  // The second case differs from the first in its third press alone and must earn nothing. The
  // third enters the code twice in a row for 2 x 300000, so progress has to start over after a
  // grant.
  const Case cases[] = {
      {"whole", {1, 1, 1, 0, 0, 1, 1, 1}, 300000},
      {"one wrong press", {1, 1, 0, 0, 0, 1, 1, 1}, 0},
      {"twice", {1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1}, 600000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The balance is stored, so it is cleared for each case; otherwise the 300000 of the first
    // would carry into the next.
    engine::PlayerPrefs::SetInt("Coins", 0);
    Start();
    auto* bm = game->buttonManager->GetComponent<ButtonManager>();
    for (bool p : c.pellam) p ? bm->CheatCodePellam() : bm->CheatCodeVok();
    EXPECT_EQ(gm->LoadCoins(), c.coins);
  }
}

using Play = GameFixture;

TEST_F(Play, HoldToClimbLetGoToStopTheBottomEdgeEndsItAndRestartPlaysAgain) {
  Start();
  const float startY = SquidY();
  engine::Input::InjectFingerDown({540, 1400}, 1);
  f.Frames(60);
  const float climbed = SquidY() - startY;
  EXPECT_GT(climbed, 10);
  engine::Input::InjectFingerUp(1);
  // Two frames let the release take effect before the resting height is taken. From there the
  // squid must not drift during 30 more frames.
  f.Frames(2);
  const float stopped = SquidY();
  f.Frames(30);
  EXPECT_FLOAT_EQ(SquidY(), stopped);
  EXPECT_EQ(game->player->GetComponent<engine::Rigidbody2D>()->velocity(), (engine::Vector2{0, 0}));
  // The label shows the distance from the start height cut to a whole number, so 12.9 would read
  // "12".
  EXPECT_EQ(game->distanceText->text,
            std::to_string(static_cast<int>(SquidY() - game->initialPlayerY)));

  // The view runs on ahead (as it does after a baby squid) and its bottom edge meets the squid.
  engine::GameObject& ahead = f.engine.CreateObject("Ahead");
  // The camera's new target is 8 units above the resting squid, so the view climbs while the squid
  // stays put, until the lower edge reaches it.
  ahead.transform().SetPosition({1.5f, SquidY() + 8, 0});
  engine::Camera::main()->GetComponent<CameraFollow>()->SetObjectToFollow(&ahead);
  // The loop stops as soon as the game over screen is up; the limit of 20 frames makes a missing
  // game over fail at the assertion.
  for (int i = 0; i < 20 && !game->gameOverCanvas->enabled(); ++i) f.Frames(1);
  ASSERT_TRUE(game->gameOverCanvas->enabled());
  EXPECT_EQ(game->canvasStack(), std::vector<std::string>{"gameover"});

  f.Frames(60);  // the screen settles
  Tap(ButtonNamed(f.engine, "Restart Button"));
  EXPECT_EQ(SceneName(), "Loading");
  ASSERT_TRUE(RunUntilScene("Game", 200));
  f.Frames(1);
  Refresh();
  // A restart goes straight into a run, without the title screen, and the distance counts from 0
  // again.
  EXPECT_TRUE(game->gamePlaying);
  EXPECT_FALSE(game->frontendCanvas->enabled());
  EXPECT_EQ(game->distanceText->text, "0");
}

}  // namespace
