// The run controller: set-up, the frame step, health, coins and distance.
#include <cmath>
#include <string>

#include "common/RunReport.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/Frog.h"
#include "progression/GameManager.h"
#include "progression/UpgradeData.h"
#include "run/Game.h"
#include "run/GameUi.h"
#include "services/Analytics.h"
#include "world/TileManager.h"

namespace {

// Health lost per second of play while the squid is not shielded.
constexpr float kDrainPerSecond = 1.5f;
// In units of health, not seconds: at the plain drain, 7 lasts about 4.7 seconds.
constexpr float kDangerThreshold = 7;
// Multiplied by the defence upgrade's value, so 100 costs 2 health for each contact and 50 costs
// 1.
constexpr float kDamagePerDefencePoint = 0.02f;
constexpr float kHealthBarAbove = 100;  // reference pixels above the squid
constexpr float kMarkerThickness = 0.1f;
constexpr float kMarkerLabelLeft = 4;  // world units left of the squid
// May exceed the last clip index; OpenFrontendOrPlay takes it modulo the clip count, so with two
// clips it plays the first.
constexpr int kFirstTrackAfterFrontend = 2;
// Where GetCameraPosition measures the view's corner: the camera's near clip distance.
constexpr float kNearClip = 0.3f;

}  // namespace

void Game::Awake() {
  // The squid's set-up restores its shakedown from the multiplier, and whether its Start or
  // ours runs first is not fixed, so the carried value goes in before either.
  frog_ = player ? player->GetComponent<Frog>() : nullptr;
  const GameManager* gm = GameManager::instance;
  if (gm && gm->sequentialGame > 0 && frog_)
    frog_->setShakedownMultipler(static_cast<int>(gm->savedState[1]));
}

void Game::Start() {
  GameManager* gm = GameManager::instance;
  if (!gm) {
    engine::Log::Error("GAME", "the game scene started without a GameManager; nothing to run");
    return;
  }
  HideAllScreens();
  StartCoroutine(HideLoadingFrameCanvas());

  coinsThisTurn = 0;
  const std::string version = engine::Application::version();
  if (versionText) versionText->text = version;
  Analytics::CustomEvent("version", {{"version", version}});

  frog_ = player ? player->GetComponent<Frog>() : nullptr;
  const engine::Vector3 squid = player ? player->transform().position() : engine::Vector3{};
  lastHighScore_ = std::floor(gm->LoadDistance());
  initialPlayerY = squid.y;
  engine::Time::SetTimeScale(1);
  timeRemaining_ = maxTime_;
  myCamera_ = engine::Camera::main();
  // The origin for Travelled and MarkerY. Both subtract or add from it, so it has to be set before
  // either is used.
  startPoint_ = {squid.x, squid.y};

  if (myCamera_ && timeRemainingSlider) {
    const engine::Vector3 s = myCamera_->WorldToScreenPoint(squid);
    if (auto* rect = timeRemainingSlider->GetComponent<engine::ui::RectTransform>())
      rect->SetPosition({s.x, s.y + kHealthBarAbove});
  }

  gameOverActive_ = false;
  tileManager_ = tileManagerPrefab ? tileManagerPrefab->GetComponent<TileManager>() : nullptr;
  if (frog_ && upgradeData) frog_->UpdateSpeed(*upgradeData);
  UpdateCoinText();
  SetDistanceBarSkin();
  PlaceBestDistanceMarker(*gm);

  // Only a stored 0 switches sound off here; other values leave the flags as they were.
  if (gm->LoadMusic() == 0) musicOn_ = false;
  if (gm->LoadSoundEffects() == 0) soundEffectsOn_ = false;

  // The front end is a screen, not a run: the report counts runs from their first play.
  const bool startsPlay = gm->frontendSeen;
  // This sets frontendSeen on the front-end path, which is why startsPlay was read beforehand.
  // Read afterwards it would be true either way, and the front end would be reported as a run.
  OpenFrontendOrPlay(*gm);

  InitAudioSettings();

  // A run that continues an earlier one starts its counter at the carried distance. The marker was
  // placed above without this offset; UpdateMarker puts it right through MarkerY.
  if (gm->sequentialGame > 0) {
    distanceModifier_ = gm->savedState[0];
    // Again, for a squid whose set-up comes after ours (Awake already covered the other order).
    if (frog_) frog_->setShakedownMultipler(static_cast<int>(gm->savedState[1]));
  }

  gm->StartReviewRequest();
  gm->SquidsSavedToLeaderboard(static_cast<float>(gm->LoadSquidsSaved()));

  if (auto* report = gameObject().engine().GetService<RunReport>(); report && startsPlay)
    report->BeginRun();
}

