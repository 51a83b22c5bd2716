// The run controller on "GamePrefab": health, distance, sectors, coins, the in-run interface,
// feedback, the canvas stack, game over and the next run. One class, sources split by concern:
// GameRun.cpp (set-up, frame step, health, coins), GameHud.cpp (feedback), GameMenus.cpp
// (canvas stack, settings, tutorial, front end), GameOver.cpp (death, game over, next run),
// GameShop.cpp (the upgrades and skins panels, the reward and the purchase placeholder).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "progression/UpgradeData.h"

namespace engine {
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
class GameManager;
class RunReport;
class TileManager;
struct RunRecord;

/// Every field before the operations is set by the scene; all calls are main-thread only.
/// Health is timeRemaining() out of maxTime() (20); distances are world units above the start.
class Game : public engine::Behaviour {
 public:
  /// Before Frog: the frame step's shake and drain come before the squid moves.
  int ExecutionOrder() const override { return -10; }

  // ---- run controller ----
  engine::GameObject* player = nullptr;
  engine::GameObject* tileManagerPrefab = nullptr;
  /// The squid's world y when the scene started; road traffic reads it.
  float initialPlayerY = 0;
  engine::AudioSource* gameMusicAudioSource = nullptr;
  engine::AudioSource* menuMusicAudioSource = nullptr;
  /// The danger loop; the death and escape sounds play on it too.
  engine::AudioSource* dangerAudioSource = nullptr;
  /// Plays the escape and death sounds. The danger loop's source fades to silence, and a
  /// one-shot on it would be silenced with it; without this they play there anyway.
  engine::AudioSource* stingAudioSource = nullptr;
  /// In-run tracks; at least three (the first run after the front end plays index 2).
  std::vector<std::shared_ptr<const engine::AudioClip>> musicClips;
  /// True while the squid may move and health drains.
  bool gamePlaying = false;
  engine::ui::Text* distanceText = nullptr;
  engine::ui::Text* coinText = nullptr;
  engine::ui::Slider* timeRemainingSlider = nullptr;
  engine::ui::Slider* sectorDistanceSlider = nullptr;
  /// A line across the world at the best distance.
  engine::GameObject* distanceMarker = nullptr;
  /// A screen-space label (an interface element) that follows the marker.
  engine::GameObject* highScoreLabel_inGame = nullptr;
  UpgradeData* upgradeData = nullptr;
  /// The squid's legs anchor, shown and hidden with it.
  engine::GameObject* anchor = nullptr;
  /// Coins earned in this game so far (at game over, all of its runs).
  int coinsThisTurn = 0;
  engine::ui::Text* versionText = nullptr;
  /// Skin icons; the one whose name holds the equipped skin goes on both distance bars.
  std::vector<std::shared_ptr<const engine::Sprite>> squidSkinIcons;
  /// Art only the title and the loading pictures show, at the size it is drawn: let go while a
  /// run is played, made again behind the menus once it stops (the way out passes the loading
  /// picture).
  std::vector<std::shared_ptr<const engine::Sprite>> titleArt;
  engine::ui::Image* sectorDistanceIcon = nullptr;
  engine::ui::Image* gameOverSectorDistanceIcon = nullptr;

  // ---- feedback ----
  engine::ui::Text* juicyText = nullptr;
  engine::ui::Text* invincibleText = nullptr;
  engine::ui::Text* escapeText = nullptr;
  engine::ui::Text* locationText = nullptr;
  /// Status messages about coins.
  engine::ui::Text* checkpointText = nullptr;
  /// Status messages about health.
  engine::ui::Text* healthText = nullptr;
  engine::ui::Text* shakedownText = nullptr;
  /// A world object with a sprite renderer along the bottom of the view; its colour cycles.
  engine::GameObject* bottomGradient = nullptr;
  /// Interface images (activated and deactivated whole).
  engine::GameObject* redGradient = nullptr;
  engine::GameObject* yellowGradient = nullptr;
  std::shared_ptr<const engine::AudioClip> escapeSound;

