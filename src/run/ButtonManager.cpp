/*
 * Carries button presses to where they take effect: mostly the Game component that Start caches
 * from gamePrefab, and for some the GameManager, the scene loader or the service screens. Relays
 * that click do so before acting, so the sound is asked for even when there is no controller to
 * act. Several Hide relays share Game's one canvas stack and pop whatever page is on top, not a
 * page of their own. After Start, the only state here that changes is the progress of the coin
 * code.
 */
#include "run/ButtonManager.h"

#include <string>

#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "progression/GameManager.h"
#include "run/Game.h"
#include "services/ServiceScreens.h"
#include "world/DailyWorld.h"

void ButtonManager::Start() {
  click_ = GetComponent<engine::AudioSource>();
  game_ = gamePrefab ? gamePrefab->GetComponent<Game>() : nullptr;
}

// Names the relays that do not call Click themselves; a new relay without a Click belongs in this
// list too. Relays that take an index have another type and cannot be asked about.
bool ButtonManager::PlaysClick(Relay relay) {
  for (Relay silent : {&ButtonManager::RateApp, &ButtonManager::ForceGameOver,
                       &ButtonManager::HideTutorialButton, &ButtonManager::ShowTutorialButton,
                       &ButtonManager::HideTutorial, &ButtonManager::HideAllMenus,
                       &ButtonManager::CheatCodePellam, &ButtonManager::CheatCodeVok}) {
    if (relay == silent) return false;
  }
  return true;
}

void ButtonManager::Click() {
  if (click_) click_->Play();
}

// Looks the object up by name on each call instead of using game_, so the tutorial relays work
// even before Start has run or with gamePrefab unset.
Game* ButtonManager::FindGame() const {
  engine::GameObject* prefab = gameObject().engine().Find("GamePrefab");
  return prefab ? prefab->GetComponent<Game>() : nullptr;
}

void ButtonManager::PlayGame() {
  Click();
  if (game_) game_->FrontendPlay();
}

void ButtonManager::PlayDaily() {
  Click();
  // The day is taken now: a game begun before midnight counts for the day it began.
  if (GameManager* gm = GameManager::instance) gm->dailyDay = DailyToday();
  if (game_) game_->FrontendPlay();
}

void ButtonManager::HideFrontend() {
  Click();
  if (game_) game_->HideFrontend();
}

void ButtonManager::ShowCredits() {
  Click();
  if (game_) game_->ShowCredits();
}

void ButtonManager::HideCredits() {
  Click();
  if (game_) game_->canvasGoBack();
}

void ButtonManager::ShowSettings() {
  Click();
  if (game_) game_->ShowSettings();
}

void ButtonManager::HideSettings() {
  Click();
  if (game_) game_->canvasGoBack();
}

void ButtonManager::ToggleSoundEffects() {
  Click();
  if (game_) game_->ToggleSoundEffects();
}

void ButtonManager::ToggleMusic() {
  Click();
  if (game_) game_->ToggleMusic();
}

void ButtonManager::ToggleGhost() {
  Click();
  if (game_) game_->ToggleGhost();
}

// Needs a signed-in player; without a manager or a sign-in the error popup is shown instead.
void ButtonManager::Leaderboards() {
  Click();
  GameManager* gm = GameManager::instance;
  if (gm && gm->IsPlayerSignedIn()) {
    gm->ShowLeaderboards();
  } else if (game_) {
    game_->ShowErrorPopup();
  }
}

void ButtonManager::RateApp() {
  engine::Application::OpenURL("market://details?id=" + engine::Application::identifier());
}

void ButtonManager::Frontend() {
  Click();
  // From a paused run or game over the clock is stopped; the title's loading waits on it.
  engine::Time::SetTimeScale(1);
  // The "Frontend" scene loads the game scene again, which then opens on the same title screen
  // as at start.
  if (GameManager* gm = GameManager::instance) {
    gm->frontendSeen = false;
    gm->dailyDay.clear();  // the title offers Play and Daily afresh
  }
  gameObject().engine().scenes().LoadScene("Frontend");
}