// The front-end canvas is not in the list: HideFrontend deals with it when play starts.
// HideFrontend also shows gameCanvas again, so this has to run before OpenFrontendOrPlay.
void Game::HideAllScreens() {
  using game_ui::Hide;
  for (engine::ui::Canvas* c :
       {gameCanvas, creditsCanvas, settingsCanvas, skinsCanvas, tutorialCanvas, gameOverCanvas,
        upgradesCanvas, nextRunCanvas, menuCanvas, statsCanvas, errorPopup, iapCanvas, pauseCanvas})
    Hide(c);
  for (engine::ui::Text* t : {juicyText, invincibleText, locationText, checkpointText, healthText,
                              shakedownText, escapeText})
    Hide(t);
}

// The line across the view at the best distance so far, labelled with it; none before a first run.
void Game::PlaceBestDistanceMarker(GameManager& gm) {
  // Without a camera, assume 100 pixels to a world unit.
  float screenWidth = engine::Camera::pixelWidth / 100.0f;
  if (myCamera_) {
    const engine::Vector3 left = myCamera_->ScreenToWorldPoint({0, 0, 0});
    const engine::Vector3 right = myCamera_->ScreenToWorldPoint({engine::Camera::pixelWidth, 0, 0});
    // The straight-line length between the two corners, so the width holds even if the camera is
    // rolled.
    screenWidth = std::hypot(right.x - left.x, right.y - left.y);
  }
  // Kept with its fraction for placing the line, while the label below shows the floored
  // lastHighScore_.
  lastFurthestDistance_ = gm.LoadDistance();
  if (distanceMarker) {
    distanceMarker->transform().SetPosition({0, lastFurthestDistance_, 0});
    distanceMarker->transform().SetLocalScale({screenWidth, kMarkerThickness, 1});
    // Switching the marker off also makes UpdateMarker return early, so nothing there moves the
    // line or its label.
    if (lastFurthestDistance_ == 0) {
      distanceMarker->SetActive(false);
      if (highScoreLabel_inGame) highScoreLabel_inGame->SetActive(false);
    }
  }
  if (highScoreLabel_inGame) {
    if (auto* label = highScoreLabel_inGame->GetComponentInChildren<engine::ui::Text>(true))
      label->text = "Best " + std::to_string(static_cast<long long>(lastHighScore_));
  }
}

// The first scene of a session is the front end; every later one starts playing at once.
void Game::OpenFrontendOrPlay(GameManager& gm) {
  // On the playing path the music moves on one track per scene, since the index lives in the game
  // manager and outlasts this object. The front-end path sets frontendSeen itself, so the next
  // scene takes the other branch.
  if (gm.frontendSeen) {
    if (!musicClips.empty() && gameMusicAudioSource) {
      const int count = static_cast<int>(musicClips.size());
      gameMusicAudioSource->clip = musicClips[static_cast<std::size_t>(gm.musicTrack % count)];
      gameMusicAudioSource->Play();
      // Wraps after the last clip: with three clips the order is 0, 1, 2, 0. A value past the end,
      // such as the one set by the front end, also goes back to 0.
      gm.musicTrack = gm.musicTrack >= count - 1 ? 0 : gm.musicTrack + 1;
    }
    HideFrontend();
    if (gm.LoadSeenTutorial() != 0) {
      StartCoroutine(EscapeText());
    } else {
      ShowTutorial();
    }
    Analytics::GameStart();
  } else {
    gm.musicTrack = kFirstTrackAfterFrontend;
    StartCoroutine(UpdateFrontendFields());
    gm.frontendSeen = true;
    if (menuMusicAudioSource) menuMusicAudioSource->Play();
    Analytics::ScreenVisit("frontendScreen");
    HideSquid();
    canvasStack_.push_back("frontend");
  }
}

