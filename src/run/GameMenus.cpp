// Menus: the canvas stack, the menu pages, the audio settings, the two-page tutorial, the
// animation-end relays, the scene's two set-up sequences and the front end's Play.
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/Frog.h"
#include "progression/GameManager.h"
#include "run/Game.h"

#include <array>
#include "run/GameUi.h"
#include "services/Analytics.h"
#include "services/ServiceScreens.h"

namespace {

constexpr float kOnDecibels = 0;
constexpr float kMutedDecibels = -80;
// The music under the pause page: there, but out of the way.
constexpr float kPausedMusicDecibels = -14;
constexpr int kCheatCoins = 300000;

const char* OnOff(bool on) {
  return on ? "On" : "Off";
}

// A float as its shortest round-trip text: 213 stays "213", 213.5 is "213.5".
std::string FloatText(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

engine::Animator* AnimatorOf(engine::GameObject* object) {
  return object ? object->GetComponent<engine::Animator>() : nullptr;
}

}  // namespace

void Game::canvasGoBack() {
  using game_ui::Hide;
  using game_ui::Show;
  if (canvasStack_.empty()) return;
  // The title and game over are the bottom of every stack: going back from them would leave
  // the next page opened with nothing beneath it, and so with no way back.
  if (canvasStack_.size() == 1 && (canvasStack_[0] == "frontend" || canvasStack_[0] == "gameover"))
    return;
  const std::string left = canvasStack_.back();
  canvasStack_.pop_back();
  // The purchase placeholder's page goes with its entry, whatever lies below.
  if (left == "IAP") Hide(iapCanvas);
  if (left == "pause") {
    paused_ = false;
    Hide(pauseCanvas);
    engine::Time::SetTimeScale(timeScaleBeforePause_);
    ApplyAudioLevels();
    return;
  }
  if (left == "error") {
    Hide(errorPopup);
    return;
  }
  if (canvasStack_.empty()) {
    // Nothing below to restore; the page itself still closes.
    for (auto [name, canvas] :
         {std::pair{"menu", menuCanvas}, std::pair{"credits", creditsCanvas},
          std::pair{"settings", settingsCanvas}, std::pair{"stats", statsCanvas},
          std::pair{"upgrades", upgradesCanvas}}) {
      if (left == name) Hide(canvas);
    }
    if (left == "upgrades") Hide(skinsCanvas);
    return;
  }
  const std::string& below = canvasStack_.back();
  if (left == "menu") {
    Hide(menuCanvas);
  } else if (below == "menu") {
    Show(menuCanvas);
    Hide(settingsCanvas);
    Hide(statsCanvas);
    Hide(creditsCanvas);
  } else if (below == "pause") {
    Show(pauseCanvas);
    Hide(settingsCanvas);
  } else if (below == "frontend") {
    Show(frontendCanvas);
    Hide(upgradesCanvas);
    Hide(skinsCanvas);
  } else if (below == "gameover") {
    Show(gameOverCanvas);
    Hide(upgradesCanvas);
    Hide(skinsCanvas);
  }
}

void Game::BackKey() {
  // The leaderboards, the saved games and the review lie over every page, off the stack.
  if (services::ServiceScreens::back && services::ServiceScreens::back()) return;
  if (game_ui::Shown(errorPopup)) {
    HideErrorPopup();
  } else if (CanPause()) {
    PauseGame();
  } else {
    canvasGoBack();
  }
}

bool Game::CanPause() const {
  return !paused_ && canvasStack_.empty() && !gameOverActive_ && !gameOverShown_ &&
         game_ui::Shown(gameCanvas) && !game_ui::Shown(nextRunCanvas);
}

void Game::PauseGame() {
  if (!CanPause()) return;
  paused_ = true;
  timeScaleBeforePause_ = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
  canvasStack_.push_back("pause");
  game_ui::Show(pauseCanvas);
  ApplyAudioLevels();
}

void Game::ResumeGame() {
  if (!canvasStack_.empty() && canvasStack_.back() == "pause") canvasGoBack();
}

void Game::ShowMenuCanvas(bool firstEnter) {
  canvasStack_.push_back("menu");
  game_ui::Show(menuCanvas);
  if (firstEnter) {
    if (auto* animator = AnimatorOf(menuPanel)) animator->SetBool("MenuEnter", true);
  }
}

void Game::ShowCredits() {
  canvasStack_.push_back("credits");
  game_ui::Show(creditsCanvas);
  game_ui::Hide(menuCanvas);
}

void Game::ShowSettings() {
  canvasStack_.push_back("settings");
  game_ui::Show(settingsCanvas);
  game_ui::Hide(menuCanvas);
  game_ui::Hide(pauseCanvas);
  if (soundEffectsButtonText) soundEffectsButtonText->text = OnOff(soundEffectsOn_);
  if (musicButtonText) musicButtonText->text = OnOff(musicOn_);
  if (ghostButtonText && GameManager::instance)
    ghostButtonText->text = OnOff(GameManager::instance->LoadGhostRuns() != 0);
}

void Game::ShowStats() {
  canvasStack_.push_back("stats");
  game_ui::Show(statsCanvas);
  game_ui::Hide(menuCanvas);
  const GameManager* gm = GameManager::instance;
  if (myStats && gm) {
    myStats->text = FloatText(gm->LoadDistance()) + "\n\n\n" +
                    FloatText(std::floor(gm->LoadTotalDistance())) + "\n\n\n" +
                    std::to_string(gm->LoadSquidsSaved());
  }
}

void Game::HideAllMenus() {
  const bool menuShown = game_ui::Shown(menuCanvas);
  canvasGoBack();
  if (!menuShown) canvasGoBack();
}

void Game::ShowErrorPopup() {
  // On the stack, so the back key closes it before the page under it.
  if (canvasStack_.empty() || canvasStack_.back() != "error") canvasStack_.push_back("error");
  game_ui::Show(errorPopup);
}

void Game::HideErrorPopup() {
  if (!canvasStack_.empty() && canvasStack_.back() == "error") {
    canvasGoBack();
  } else {
    game_ui::Hide(errorPopup);
  }
}

void Game::InitAudioSettings() {
  ApplyAudioLevels();
}

void Game::ApplyAudioLevels() {
  if (soundEffectsMixer)
    soundEffectsMixer->SetFloat("SoundEffectsVolume",
                                soundEffectsOn_ ? kOnDecibels : kMutedDecibels);
  const float music = !musicOn_ ? kMutedDecibels : paused_ ? kPausedMusicDecibels : kOnDecibels;
  if (musicMixer) musicMixer->SetFloat("MusicVolume", music);
}

void Game::ToggleSoundEffects() {
  soundEffectsOn_ = !soundEffectsOn_;
  ApplyAudioLevels();
  if (soundEffectsButtonText) soundEffectsButtonText->text = OnOff(soundEffectsOn_);
  if (GameManager::instance) GameManager::instance->SetSoundEffects(soundEffectsOn_);
  Analytics::CustomEvent("soundEffectsToggle", {{"soundEffects", soundEffectsOn_}});
}

void Game::ToggleMusic() {
  musicOn_ = !musicOn_;
  ApplyAudioLevels();
  if (musicButtonText) musicButtonText->text = OnOff(musicOn_);
  if (GameManager::instance) GameManager::instance->SetMusic(musicOn_);
  Analytics::CustomEvent("musicToggle", {{"music", musicOn_}});
}

void Game::ToggleGhost() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  const bool on = gm->LoadGhostRuns() == 0;
  gm->SetGhostRuns(on);
  if (ghostButtonText) ghostButtonText->text = OnOff(on);
}

