// The menu pages, the back key, the pause page and the keys' selection, in the real game scene.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/WindowEvent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "run/ButtonManager.h"
#include "services/Analytics.h"
#include "services/ServiceScreens.h"

namespace {

using runtest::GameFixture;
using Strings = std::vector<std::string>;

// Gives the menu tests a player's hands and eyes. The input helpers inject an event and run the
// frames that handle it, so its effect can be checked as soon as they return. Pages go by the same
// names as the entries of the game's canvas stack, which lets a test compare what is on screen
// with what the back key can close.
class Menus : public GameFixture {
 protected:
  /// The control of that name on a page that is shown (several pages have a "Close Button").
  engine::ui::Button& Named(const char* name) {
    engine::ui::Button* found = nullptr;
    for (auto* b : f.engine.FindObjectsOfType<engine::ui::Button>()) {
      const engine::ui::Canvas* c = engine::ui::Canvas::Of(b->gameObject());
      // The loop runs on after a match, so if two shown controls share a name the last one visited
      // is returned.
      if (b->gameObject().name == name && c && c->enabled()) found = b;
    }
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  /// A press and release at the middle of a control, as a finger (or the mouse) gives it.
  void Press(const engine::ui::Button& b) {
    // The finger lands at the middle of the on-screen rectangle: a control at x 100 with width 80
    // is pressed at 140. Press and release get a frame each, so the event system sees a finger
    // that was down and then lifted.
    const engine::Rect r = b.GetComponent<engine::ui::RectTransform>()->screenRect();
    engine::Input::InjectFingerDown({r.x + r.width / 2, r.y + r.height / 2}, 5);
    f.Frames(1);
    engine::Input::InjectFingerUp(5);
    f.Frames(1);
  }
  void Key(engine::NavigationKey key) {
    engine::Input::InjectNavigation(key);
    f.Frames(1);
  }
  void Escape() {
    engine::Input::InjectBack();
    f.Frames(1);
  }
  // Null while nothing is selected, as after a pointer press, so tests check it before they use
  // it.
  engine::GameObject* Selected() {
    return engine::ui::EventSystem::Of(f.engine)->currentSelectedGameObject();
  }
  float MusicDecibels() {
    // Starts at 1, which no test expects as a level, so a failed read cannot pass for full volume
    // at 0 or for mute at -80.
    float db = 1;
    EXPECT_TRUE(game->musicMixer->GetFloat("MusicVolume", db));
    return db;
  }
  /// Every page canvas by its stack name.
  std::map<std::string, engine::ui::Canvas*> Pages() {
    return {{"frontend", game->frontendCanvas}, {"menu", game->menuCanvas},
            {"credits", game->creditsCanvas},   {"settings", game->settingsCanvas},
            {"stats", game->statsCanvas},       {"error", game->errorPopup},
            {"pause", game->pauseCanvas},       {"gameover", game->gameOverCanvas},
            {"upgrades", game->upgradesCanvas}, {"skins", game->skinsCanvas}};
  }
  // The map is walked in key order, so the names come out alphabetically and not in the order the
  // pages were opened. Expected lists must be written that way too, for instance "gameover" before
  // "menu".
  Strings ShownPages() {
    Strings out;
    for (auto& [name, canvas] : Pages()) {
      if (canvas && canvas->enabled()) out.push_back(name);
    }
    return out;
  }
};

// Where each page is opened from, as a player gets there.
struct Path {
  const char* name;
  bool frontend;  // the first load of the scene, or a run in play
  // Runs after the scene's first frame and calls the game's own methods, so a page opens without
  // any button being found.
  std::function<void(Game&)> open;
  // The stack that one step back should leave, with the bottom entry first.
  Strings stackAfterBack;
  // The pages then on screen, in the alphabetical order ShownPages gives. This is a separate list
  // because a page can be on the stack and yet be hidden by the one above it.
  Strings shownAfterBack;
  bool escapePauses = false;  // Escape in a run in play pauses instead
};

const std::vector<Path>& Paths() {
  // Built once, on the first call. Each entry opens its pages from the bottom up, since the stack
  // expected after one step back depends on that order.
  static const std::vector<Path> paths = {
      {"a run in play (empty stack)", false, [](Game&) {}, {}, {}, true},
      {"the title alone", true, [](Game&) {}, {"frontend"}, {"frontend"}},
      {"menu", true, [](Game& g) { g.ShowMenuCanvas(true); }, {"frontend"}, {"frontend"}},
      {"credits",
       true,
       [](Game& g) {
         g.ShowMenuCanvas(true);
         g.ShowCredits();
       },
       {"frontend", "menu"},
       {"frontend", "menu"}},
      {"settings",
       true,
       [](Game& g) {
         g.ShowMenuCanvas(true);
         g.ShowSettings();
       },
       {"frontend", "menu"},
       {"frontend", "menu"}},
      {"stats",
       true,
       [](Game& g) {
         g.ShowMenuCanvas(true);
         g.ShowStats();
       },
       {"frontend", "menu"},
       {"frontend", "menu"}},
      {"error popup over the menu",
       true,
       [](Game& g) {
         g.ShowMenuCanvas(true);
         // The popup takes a stack entry like any page, so one step back removes it alone and
         // leaves the menu.
         g.ShowErrorPopup();
       },
       {"frontend", "menu"},
       {"frontend", "menu"}},
      {"pause", false, [](Game& g) { g.PauseGame(); }, {}, {}},
      {"settings over pause",
       false,
       [](Game& g) {
         g.PauseGame();
         // Settings hide the pause page while they are open, so going back must also show that
         // page again as well as remove an entry.
         g.ShowSettings();
       },
       {"pause"},
       {"pause"}},
      {"game over alone",
       false,
       [](Game& g) { g.ForceGameOverSequence(); },
       {"gameover"},
       {"gameover"}},
      {"menu over game over",
       false,
       [](Game& g) {
         g.ForceGameOverSequence();
         g.ShowMenuCanvas(true);
       },
       {"gameover"},
       {"gameover"}},
      {"upgrades over game over",
       false,
       [](Game& g) {
         g.ForceGameOverSequence();
         g.ShowUpgradesPanel();
       },
       {"gameover"},
       {"gameover"}},
      {"skins over game over",
       false,
       [](Game& g) {
         g.ForceGameOverSequence();
         g.ShowUpgradesPanel();
         // The skins panel takes the place of the upgrades panel under the same stack entry. One
         // step back therefore leads to game over and not to the upgrades.
         g.ShowSkins();
       },
       {"gameover"},
       {"gameover"}},
      {"stats over game over",
       false,
       [](Game& g) {
         g.ForceGameOverSequence();
         g.ShowMenuCanvas(true);
         g.ShowStats();
       },
       {"gameover", "menu"},
       {"gameover", "menu"}},
  };
  return paths;
}

TEST_F(Menus, EscapeClosesTheLeaderboardsAndTheSavedGamesBeforeThePageBelow) {
  Start({.seenTutorial = true, .seenComic = true}, true);
  game->ShowMenuCanvas(true);
  f.Frames(30);
  ASSERT_TRUE(services::ServiceScreens::leaderboards);
  services::ServiceScreens::leaderboards();
  f.Frames(2);
  engine::ui::Canvas* boards = engine::ui::Canvas::Of(Named("Back Button").gameObject());
  ASSERT_NE(boards, nullptr);
  // Guards the lookup above: if the "Back Button" found were one of the menu's own, the checks
  // below would be watching the wrong canvas.
  ASSERT_NE(boards, game->menuCanvas);
  Escape();
  EXPECT_FALSE(boards->enabled());
  EXPECT_TRUE(game->menuCanvas->enabled()) << "the menu under it stays";

  bool closed = false;
  // The callback records how the list was closed. Escape has to end it with the status
  // "UserClosedUI", so that whoever opened it gets an answer.
  services::ServiceScreens::savedGames(
      {}, [&](services::SavedGameChoice c) { closed = c.status == "UserClosedUI"; });
  f.Frames(2);
  Escape();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(game->menuCanvas->enabled());
  Escape();
  EXPECT_FALSE(game->menuCanvas->enabled()) << "then the back key goes on as before";
}

TEST_F(Menus, GoingBackFromEveryPageRestoresThePageBelowAndEscapeDoesTheSame) {
  for (bool byEscape : {false, true}) {
    for (const Path& p : Paths()) {
      SCOPED_TRACE(std::string(p.name) + (byEscape ? ", Escape" : ", canvasGoBack"));
      // Each path begins from a fresh load, so pages left open by the previous one cannot leak
      // into this one.
      Start({}, p.frontend);
      p.open(*game);
      f.Frames(1);
      // With no page open, Escape opens the pause page while canvasGoBack leaves everything as it
      // was, so this one path expects different results from the two ways back.
      if (byEscape && p.escapePauses) {
        Escape();
        EXPECT_EQ(game->canvasStack(), Strings{"pause"});
        EXPECT_EQ(ShownPages(), Strings{"pause"});
        continue;
      }
      if (byEscape) {
        Escape();
      } else {
        game->canvasGoBack();
      }
      EXPECT_EQ(game->canvasStack(), p.stackAfterBack);
      EXPECT_EQ(ShownPages(), p.shownAfterBack);
      // Going back again and again never leaves a page up that the stack cannot close.
      for (int i = 0; i < 4; ++i) byEscape ? Escape() : game->canvasGoBack();
      // Where four more steps end depends on the path: in a run, Escape keeps switching between
      // pausing and resuming. So the check is a rule and not a fixed list: whatever is shown must
      // have a stack entry.
      for (const std::string& shown : ShownPages()) {
        const Strings& s = game->canvasStack();
        EXPECT_NE(std::find(s.begin(), s.end(), shown), s.end()) << shown << " has no way back";
      }
    }
  }
}

TEST_F(Menus, ClosingAllMenusFromAPageClosesItAndTheMenu) {
  Start({}, true);
  game->ShowMenuCanvas(true);
  game->ShowSettings();
  // The cross closes the settings and the menu beneath them in one press, unlike the back key,
  // which goes up one page at a time.
  Press(Named("Close Button"));  // the settings page's cross, the only one shown
  EXPECT_EQ(game->canvasStack(), Strings{"frontend"});
  EXPECT_EQ(ShownPages(), Strings{"frontend"});
  game->ShowMenuCanvas(true);
  game->HideAllMenus();
  EXPECT_EQ(game->canvasStack(), Strings{"frontend"});
  EXPECT_EQ(ShownPages(), Strings{"frontend"});
}

TEST_F(Menus, TheMenuOpensFromTheTitleAndGameOverAndItsPanelAnimatesInOnUnscaledTime) {
  Start({}, true);
  Press(Named("Menu Button"));
  EXPECT_EQ(game->canvasStack(), (Strings{"frontend", "menu"}));
  auto* animator = game->menuPanel->GetComponent<engine::Animator>();
  EXPECT_TRUE(animator->GetBool("MenuEnter"));
  f.Frames(30);  // the animation's end clears it
  EXPECT_FALSE(animator->GetBool("MenuEnter"));
  Escape();

  Start();
  game->ForceGameOverSequence();  // the clock stops
  f.Frames(60);
  // The game-over screen's menu button (the title's is on a hidden canvas, so not found first).
  engine::ui::Button* menu = nullptr;
  for (auto* b : f.engine.FindObjectsOfType<engine::ui::Button>()) {
    // The name alone is not enough, as more than one page has a "Menu Button", so the canvas must
    // match as well.
    if (b->gameObject().name == "Menu Button" &&
        engine::ui::Canvas::Of(b->gameObject()) == game->gameOverCanvas)
      menu = b;
  }
  ASSERT_NE(menu, nullptr);
  Press(*menu);
  EXPECT_EQ(game->canvasStack(), (Strings{"gameover", "menu"}));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  f.Frames(30);
  // The flag is cleared when the animation ends. With the time scale at 0, that can happen only if
  // the panel is animated on unscaled time.
  EXPECT_FALSE(game->menuPanel->GetComponent<engine::Animator>()->GetBool("MenuEnter"));
}

TEST_F(Menus, EveryControlAPlayerSeesClicksAndShowsAnOutlineWhenSelected) {
  Start({}, true);
  auto* click = game->buttonManager->GetComponent<engine::AudioSource>();
  click->clip = engine::AudioClip::Silent("click", 1, 44100, 0.2);  // the tests make no sounds
  // The shop gives its buy buttons their actions when its panels fill in.
  game->ShowUpgradesPanel();
  game->ShowSkins();
  // Collects the names of failing controls, so that one run reports them all instead of stopping
  // at the first.
  std::set<std::string> silent;
  for (auto* b : f.engine.FindObjectsOfType<engine::ui::Button>()) {
    const std::string name = b->gameObject().name;
    if (!b->navigable || name == "Got It Button") continue;  // hidden; the tutorial clicks itself
    // Checked before the interactable test, so a control that is greyed out for now still needs
    // its outline.
    if (!b->selectionHighlight) silent.insert(name + " (no outline)");
    if (!b->IsInteractable()) continue;  // nothing to press
    // All the controls share one audio source. Stopping it first means that a playing click can
    // only come from the press that follows.
    click->Stop();
    b->Press();
    if (!click->isPlaying()) silent.insert(name);
  }
  EXPECT_EQ(silent, std::set<std::string>{});
}

TEST_F(Menus, TheSettingsSwitchesShowOnOffStoreReportAndSurviveARestart) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path profile =
      std::filesystem::temp_directory_path() / ("squid-menus-" + std::to_string(::getpid()));
  std::filesystem::remove_all(profile);
  std::filesystem::create_directories(profile);
  engine::PlayerPrefs::Open(profile.string());
  // Both switches are stored as on before the load, so that one press of each must turn it off.
  engine::PlayerPrefs::SetInt("musicAudio", 1);
  engine::PlayerPrefs::SetInt("soundEffectsAudio", 1);
  Start({}, true);
  game->ShowMenuCanvas(true);
  f.Frames(30);  // the panel has grown into place
  Press(Named("Settings Button"));
  EXPECT_EQ(game->musicButtonText->text, "On");
  EXPECT_EQ(game->ghostButtonText->text, "On");  // ghosts are on until turned off
  Press(Named("Music Switch"));
  Press(Named("Sound Switch"));
  Press(Named("Ghost Switch"));
  EXPECT_EQ(game->musicButtonText->text, "Off");
  EXPECT_EQ(game->soundEffectsButtonText->text, "Off");
  EXPECT_EQ(game->ghostButtonText->text, "Off");
  // Counts the reports of the music and sound switches, one each. The ghost switch is pressed too
  // but is not part of this count.
  int events = 0;
  for (const AnalyticsEvent& e : Analytics::RecentEvents())
    events += e.name == "musicToggle" || e.name == "soundEffectsToggle";
  EXPECT_EQ(events, 2);
  f.Frames(1);  // the store writes at the end of the frame
  ASSERT_TRUE(engine::PlayerPrefs::Close());

