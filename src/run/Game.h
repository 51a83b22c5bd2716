// The run controller on "GamePrefab": health, distance, sectors, coins, the in-run interface,
// feedback, the canvas stack, game over and the next run. One class, sources split by concern:
// GameRun.cpp (set-up, frame step, health, coins), GameHud.cpp (feedback), GameMenus.cpp
// (canvas stack, settings, tutorial), GameOver.cpp (death, game over, next run).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

namespace engine {
class Animator;
class AudioClip;
class AudioMixer;
class AudioSource;
class Camera;
class GameObject;
struct Sprite;
namespace ui {
class Button;
class Canvas;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

class Frog;
class TileManager;
class UpgradeData;

class Game : public engine::Behaviour {
 public:
  /// Before Frog, so a later run's carried shakedown is written before the squid reads it.
  int ExecutionOrder() const override { return -10; }

  // Run controller.
  engine::GameObject* player = nullptr;
  engine::GameObject* tileManagerPrefab = nullptr;
  float initialPlayerY = 0;
  engine::AudioSource* gameMusicAudioSource = nullptr;
  engine::AudioSource* menuMusicAudioSource = nullptr;
  engine::AudioSource* dangerAudioSource = nullptr;
  /// In-run tracks; at least three (the first run after the front end plays index 2).
  std::vector<std::shared_ptr<const engine::AudioClip>> musicClips;
  bool gamePlaying = false;
  engine::ui::Text* distanceText = nullptr;
  engine::ui::Text* coinText = nullptr;
  engine::ui::Slider* timeRemainingSlider = nullptr;
  engine::ui::Slider* sectorDistanceSlider = nullptr;
  engine::GameObject* distanceMarker = nullptr;
  engine::GameObject* highScoreLabel_inGame = nullptr;
  UpgradeData* upgradeData = nullptr;
  /// The squid's legs anchor, shown and hidden with it.
  engine::GameObject* anchor = nullptr;
  int coinsThisTurn = 0;
  engine::ui::Text* versionText = nullptr;

  // Feedback.
  engine::ui::Text* juicyText = nullptr;
  engine::ui::Text* invincibleText = nullptr;
  engine::ui::Text* escapeText = nullptr;
  engine::ui::Text* locationText = nullptr;
  engine::ui::Text* checkpointText = nullptr;
  engine::ui::Text* healthText = nullptr;
  engine::GameObject* bottomGradient = nullptr;
  engine::GameObject* redGradient = nullptr;
  engine::GameObject* yellowGradient = nullptr;
  std::shared_ptr<const engine::AudioClip> escapeSound;

  // Menus and canvas stack.
  engine::ui::Canvas* frontendCanvas = nullptr;
  engine::ui::Canvas* gameCanvas = nullptr;
  engine::ui::Canvas* creditsCanvas = nullptr;
  engine::ui::Canvas* settingsCanvas = nullptr;
  engine::ui::Canvas* skinsCanvas = nullptr;
  engine::ui::Canvas* tutorialCanvas = nullptr;
  engine::ui::Canvas* loadingFrameCanvas = nullptr;
  engine::AudioMixer* musicMixer = nullptr;
  engine::AudioMixer* soundEffectsMixer = nullptr;
  engine::ui::Canvas* gameOverCanvas = nullptr;
  engine::ui::Canvas* upgradesCanvas = nullptr;
  engine::ui::Canvas* menuCanvas = nullptr;
  engine::ui::Canvas* statsCanvas = nullptr;
  engine::ui::Canvas* errorPopup = nullptr;
  engine::ui::Text* appNumber = nullptr;
  engine::ui::Text* tutorialText = nullptr;
  engine::ui::Button* gotItButton = nullptr;
  engine::ui::Image* tutorialImage = nullptr;
  std::vector<std::shared_ptr<const engine::Sprite>> tutorialSprites;
  engine::GameObject* menuPanel = nullptr;
  engine::ui::Text* soundEffectsButtonText = nullptr;
  engine::ui::Text* musicButtonText = nullptr;
  engine::ui::Text* myStats = nullptr;
  engine::GameObject* buttonManager = nullptr;

  // Game over and next run.
  engine::ui::Canvas* nextRunCanvas = nullptr;
  engine::AudioSource* gameOverAudioSource = nullptr;
  std::shared_ptr<const engine::AudioClip> deathSound;
  engine::Template bloodSplashParticle;
  engine::ui::Text* ui_DistanceText = nullptr;
  engine::ui::Text* ui_HighScoreText = nullptr;
  engine::ui::Text* ui_HighScoreLabel = nullptr;
  engine::ui::Slider* gameOverSectorSlider = nullptr;
  engine::GameObject* gameOverSectorSliderGameobject = nullptr;
  engine::ui::Text* nextSectorText = nullptr;

  // Run controller operations.
  void IncreaseTimeRemaining(const std::string& caller);
  void DecreaseTimeRemaining(float frogMultiplier);
  void IncreaseCoins(int coinAmount);
  void UpdateCoinText();
  float GetDistance() const;
  void HideFrontend();
  void FrontendPlay();
  /// Put the legs anchor on the squid.
  void UpdateLegs();
  /// The world point at the view's top-right corner.
  engine::Vector3 GetCameraPosition() const;
  float timeRemaining() const { return timeRemaining_; }
  float maxTime() const { return maxTime_; }
  /// The sector progress from 0 to 1.
  float SectorProgress() const;

  // Feedback operations.
  void StartScreenShake() { screenShake_ = true; }
  void ManageStatusUpdate(int coinAmount, engine::ui::Text* textField, const std::string& text,
                          bool plural);
  void ShowGradientAndText(const std::string& message);
  void HideGradientAndText(const std::string& message);
  void LocationText(const std::string& thisText);
  engine::Routine EscapeText();
  engine::Routine StartFade(engine::AudioSource* audioSource, float duration, float targetVolume,
                            float delay);

  // Menus.
  void canvasGoBack();
  void ShowTutorial();
  void TutorialTwo();
  void HideTutorial();
  void HideTutorialButton();
  void ShowTutorialButton();
  void InitAudioSettings();
  void ToggleSoundEffects();
  void ToggleMusic();
  void EndGameOverAnimation();
  /// The canvas stack, bottom first.
  const std::vector<std::string>& canvasStack() const { return canvasStack_; }

  // Game over and next run.
  void MakeGameOver(bool forced);
  void ForceGameOverSequence();
  void ShowNextRunCanvas();

  // Power-ups (built with the power-up issue).
  void MakeFrogsPowerup();
  void CoinSmash(int multiplier);

  void Start() override;
  void Update() override;

 private:
  Frog* frog_ = nullptr;
  engine::Camera* myCamera_ = nullptr;
  engine::Vector2 startPoint_{};
  float maxTime_ = 20;
  float timeRemaining_ = 20;
  TileManager* tileManager_ = nullptr;
  bool gameOverActive_ = false;
  float lastFurthestDistance_ = 0;
  float distanceModifier_ = 0;
  float lastHighScore_ = 0;
  bool isRed_ = false;

  bool screenShake_ = false;
  float shakeFactor_ = 1;
  float screenShakeTime_ = 0.7f;
  bool canChangeScreenColor_ = true;
  int framesSinceChange_ = 0;
  int thisColour_ = 0;

  bool musicOn_ = true;
  bool soundEffectsOn_ = true;
  std::string shopSource_ = "gameover";
  std::vector<std::string> canvasStack_;
};