void Game::ShowTutorial() {
  game_ui::Show(tutorialCanvas);
  ShowTutorialPage(1);
  gamePlaying = false;
  if (frog_) frog_->isTutorial = true;
  StartCoroutine(KeepTutorialFlag());
  Analytics::TutorialStart();
}

engine::Routine Game::KeepTutorialFlag() {
  // The squid's own start clears the flag, and it runs after ours in the same frame.
  co_await engine::WaitForEndOfFrame();
  if (frog_ && tutorialPage_ > 0) frog_->isTutorial = true;
}

void Game::TutorialTwo() {
  ShowTutorialPage(2);
  // The hint plays again from its start, and it is what lets the button be pressed.
  if (auto* animator = tutorialCanvas ? AnimatorOf(&tutorialCanvas->gameObject()) : nullptr)
    animator->Play("Hint", 0);
}

// Page 1 or 2: its text and picture, and a button (usable once the hint has pressed) that
// turns to the next page or, on the last, ends the tutorial.
void Game::ShowTutorialPage(int page) {
  static constexpr std::array<const char*, 2> kTexts = {
      "Press to move,\nlet go to stop", "Health goes down over time,\nmove quickly!"};
  tutorialPage_ = page;
  const bool last = page == static_cast<int>(kTexts.size());
  if (gotItButton) {
    gotItButton->interactable = false;
    gotItButton->onClick.RemoveAllListeners();
    gotItButton->onClick.AddListener([this, last] {
      PlayClick();
      if (last) {
        HideTutorial();
      } else {
        TutorialTwo();
      }
    });
  }
  const auto index = static_cast<std::size_t>(page - 1);
  if (tutorialText) tutorialText->text = kTexts[index];
  if (tutorialImage && tutorialSprites.size() > index)
    tutorialImage->sprite = tutorialSprites[index];
}

void Game::HideTutorial() {
  tutorialPage_ = 0;
  game_ui::Hide(tutorialCanvas);
  if (frog_) frog_->isTutorial = false;
  gamePlaying = true;
  if (GameManager::instance) GameManager::instance->SetSeenTutorial(true);
  StartCoroutine(EscapeText());
  Analytics::TutorialComplete();
}

void Game::HideTutorialButton() {
  if (gotItButton) gotItButton->interactable = false;
}

void Game::ShowTutorialButton() {
  if (gotItButton) gotItButton->interactable = true;
}

void Game::EndMenuAnimation() {
  if (auto* animator = AnimatorOf(menuPanel)) animator->SetBool("MenuEnter", false);
}

void Game::EndGameOverAnimation() {
  if (auto* animator = gameOverCanvas ? AnimatorOf(&gameOverCanvas->gameObject()) : nullptr)
    animator->SetBool("PlayAnimation", false);
}

engine::Routine Game::HideLoadingFrameCanvas() {
  co_await engine::WaitForEndOfFrame();
  game_ui::Hide(loadingFrameCanvas);
}

engine::Routine Game::UpdateFrontendFields() {
  co_await engine::WaitForEndOfFrame();
  if (appNumber) appNumber->text = engine::Application::version();
}

void Game::CheatCode() {
  IncreaseCoins(kCheatCoins);
  UpdateCoinText();
}

void Game::FrontendPlay() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  engine::SceneManager& scenes = gameObject().engine().scenes();
  if (gm->LoadSeenComic() == 0) {
    gm->SetSeenComic(true);
    scenes.LoadScene("Comic");
  } else if (gm->LoadSeenTutorial() == 0) {
    scenes.LoadScene("Loading");
  } else {
    game_ui::Hide(frontendCanvas);
    shopSource_ = "frontend";
    // The shop's Play starts the run, through "Loading".
    ShowUpgradesPanel();
  }
}

void Game::PlayClick() {
  if (!buttonManager) return;
  if (auto* click = buttonManager->GetComponent<engine::AudioSource>()) click->Play();
}