  // ---- menus and canvas stack ----
  engine::ui::Canvas* frontendCanvas = nullptr;
  engine::ui::Canvas* gameCanvas = nullptr;
  engine::ui::Canvas* creditsCanvas = nullptr;
  engine::ui::Canvas* settingsCanvas = nullptr;
  engine::ui::Canvas* skinsCanvas = nullptr;
  engine::ui::Canvas* tutorialCanvas = nullptr;
  /// Covers the screen until the end of the scene's first frame.
  engine::ui::Canvas* loadingFrameCanvas = nullptr;
  /// Exposes "MusicVolume" (decibels).
  engine::AudioMixer* musicMixer = nullptr;
  /// Exposes "SoundEffectsVolume" (decibels).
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
  /// At least two: one per tutorial page.
  std::vector<std::shared_ptr<const engine::Sprite>> tutorialSprites;
  /// Its animator has the bool "MenuEnter".
  engine::GameObject* menuPanel = nullptr;
  engine::ui::Text* soundEffectsButtonText = nullptr;
  engine::ui::Text* musicButtonText = nullptr;
  engine::ui::Text* ghostButtonText = nullptr;
  engine::ui::Text* myStats = nullptr;
  /// Carries the ButtonManager and its click sound.
  engine::GameObject* buttonManager = nullptr;
  /// The pause page over a run: Resume, Settings, Home.
  engine::ui::Canvas* pauseCanvas = nullptr;

  // ---- game over and next run ----
  /// Its animator has the trigger "PlayAnimation".
  engine::ui::Canvas* nextRunCanvas = nullptr;
  engine::AudioSource* gameOverAudioSource = nullptr;
  std::shared_ptr<const engine::AudioClip> deathSound;
  /// The ink splash left where the squid dies.
  engine::Template bloodSplashParticle;
  engine::ui::Text* ui_DistanceText = nullptr;
  engine::ui::Text* ui_HighScoreText = nullptr;
  engine::ui::Text* ui_HighScoreLabel = nullptr;
  engine::ui::Slider* gameOverSectorSlider = nullptr;
  engine::GameObject* gameOverSectorSliderGameobject = nullptr;
  engine::ui::Text* nextSectorText = nullptr;

  // ---- shop ----
  /// Ten, in shop order; each has a child "Text" (price or "Max") and a child "Icon" image.
  std::vector<engine::ui::Button*> upgradeButtons;
  engine::ui::Text* upgradeTitleText = nullptr;
  engine::ui::Text* upgradeLevelText = nullptr;
  engine::ui::Text* upgradeDescriptionText = nullptr;
  /// Carries the rich text that shows the price.
  engine::GameObject* upgradePriceTextObject = nullptr;
  engine::ui::Button* upgradeBuyButton = nullptr;
  /// An image moved onto the selected upgrade button.
  engine::GameObject* selectedFrame = nullptr;
  /// Starts a run; its child text is "Play" when the shop was opened from the front end.
  engine::ui::Button* upgradeTryAgainButton = nullptr;
  /// Nine, in skin index order; each has a child "Text" and a child "Icon" image.
  std::vector<engine::ui::Button*> skinButtons;
  engine::ui::Text* skinTitleText = nullptr;
  engine::GameObject* skinPriceTextObject = nullptr;
  /// Its child text reads "Buy", "Equip" or "Equipped".
  engine::ui::Button* skinBuyButton = nullptr;
  engine::GameObject* selectedFrameSkins = nullptr;
  engine::ui::Button* skinTryAgainButton = nullptr;
  /// Shown while some skin can be bought.
  engine::GameObject* newSkinNotification = nullptr;
  engine::ui::Text* rewardMessage = nullptr;
  engine::ui::Button* rewardAdButton = nullptr;
  /// The purchase placeholder's page (the canvas stack's "IAP" has no canvas of its own).
  engine::ui::Canvas* iapCanvas = nullptr;
  /// The balance on the shop's pages; UpdateCoinText refreshes them with the in-run counter.
  std::vector<engine::ui::Text*> shopCoinTexts;