void Game::Update() {
  ScreenShakeStep();
  // Menus need no more than a calm frame rate; play gets the display's.
  if (auto* renderer = gameObject().engine().GetService<engine::Renderer>()) {
    renderer->SetMenuShowing(!gamePlaying);
    // Acts only when gamePlaying changes, so the art is released or fetched once per switch and
    // not on every frame.
    if (gamePlaying != titleArtLetGo_) {
      titleArtLetGo_ = gamePlaying;
      if (gamePlaying)
        renderer->Release(titleArt);
      else
        renderer->Prefetch(titleArt);
    }
  }

  const double d = Travelled();
  // Truncation goes toward zero, so half a unit below the start reads 0 here, whereas GetDistance
  // floors it to -1.
  if (distanceText) distanceText->text = std::to_string(static_cast<long long>(std::trunc(d)));
  if (sectorDistanceSlider) sectorDistanceSlider->SetNormalizedValue(SectorProgress());

  const bool shielded = frog_ && (frog_->invincible || frog_->endGameInvincible);
  if (gamePlaying && !shielded) timeRemaining_ -= kDrainPerSecond * engine::Time::deltaTime();

  // Death waits until health is more than one frame's drain below zero. At 60 frames a second that
  // drain is 0.025: health of 0.01 falls to -0.015 and the run goes on, then to -0.04 and it ends.
  if (timeRemaining_ < -kDrainPerSecond * engine::Time::deltaTime()) {
    // Health stays below the limit on later frames too; the flag keeps DeathSequence from being
    // started again on each of them.
    if (!gameOverActive_) {
      gameOverActive_ = true;
      StartCoroutine(DeathSequence());
    }
  } else {
    UpdateDangerState();
    if (timeRemainingSlider) timeRemainingSlider->SetNormalizedValue(timeRemaining_ / maxTime_);
  }

  UpdateMarker();
  if (!markerReported_) {
    // On the first step, once the streamer and the squid have told the game manager where
    // the world starts and how big the squid is.
    markerReported_ = true;
    if (RunRecord* r = Report(); r && distanceMarker && distanceMarker->activeSelf())
      r->markerY = MarkerY();
  }
  if (canChangeScreenColor_) UpdateLightColours();

  // Escape and a gamepad's B are the desktop's back key. Switching away from the window pauses
  // a run, so the squid is where the player left it.
  if (engine::Input::BackPressedThisFrame()) BackKey();
  if (engine::Input::FocusLostThisFrame()) PauseGame();

  if (RunRecord* r = Report(); r && tileManager_ && tileManager_->GetThresholdNumber() > 0) {
    // Sectors count from 1: with a threshold of 50, location 120 gives 120 / 50 + 1 = 3. Only a
    // higher number is stored, so falling back does not lower the record.
    const int sector = tileManager_->GetPlayerLocation() / tileManager_->GetThresholdNumber() + 1;
    if (sector > r->sectorsReached) r->sectorsReached = sector;
  }
}

// isRed_ remembers which side of the threshold was last shown, so sounds, colours and fades start
// on a crossing and not on every frame. Health of exactly 7 counts as out of danger.
void Game::UpdateDangerState() {
  if (timeRemaining_ < kDangerThreshold && !isRed_) {
    ShowGradientAndText("danger");
    if (dangerAudioSource) {
      dangerAudioSource->Play();
      StartCoroutine(StartFade(dangerAudioSource, 0.5f, 1, 0));
    }
    ChangeSliderColour("red");
    isRed_ = true;
    if (redGradient) redGradient->SetActive(true);
  } else if (timeRemaining_ >= kDangerThreshold && isRed_) {
    HideGradientAndText("danger");
    ChangeSliderColour("green");
    isRed_ = false;
    if (dangerAudioSource) StartCoroutine(StartFade(dangerAudioSource, 0.5f, 0, 0));
    if (redGradient) redGradient->SetActive(false);
  }
}