// Unlike Frontend, this leaves frontendSeen and dailyDay as they are, so a daily game keeps its
// day across the restart.
void ButtonManager::RestartGame() {
  Click();
  engine::Time::SetTimeScale(1);
  gameObject().engine().scenes().LoadScene("Loading");
}

void ButtonManager::ForceGameOver() {
  if (game_) game_->ForceGameOverSequence();
}

void ButtonManager::HideTutorialButton() {
  if (Game* game = FindGame()) game->HideTutorialButton();
}

void ButtonManager::ShowTutorialButton() {
  if (Game* game = FindGame()) game->ShowTutorialButton();
}

void ButtonManager::HideTutorial() {
  if (Game* game = FindGame()) game->HideTutorial();
}

void ButtonManager::HideErrorPopup() {
  Click();
  if (game_) game_->HideErrorPopup();
}

void ButtonManager::StartNextRun() {
  Click();
  if (GameManager::instance) GameManager::instance->StartNextRun();
}

void ButtonManager::ShowMenu() {
  Click();
  if (game_) game_->ShowMenuCanvas(true);
}

void ButtonManager::HideMenu() {
  Click();
  if (game_) game_->canvasGoBack();
}

void ButtonManager::ShowStats() {
  Click();
  if (game_) game_->ShowStats();
}

void ButtonManager::HideStats() {
  Click();
  if (game_) game_->canvasGoBack();
}

void ButtonManager::HideAllMenus() {
  if (game_) game_->HideAllMenus();
}

void ButtonManager::ShowSavesUI() {
  Click();
  GameManager* gm = GameManager::instance;
  if (gm && gm->IsPlayerSignedIn()) {
    gm->ShowSelectUI();
  } else if (game_) {
    game_->ShowErrorPopup();
  }
}

void ButtonManager::ServiceScreenAction(int action) {
  Click();
  // press may be unset, and then only the click is heard.
  if (services::ServiceScreens::press) services::ServiceScreens::press(action);
}

void ButtonManager::ShowSquidSkins() {
  Click();
  if (game_) game_->ShowSkins();
}

void ButtonManager::HideSquidSkins() {
  Click();
  if (game_) game_->canvasGoBack();
}

void ButtonManager::SelectSkin(int skinNumber) {
  Click();
  if (game_) game_->SelectAndPopulateSkinsPanel(skinNumber);
}

void ButtonManager::ShowUpgradesPanel() {
  Click();
  if (game_) game_->ShowUpgradesPanel();
}

void ButtonManager::HideUpgradesPanel() {
  Click();
  if (game_) game_->canvasGoBack();
}

void ButtonManager::ShowUpgradesTab() {
  Click();
  if (game_) game_->ShowUpgradesTab();
}

void ButtonManager::SelectUpgrade(int buttonNumber) {
  Click();
  if (game_) game_->SelectAndPopulateUpgradesPanel(buttonNumber);
}

void ButtonManager::ShowIAP() {
  Click();
  if (game_) game_->ShowIAP();
}

void ButtonManager::HideIAP() {
  Click();
  // Game ignores the argument and just pops the canvas stack.
  if (game_) game_->HideIAP("");
}

void ButtonManager::ResumeGame() {
  Click();
  if (game_) game_->ResumeGame();
}

// Steps through three phases: with kCodePresses of 3, 2 and 3 the code is Pellam three times, Vok
// twice, Pellam three times, eight presses in a row. phase_ indexes both arrays and must stay
// within 0 to 2; count_ holds the matching presses of the current phase.
void ButtonManager::CheatCode(std::string_view input) {
  static constexpr std::string_view kExpected[3] = {"Pellam", "Vok", "Pellam"};
  // A wrong press drops all progress and is not counted itself: a fourth Pellam in a row arrives
  // in phase 1, where Vok is due, so the code starts over with the press after it.
  if (input != kExpected[phase_]) {
    phase_ = 0;
    count_ = 0;
    return;
  }
  if (++count_ < kCodePresses[phase_]) return;
  count_ = 0;
  if (phase_ < 2) {
    ++phase_;
    return;
  }
  // Back to the first phase, so the whole code has to be entered again for another call.
  phase_ = 0;
  if (game_) game_->CheatCode();
}
