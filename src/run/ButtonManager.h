// Relays the game scene's buttons to the run controller and the game manager, with a click.
#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine
class Game;

/// On a scene object with the click sound's AudioSource. Bound to buttons in the scene; every
/// relay is safe to call before set-up or without a run controller (it then does nothing).
class ButtonManager : public engine::Behaviour {
 public:
  /// The object carrying Game.
  engine::GameObject* gamePrefab = nullptr;
  /// Consecutive presses each phase of the hidden coin code needs.
  static constexpr int kCodePresses[3] = {3, 2, 3};

  void PlayGame();
  void HideFrontend();
  void ShowCredits();
  void HideCredits();
  void ShowSettings();
  void HideSettings();
  void ToggleSoundEffects();
  void ToggleMusic();
  void Leaderboards();
  void RateApp();
  void Frontend();
  void RestartGame();
  void ForceGameOver();
  void HideTutorialButton();
  void ShowTutorialButton();
  void HideTutorial();
  void HideErrorPopup();
  void StartNextRun();
  void ShowMenu();
  void HideMenu();
  void ShowStats();
  void HideStats();
  void HideAllMenus();
  void ShowSavesUI();
  void ShowSquidSkins();
  void HideSquidSkins();
  void SelectSkin(int skinNumber);
  void ShowUpgradesPanel();
  void HideUpgradesPanel();
  /// From the skins panel back to the upgrades panel it replaced.
  void ShowUpgradesTab();
  void SelectUpgrade(int buttonNumber);
  void ShowIAP();
  void HideIAP();
  void CheatCodePellam() { CheatCode("Pellam"); }
  void CheatCodeVok() { CheatCode("Vok"); }

  void Start() override;

 private:
  engine::AudioSource* click_ = nullptr;
  Game* game_ = nullptr;
  int count_ = 0;
  int phase_ = 0;

  void Click();
  Game* FindGame() const;
  void CheatCode(std::string_view input);
};