  // ---- run controller operations ----
  /// Heals by caller: "powerupCar", "checkPoint", "sea"; other texts heal nothing.
  void IncreaseTimeRemaining(const std::string& caller);
  /// One vehicle hit; the argument (the squid's speed) does not change the damage.
  void DecreaseTimeRemaining(float frogMultiplier);
  void IncreaseCoins(int coinAmount);
  /// Shows the stored coin balance.
  void UpdateCoinText();
  /// The game's distance so far, rounded down.
  float GetDistance() const;
  void HideFrontend();
  /// The front end's Play: the comic once, then the tutorial run, then play.
  void FrontendPlay();
  /// Puts the legs anchor on the squid.
  void UpdateLegs();
  /// The world point at the view's top-right corner.
  engine::Vector3 GetCameraPosition() const;
  float timeRemaining() const { return timeRemaining_; }
  float maxTime() const { return maxTime_; }
  /// The sector progress from 0 to 1.
  float SectorProgress() const;
  bool gameOverActive() const { return gameOverActive_; }
  bool isRed() const { return isRed_; }
  /// Puts the equipped skin's icon on the in-run and game-over sector bars.
  void SetDistanceBarSkin();
  /// The distance carried in from the game's earlier runs.
  float distanceModifier() const { return distanceModifier_; }

  // ---- feedback operations ----
  void StartScreenShake() { screenShake_ = true; }
  /// "+N word" on textField for a second.
  void ManageStatusUpdate(int coinAmount, engine::ui::Text* textField, const std::string& text,
                          bool plural);
  /// "danger" or "invincible"; other messages do nothing.
  void ShowGradientAndText(const std::string& message);
  void HideGradientAndText(const std::string& message);
  /// The location banner, unless one is showing.
  void LocationText(const std::string& thisText);
  engine::Routine EscapeText();
  engine::Routine EscapeSound();
  /// A volume fade on unscaled time, so it also runs while the game is paused.
  engine::Routine StartFade(engine::AudioSource* audioSource, float duration, float targetVolume,
                            float delay);
  engine::Routine StatusUpdate(int amount, engine::ui::Text* textField, std::string text,
                               bool plural);

  // ---- menus ----
  /// Pops the canvas stack and restores the canvas below.
  void canvasGoBack();
  void ShowMenuCanvas(bool firstEnter);
  void HideMenuCanvas() { canvasGoBack(); }
  void ShowCredits();
  void HideCredits() { canvasGoBack(); }
  void ShowSettings();
  void HideSettings() { canvasGoBack(); }
  void ShowStats();
  void HideStats() { canvasGoBack(); }
  void HideAllMenus();
  void ShowErrorPopup();
  void HideErrorPopup();
  void ShowTutorial();
  void TutorialTwo();
  void HideTutorial();
  void HideTutorialButton();
  void ShowTutorialButton();
  void InitAudioSettings();
  void ToggleSoundEffects();
  void ToggleMusic();
  /// Ghosts on or off (stored; the next game's ghost follows it).
  void ToggleGhost();
  bool musicOn() const { return musicOn_; }
  bool soundEffectsOn() const { return soundEffectsOn_; }
  void EndMenuAnimation();
  void EndGameOverAnimation();
  /// Hides the loading frame at the end of the current frame.
  engine::Routine HideLoadingFrameCanvas();
  /// Shows the version on the front end at the end of the current frame.
  engine::Routine UpdateFrontendFields();
  /// Adds 300000 coins; no operation calls it, a hidden control may.
  void CheatCode();
  /// The canvas stack, bottom first.
  const std::vector<std::string>& canvasStack() const { return canvasStack_; }
  /// The back key (Escape, a gamepad's B, the phone's key): closes the error popup, else
  /// pauses a run in play, else goes back a page.
  void BackKey();
  /// Whether a run is in play with no page over it (so it can pause).
  bool CanPause() const;
  /// Stops the run's clock under the pause page ("pause" on the stack), the music ducked.
  void PauseGame();
  /// Leaves the pause page: the clock and the music as they were.
  void ResumeGame();
  bool paused() const { return paused_; }
  /// Where the shop was opened from: "gameover" or "frontend".
  const std::string& shopSource() const { return shopSource_; }

  // ---- game over and next run ----
  /// Shows game over; forced is true for the forced end.
  void MakeGameOver(bool forced);
  void ForceGameOverSequence();
  /// The pause after the sea, offering the next run.
  void ShowNextRunCanvas();
  /// Adds to the stored total what this run swam since it was last counted (between the pause
  /// opening and the world freezing); the continue calls it before the distance carries over.
  void CountRestOfRun() { SaveTotalDistance(); }
  engine::Routine DeathSequence();

