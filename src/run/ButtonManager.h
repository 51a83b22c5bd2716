// Relays the game scene's buttons to the run controller and the game manager, with a click.
#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine
class Game;

/// On a scene object with the click sound's AudioSource. Bound to buttons in the scene (with
/// content::Bind, one relay per control); every relay is safe to call before set-up or without
/// a run controller (it then does nothing). The relays in the order of the table; those marked
/// silent play no click themselves (Bind gives their controls one).
class ButtonManager : public engine::Behaviour {
 public:
  /// The object carrying Game.
  engine::GameObject* gamePrefab = nullptr;
  /// Consecutive presses each phase of the hidden coin code needs.
  static constexpr int kCodePresses[3] = {3, 2, 3};

  using Relay = void (ButtonManager::*)();
  using IndexRelay = void (ButtonManager::*)(int);
  /// Whether a relay plays the click itself.
  static bool PlaysClick(Relay relay);

  void PlayGame();
  /// Plays today's daily world (the UTC day at the press).
  void PlayDaily();
  void HideFrontend();
  void ShowCredits();
  void HideCredits();
  void ShowSettings();
  void HideSettings();
  void ToggleSoundEffects();
  void ToggleMusic();
  void ToggleGhost();
  void Leaderboards();
  void RateApp();  ///< silent
  void Frontend();
  void RestartGame();
  void ForceGameOver();       ///< silent
  void HideTutorialButton();  ///< silent
  void ShowTutorialButton();  ///< silent
  void HideTutorial();        ///< silent
  void HideErrorPopup();
  void StartNextRun();
  void ShowMenu();
  void HideMenu();
  void ShowStats();
  void HideStats();
  void HideAllMenus();  ///< silent
  void ShowSavesUI();
  /// A control of the online services' screens (services::ServiceScreens' actions).
  void ServiceScreenAction(int action);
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
  /// The hidden coin code's two inputs; silent, and their controls too (they are hidden).
  void CheatCodePellam() { CheatCode("Pellam"); }
  void CheatCodeVok() { CheatCode("Vok"); }
  /// Leaves the pause page for the run it holds.
  void ResumeGame();

  /// The click sound.
  void Click();

  void Start() override;

 private:
  engine::AudioSource* click_ = nullptr;
  Game* game_ = nullptr;
  int count_ = 0;
  int phase_ = 0;

  Game* FindGame() const;
  void CheatCode(std::string_view input);
};