  // A new start on the same profile: the store comes from disk.
  engine::PlayerPrefs::ResetForTests();
  engine::PlayerPrefs::Open(profile.string());
  // The scene is loaded directly because Start would first write its own entries into the store
  // that has just been read back.
  f.engine.scenes().LoadImmediately("Game");
  f.Frames(1);
  Refresh();
  EXPECT_FALSE(game->musicOn());
  EXPECT_FALSE(game->soundEffectsOn());
  // -80 decibels is the muted level, so the stored switch has reached the mixer and not just the
  // label.
  EXPECT_EQ(MusicDecibels(), -80);
  game->ShowMenuCanvas(true);
  game->ShowSettings();
  EXPECT_EQ(game->musicButtonText->text, "Off");
  EXPECT_EQ(game->soundEffectsButtonText->text, "Off");
  EXPECT_EQ(game->ghostButtonText->text, "Off");
  // The default passed is 1, so a 0 can only have come from the stored value.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ghostRuns", 1), 0);
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(profile);
}

TEST_F(Menus, TheCoinCodesHiddenControlsGrantCoinsForExactlyTheirSequence) {
  // The code has three phases: a presses of one hidden control, b of the other, then c of the
  // first again.
  const int a = ButtonManager::kCodePresses[0], b = ButtonManager::kCodePresses[1],
            c = ButtonManager::kCodePresses[2];
  // Spells out a press sequence, one letter for each press: code(2, 1, 3) gives "PPVPPP".
  auto code = [&](int p1, int v, int p2) {
    std::string s = std::string(p1, 'P') + std::string(v, 'V') + std::string(p2, 'P');
    return s;
  };
  struct Case {
    std::string presses;
    int coins;
  };
  // A whole sequence pays 300000 and can be entered again for as much. One press too few or too
  // many in a phase pays nothing. The last case has the right number of final presses, 1 + (c -
  // 1), but a V between them breaks the sequence.
  const Case cases[] = {
      {code(a, b, c), 300000},
      {code(a, b, c) + code(a, b, c), 600000},
      {code(a - 1, b, c), 0},
      {code(a + 1, b, c), 0},  // the extra Pellam is phase one's wrong input
      {code(a, b - 1, c), 0},
      {code(a, b, c - 1), 0},
      {"V" + code(a, b, c), 300000},  // a wrong start is forgotten
      {code(a, b, 1) + "V" + code(0, 0, c - 1), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.presses);
    // The balance is stored, so it is set to 0 for each case and the amounts below can be compared
    // as they stand.
    engine::PlayerPrefs::SetInt("Coins", 0);
    Start({}, true);
    game->ShowMenuCanvas(true);
    game->ShowCredits();
    f.Frames(1);
    auto* click = game->buttonManager->GetComponent<engine::AudioSource>();
    click->clip = engine::AudioClip::Silent("click", 1, 44100, 0.2);
    click->Stop();
    for (char p : k.presses) Press(Named(p == 'P' ? "Pellam Code" : "Vok Code"));
    EXPECT_EQ(gm->LoadCoins(), k.coins);
    EXPECT_FALSE(click->isPlaying()) << "the hidden controls give themselves away";
  }
}

TEST_F(Menus, LosingFocusPausesTheRunUntilAPlayerPressesResume) {
  // The music has to be on, or the mixer would already sit at -80 and ducking could not be told
  // from muting.
  engine::PlayerPrefs::SetInt("musicAudio", 1);
  Start();
  engine::Input::InjectFocusLost();
  f.Frames(1);
  ASSERT_TRUE(game->paused());
  const float health = game->timeRemaining();
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_LT(MusicDecibels(), 0);
  EXPECT_GT(MusicDecibels(), -80) << "ducked, not muted";
  // Thirteen seconds at 1.5 a second would cost 19.5 of the 20 health, so an unchanged value shows
  // that the drain really stood still.
  f.Frames(13 * 60);  // the player is away
  EXPECT_EQ(game->timeRemaining(), health);
  EXPECT_FALSE(game->gameOverActive());
  EXPECT_TRUE(game->pauseCanvas->enabled());
  Press(Named("Resume Button"));
  EXPECT_FALSE(game->paused());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(MusicDecibels(), 0);
  EXPECT_TRUE(game->canvasStack().empty());

  // Settings from the pause page, then home: the title, with the clock running.
  engine::Input::InjectFocusLost();
  f.Frames(1);
  Press(Named("Pause Settings Button"));
  EXPECT_EQ(game->canvasStack(), (Strings{"pause", "settings"}));
  EXPECT_EQ(ShownPages(), Strings{"settings"});
  Escape();
  EXPECT_EQ(ShownPages(), Strings{"pause"});
  Press(Named("Pause Home Button"));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  ASSERT_TRUE(RunUntilScene("Game"));
  f.Frames(1);
  // The load has replaced the scene's objects, so the fixture's pointers must be looked up again
  // before they are used.
  Refresh();
  EXPECT_TRUE(game->frontendCanvas->enabled());
}

TEST_F(Menus, OnlyARunInPlayPauses) {
  struct Where {
    const char* name;
    bool frontend;
    std::function<void(Game&)> open;
  };
  const Where cases[] = {
      {"the title", true, [](Game&) {}},
      {"game over", false, [](Game& g) { g.ForceGameOverSequence(); }},
      {"the death", false,
       [](Game& g) {
         // Twelve hits of 2 are 24, more than the full 20, so the run is over by the time focus is
         // lost.
         for (int i = 0; i < 12; ++i) g.DecreaseTimeRemaining(0);
       }},
  };
  for (const Where& w : cases) {
    SCOPED_TRACE(w.name);
    Start({}, w.frontend);
    w.open(*game);
    f.Frames(2);
    // Read after the page has opened and not assumed, since the scale depends on the case: game
    // over stops the clock. Losing focus must leave it as it was.
    const float scale = engine::Time::timeScale();
    engine::Input::InjectFocusLost();
    f.Frames(1);
    EXPECT_FALSE(game->paused());
    EXPECT_FALSE(game->pauseCanvas->enabled());
    EXPECT_EQ(engine::Time::timeScale(), scale);
  }
}

TEST_F(Menus, TheKeysAloneReachEveryControlOfEveryPage) {
  for (const Path& p : Paths()) {
    if (p.escapePauses) continue;  // a run in play has no controls
    SCOPED_TRACE(p.name);
    Start({}, p.frontend);
    p.open(*game);
    f.Frames(70);                      // pages that drop in have settled
    Key(engine::NavigationKey::Down);  // the keys take over: something is selected
    ASSERT_NE(Selected(), nullptr);
    const engine::ui::Canvas* page = engine::ui::Canvas::Of(*Selected());
    std::set<engine::GameObject*> controls;
    // The arrows should be able to reach just the controls of this canvas that are navigable and
    // interactable now; the rest are left out of the comparison.
    for (auto* b : f.engine.FindObjectsOfType<engine::ui::Selectable>()) {
      if (b->navigable && b->IsInteractable() && engine::ui::Canvas::Of(b->gameObject()) == page)
        controls.insert(&b->gameObject());
    }
    // Every control of the page is reached by arrows from the first one selected.
    std::set<engine::GameObject*> reached{Selected()};
    std::vector<engine::GameObject*> todo{Selected()};
    // A flood fill over the page: each control reached is taken in turn and all four arrows are
    // tried from it. Only controls not seen before are queued, so the loop ends once the arrows
    // lead nowhere new.
    while (!todo.empty()) {
      engine::GameObject* from = todo.back();
      todo.pop_back();
      for (auto key : {engine::NavigationKey::Up, engine::NavigationKey::Down,
                       engine::NavigationKey::Left, engine::NavigationKey::Right}) {
        // The previous arrow may have moved the selection, so it is put back before each key.
        engine::ui::EventSystem::Of(f.engine)->SetSelectedGameObject(from);
        Key(key);
        if (reached.insert(Selected()).second) todo.push_back(Selected());
      }
    }
    // Equality works both ways: a control missing from the reached set cannot be got to by keys,
    // and an extra one means that an arrow led off the page.
    EXPECT_EQ(reached, controls);
    EXPECT_TRUE(reached.count(Selected())) << "the keys left the page";
  }
}

TEST_F(Menus, EnterPressesWhatTheOutlineShows) {
  Start({}, true);
  Key(engine::NavigationKey::Submit);  // the first Enter only shows the selection
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected()->name, "Play Button");
  auto* outline = Selected()->GetComponent<engine::ui::Selectable>()->selectionHighlight;
  ASSERT_NE(outline, nullptr);
  f.Frames(1);
  EXPECT_TRUE(outline->activeSelf());
  // Sets the selection directly; the outlines follow on the next frame, so one has to run before
  // they are checked.
  engine::ui::EventSystem::Of(f.engine)->SetSelectedGameObject(&Named("Menu Button").gameObject());
  f.Frames(1);
  EXPECT_FALSE(outline->activeSelf()) << "only the selected control is outlined";
  // Something is selected already, so this Enter presses it, unlike the first one.
  Key(engine::NavigationKey::Submit);
  EXPECT_EQ(game->canvasStack(), (Strings{"frontend", "menu"}));
  f.Frames(1);
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(engine::ui::Canvas::Of(*Selected()), game->menuCanvas) << "the new page is selected";
  // A click hands over to the pointer: no outline is left behind.
  Press(Named("Credits Button"));
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(Menus, LongRandomPlaysNeverLeaveAPageWithoutAWayBack) {
  // What each stack entry shows; the skins panel stands in for the upgrades panel.
  const std::map<std::string, Strings> shows = {{"frontend", {"frontend"}},
                                                {"menu", {"menu"}},
                                                {"credits", {"credits"}},
                                                {"settings", {"settings"}},
                                                {"stats", {"stats"}},
                                                {"error", {"error"}},
                                                {"pause", {"pause"}},
                                                {"gameover", {"gameover"}},
                                                {"upgrades", {"upgrades", "skins"}},
                                                {"IAP", {}}};
  std::set<std::string> visited;
  // The pages that must each come up at least once over the plays. Upgrades and skins are checked
  // when they appear but are not required.
  const char* const everyPage[] = {"frontend", "menu",  "credits", "settings",
                                   "stats",    "error", "pause",   "gameover"};
  auto allVisited = [&] {
    return std::all_of(std::begin(everyPage), std::end(everyPage),
                       [&](const char* p) { return visited.count(p) > 0; });
  };
  // Three plays at least; more while some page has not come up yet, since the world's traffic
  // decides how soon a run ends in game over.
  for (unsigned seed = 1; seed <= 3 || (seed <= 8 && !allVisited()); ++seed) {
    SCOPED_TRACE(seed);
    // Seeded with the number of the play, so the same seed gives the same series of draws and a
    // failure can be traced by its seed and step.
    std::mt19937 rng(seed);
    Start({}, true);
    for (int step = 0; step < 1500; ++step) {
      // The last step may have loaded another scene, which would leave the pointers on objects
      // that are gone.
      Refresh();
      // (A scene just loaded has not set itself up yet; its loading frame covers it.)
      if (SceneName() == "Game" && game && gm && !game->loadingFrameCanvas->enabled()) {
        gm->signedIn = false;  // so the online buttons open the error popup
        const Strings shown = ShownPages();
        const Strings& stack = game->canvasStack();
        // First rule: each page on screen belongs to some stack entry, or the back key could never
        // close it.
        for (const std::string& page : shown) {
          visited.insert(page);
          bool onStack = false;
          for (const std::string& entry : stack) {
            // at() throws for a name the table does not hold, so a new kind of stack entry must be
            // added there before this test can pass.
            const Strings& pages = shows.at(entry);
            onStack |= std::find(pages.begin(), pages.end(), page) != pages.end();
          }
          ASSERT_TRUE(onStack) << page << " is up with no way back, step " << step << " stack "
                               << ::testing::PrintToString(stack) << " shown "
                               << ::testing::PrintToString(shown);
        }
        // Second rule: the top entry has at least one of its pages on screen, so that the back key
        // closes something the player can see. One is enough, as either upgrades or skins may
        // stand for their entry. "IAP" has no page in the table and is passed over.
        if (!stack.empty() && stack.back() != "IAP") {
          const Strings& top = shows.at(stack.back());
          ASSERT_TRUE(std::any_of(top.begin(), top.end(),
                                  [&](const std::string& p) {
                                    return std::find(shown.begin(), shown.end(), p) != shown.end();
                                  }))
              << "the back key would close " << stack.back() << ", which is not shown";
        }
      }
      // Splits each hundred draws into 35 taps on a control, 10 fingers held anywhere, 25 arrow
      // keys, 10 Enters, 15 back keys and 5 losses of focus.
      const unsigned pick = rng() % 100;
      if (pick < 35) {
        // A control a finger there would really press.
        std::vector<engine::ui::Button*> tappable;
        auto* events = engine::ui::EventSystem::Of(f.engine);
        for (auto* b : f.engine.FindObjectsOfType<engine::ui::Button>()) {
          const engine::Rect r = b->GetComponent<engine::ui::RectTransform>()->screenRect();
          // Asks the event system what lies under the button's middle, which leaves out buttons
          // that are hidden or covered by another page.
          if (events->ControlAt({r.x + r.width / 2, r.y + r.height / 2}) == b)
            tappable.push_back(b);
        }
        // With nothing to tap the step does nothing; the check also keeps the remainder from
        // dividing by zero.
        if (!tappable.empty()) Press(*tappable[rng() % tappable.size()]);
      } else if (pick < 45) {
        engine::Input::InjectFingerDown(
            {static_cast<float>(rng() % 1080), static_cast<float>(rng() % 1920)}, 6);
        // Holds the finger for 1 to 40 frames, so that both short taps and long holds occur.
        f.Frames(1 + static_cast<int>(rng() % 40));
        engine::Input::InjectFingerUp(6);
      } else if (pick < 70) {
        Key(static_cast<engine::NavigationKey>(rng() % 4));
      } else if (pick < 80) {
        Key(engine::NavigationKey::Submit);
      } else if (pick < 95) {
        Escape();
      } else {
        engine::Input::InjectFocusLost();
      }
      f.Frames(1 + static_cast<int>(rng() % 6));
    }
  }
  for (const char* page : everyPage)
    EXPECT_TRUE(visited.count(page)) << page << " never came up: the plays should reach it";
}

TEST_F(Menus, AGamepadAloneTakesAPlayerThroughThePausePage) {
  Start();
  auto& input = *f.engine.GetService<engine::Input>();
  // The window and the game's view have the same size, so the mapping changes nothing.
  const auto mapping = engine::ViewportMapping::Fit(1080, 1920, 1080, 1920);
  // Sends SDL controller events through the window event handler, so the translation from buttons
  // to keys is tested too, which the Inject calls would bypass. Down and up each get a frame.
  auto pad = [&](Uint8 button) {
    for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.cbutton.which = 1;
      e.cbutton.button = button;
      input.HandleWindowEvent({e}, mapping);
      f.Frames(1);
    }
  };
  pad(SDL_CONTROLLER_BUTTON_B);  // B is the back key: in play it pauses
  ASSERT_TRUE(game->paused());
  // With nothing selected yet, the first press only picks the page's first control; the second one
  // moves on from it.
  pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(Selected()->name, "Resume Button");
  pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(Selected()->name, "Pause Settings Button");
  pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(game->canvasStack(), (Strings{"pause", "settings"}));
  pad(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(game->canvasStack(), Strings{"pause"});
  EXPECT_EQ(Selected()->name, "Resume Button") << "the page below gets its first control";
  pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(game->paused());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