// For a start at y 10, a best of 500 and 200 carried in, the line belongs at y 310, where
// Travelled gives 310 - 10 + 200 = 500.
float Game::MarkerY() const {
  // Where the counter reads the best: this run started at the distance carried into it.
  return startPoint_.y + lastFurthestDistance_ - distanceModifier_;
}

void Game::UpdateMarker() {
  const GameManager* gm = GameManager::instance;
  // Once the marker has been hidden this returns at once, so nothing here brings it back.
  if (!gm || !distanceMarker || !distanceMarker->activeInHierarchy()) return;
  const float markerY = MarkerY();
  const float r = gm->GetRunDistance();
  // Both sides are measured from this run's start. A run distance of zero or less is taken as no
  // limit, and the marker stays.
  if (r > 0 && markerY - startPoint_.y > r) {
    // The best distance lies beyond the end of this run.
    distanceMarker->SetActive(false);
    if (highScoreLabel_inGame) highScoreLabel_inGame->SetActive(false);
    return;
  }
  // The line follows the squid sideways, which keeps it across the view; its height depends only
  // on MarkerY.
  const float squidX = player ? player->transform().position().x : startPoint_.x;
  distanceMarker->transform().SetPosition({squidX, markerY, 0});
  if (highScoreLabel_inGame && myCamera_) {
    const engine::Vector3 s =
        myCamera_->WorldToScreenPoint({squidX - kMarkerLabelLeft, markerY, 0});
    if (auto* rect = highScoreLabel_inGame->GetComponent<engine::ui::RectTransform>())
      rect->SetPosition({s.x, s.y});
  }
}

float Game::SectorProgress() const {
  if (!tileManager_) return 0;
  const int n = tileManager_->GetThresholdNumber();
  if (n <= 0) return 0;
  const int p = tileManager_->GetPlayerLocation();
  // In C++ the remainder takes the sign of the dividend, so a location below zero needs the second
  // step: for p = -3 and n = 10 it goes -3, then 7, then 7 % 10, giving 0.7.
  return static_cast<float>(((p % n) + n) % n) / static_cast<float>(n);
}

// Whole units, rounded down; this is the figure EndReport hands to the run report.
float Game::GetDistance() const {
  return static_cast<float>(std::floor(Travelled()));
}

double Game::Travelled() const {
  // The squid's own account of its height: the body's float position drifts off whole units.
  double y = startPoint_.y;
  if (frog_) {
    y = frog_->height();
  } else if (player) {
    y = player->transform().position().y;
  }
  // Height gained since this run began, plus whatever distance was carried into it.
  return y - startPoint_.y + distanceModifier_;
}

// The caller's name picks the amount. A name not listed adds nothing, and the result is capped at
// a full bar in every case.
void Game::IncreaseTimeRemaining(const std::string& caller) {
  float amount = 0;
  if (caller == "powerupCar") {
    amount = upgradeData ? static_cast<float>(upgradeData->GetValue(PowerupType::TimePowerup)) : 0;
    ManageStatusUpdate(static_cast<int>(amount), healthText, "health", false);
  } else if (caller == "checkPoint") {
    amount = maxTime_ * 0.5f;
    const int coins = upgradeData ? upgradeData->GetValue(PowerupType::CheckpointCoinUpgrade) : 0;
    IncreaseCoins(coins);
    ManageStatusUpdate(coins, checkpointText, "coin", true);
    ManageStatusUpdate(static_cast<int>(amount), healthText, "health", false);
    // IncreaseCoins changes the totals but not the texts, so they are refreshed here.
    UpdateCoinText();
    if (RunRecord* r = Report()) ++r->checkpoints;
  } else if (caller == "sea") {
    // Adding a whole bar and then capping it is what refills health.
    amount = maxTime_;
  }
  // With a bar of 30, health of 20 and a gain of 15, the sum of 35 is cut to 30.
  timeRemaining_ = std::min(maxTime_, timeRemaining_ + amount);
}