  // ---- shop ----
  void ShowUpgradesPanel();
  void HideUpgradesPanel() { canvasGoBack(); }
  void HideSkins() { canvasGoBack(); }
  void ShopPanelBack(const std::string& /*name*/) { canvasGoBack(); }
  /// Back from the skins panel to the upgrades panel it replaced, without a second push.
  void ShowUpgradesTab();
  void SelectAndPopulateUpgradesPanel(int i);
  void RecolorUpgradeButtons();
  /// descriptionText with every "{x}" filled for the member's level `thisNextLevel`.
  std::string GetUpgradeDescription(const std::string& descriptionText, PowerupType thisPowerupName,
                                    int thisNextLevel) const;
  void BuyUpgrade(int buttonNumber);
  /// The purchase itself; nothing changes without the coins or past the table's end.
  void UpgradeTransaction(PowerupType upgradeName, const LevelTable& listData, int i);
  void ShowSkins();
  void SelectAndPopulateSkinsPanel(int i);
  void RecolorSkinButtons();
  void BuySkin(int i);
  void EquipSkin(const std::string& name);
  /// Skins not owned whose price is at most the balance.
  int GetAvailableSkins() const;
  void UpdateNewSkinNotification();
  void GrantReward();
  void DenyReward();
  void ShowIAP();
  void HideIAP(const std::string& /*_lastCanvas*/) { canvasGoBack(); }
  /// The selected entry of each panel (for the keyboard and the bot).
  int selectedUpgrade() const { return selectedUpgrade_; }
  int selectedSkin() const { return selectedSkin_; }

  // ---- power-ups ----
  /// The baby squid template.
  engine::Template pseudoFrog;
  void MakeFrogsPowerup();
  /// Pays the shakedown coins of one contact.
  void CoinSmash(int multiplier);
  /// Shows "Shakedown x" and the stack height.
  void IncrementShakedown(int shakedownMultiplier);
  /// Counts a collected power-up car for the run report, by vehicle type name.
  void ReportPowerup(const std::string& vehicleTypeName);

  /// Hands a later run's carried shakedown to the squid before any set-up reads it.
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool titleArtLetGo_ = false;
  // The steps of Start.
  void HideAllScreens();
  void PlaceBestDistanceMarker(GameManager& gm);
  void OpenFrontendOrPlay(GameManager& gm);
  // One of the tutorial's pages, counted from 1.
  void ShowTutorialPage(int page);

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
  // Game over shows once per run, whatever ends it (the bottom edge may be touched again).
  bool gameOverShown_ = false;
  // This run's own distance already added to the stored total.
  float distanceAddedToTotal_ = 0;
  bool markerReported_ = false;

  bool screenShake_ = false;
  float shakeFactor_ = 1;
  float screenShakeTime_ = 0.7f;
  bool canChangeScreenColor_ = true;
  int framesSinceChange_ = 0;
  engine::Color currentBottomColour_{1, 0, 1, 0.3f};
  int thisColour_ = 0;

  bool musicOn_ = true;
  bool soundEffectsOn_ = true;
  std::string shopSource_ = "gameover";
  std::vector<std::string> canvasStack_;
  int tutorialPage_ = 0;
  int selectedUpgrade_ = 0;
  int selectedSkin_ = 0;
  bool paused_ = false;
  float timeScaleBeforePause_ = 1;

  /// The mixers at the settings' levels, the music lower while paused.
  void ApplyAudioLevels();
  /// Deactivates the squid, its legs anchor and its tentacles.
  void HideSquid();
  void ScreenShakeStep();
  void UpdateLightColours();
  void ChangeSliderColour(const std::string& thisColour);
  void UpdateDangerState();
  void UpdateMarker();
  engine::Routine LerpColors(engine::Color a, engine::Color b, engine::GameObject* gradient,
                             float duration);
  engine::Routine FadeInGameObject(engine::GameObject* thisObject, float targetAlpha);
  engine::Routine ShowLocationText(std::string thisText);
  engine::Routine NextRunSequence();
  engine::Routine KeepTutorialFlag();
  void SaveBestDistance();
  void SaveTotalDistance();
  void PlayClick();
  float MarkerY() const;
  /// The game's distance so far, unrounded.
  double Travelled() const;

  // The run report, when the engine has one.
  RunRecord* Report() const;
  void EndReport(const std::string& cause);
};