void Game::DecreaseTimeRemaining(float /*frogMultiplier*/) {
  // Without upgrade data the full 100 applies, the unreduced damage. Health may go below zero
  // here; Update notices that and starts the death sequence.
  const int defence = upgradeData ? upgradeData->GetValue(PowerupType::DefenseUpgrade) : 100;
  timeRemaining_ -= static_cast<float>(defence) * kDamagePerDefencePoint;
  if (RunRecord* r = Report()) ++r->damageContacts;
}

// Three tallies move together: the stored balance, the coins of this turn and the run record. The
// last is skipped when no run is being recorded.
void Game::IncreaseCoins(int coinAmount) {
  if (GameManager::instance) GameManager::instance->IncreaseCoins(coinAmount);
  coinsThisTurn += coinAmount;
  if (RunRecord* r = Report()) r->coinsEarned += coinAmount;
}

// Shows the stored balance rather than coinsThisTurn, so it is right after both earning and
// spending.
void Game::UpdateCoinText() {
  if (!GameManager::instance) return;
  const std::string coins = std::to_string(GameManager::instance->LoadCoins());
  if (coinText) coinText->text = coins;
  for (engine::ui::Text* text : shopCoinTexts) {
    if (text) text->text = coins;
  }
}

void Game::HideFrontend() {
  game_ui::Hide(frontendCanvas);
  game_ui::Show(gameCanvas);
  if (redGradient) redGradient->SetActive(false);
  if (yellowGradient) yellowGradient->SetActive(false);
  // From here Update drains health, and on its next step it tells the renderer that no menu is
  // showing and lets the title art go.
  gamePlaying = true;
}

void Game::HideSquid() {
  if (player) player->SetActive(false);
  if (anchor) anchor->SetActive(false);
  // The limbs hang from the anchor by joints, not as its children.
  if (frog_) {
    for (engine::GameObject* tentacle : frog_->tentacles) {
      if (tentacle) tentacle->SetActive(false);
    }
  }
}

// Copies the velocities as well as the pose, so the anchor goes on moving with the squid instead
// of keeping its own earlier motion.
void Game::UpdateLegs() {
  if (!player || !anchor) return;
  anchor->transform().SetPosition(player->transform().position());
  anchor->transform().SetRotation(player->transform().rotation());
  auto* from = player->GetComponent<engine::Rigidbody2D>();
  auto* to = anchor->GetComponent<engine::Rigidbody2D>();
  if (from && to) {
    to->SetVelocity(from->velocity());
    to->SetAngularVelocity(from->angularVelocity());
  }
}

engine::Vector3 Game::GetCameraPosition() const {
  if (!myCamera_) return {};
  // Viewport coordinates run from 0 to 1 across the view, so this is a corner and not the centre.
  return myCamera_->ViewportToWorldPoint({1, 1, kNearClip});
}

void Game::SetDistanceBarSkin() {
  const std::string equipped =
      GameManager::instance ? GameManager::instance->LoadWornSkin() : std::string();
  // An empty name would be found in every icon's name, so it has to stop here.
  if (equipped.empty()) return;
  // The equipped id need only appear somewhere in the icon's name. The loop does not stop at a
  // match, so the last one wins.
  for (const auto& icon : squidSkinIcons) {
    if (!icon || icon->name().find(equipped) == std::string::npos) continue;
    if (sectorDistanceIcon) sectorDistanceIcon->sprite = icon;
    if (gameOverSectorDistanceIcon) gameOverSectorDistanceIcon->sprite = icon;
  }
}

// Null when there is no report service or no current run, so callers test the result before
// writing to it.
RunRecord* Game::Report() const {
  auto* report = gameObject().engine().GetService<RunReport>();
  return report ? report->current() : nullptr;
}

void Game::EndReport(const std::string& cause) {
  auto* report = gameObject().engine().GetService<RunReport>();
  // With no current record there is nothing to close, so the call has no effect.
  if (!report || !report->current()) return;
  if (tileManager_ && tileManager_->stripManager)
    report->current()->stripsGenerated = tileManager_->stripManager->generatedStrips;
  report->EndRun(cause, GetDistance(), timeRemaining_);
}

void Game::ReportPowerup(const std::string& vehicleTypeName) {
  if (RunRecord* r = Report()) ++r->powerups[vehicleTypeName];
}
