#include "player/Frog.h"

#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "common/PowerupType.h"
#include "common/Theme.h"
#include "common/VehicleType.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Finger.h"
#include "engine/input/Handheld.h"
#include "engine/input/TouchInput.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "player/CameraFollow.h"
#include "progression/GameManager.h"
#include "progression/UpgradeData.h"
#include "run/Game.h"
#include "tentacle/Tentacle.h"
#include "tentacle/TentacleLimbs.h"
#include "traffic/PowerupCar.h"
#include "world/TileManager.h"

namespace {

constexpr float kTurnDegreesPerSecond = 500;
constexpr float kMaxVelocity = 100;
constexpr int kCollisionFrames = 3;
constexpr float kWantedDecaySeconds = 10;
constexpr int kMaxWantedLevelBeforeRaise = 4;
constexpr float kSectorBannerDelay = 1;
constexpr float kHitScale = 1.2f;
constexpr float kHitSeconds = 0.1f;
constexpr float kHitTentacleMass = 1;
constexpr float kTentacleMassAfterHit = 65.15f;
constexpr float kBoostSeconds = 1;
constexpr float kRiotSeconds = 3;
constexpr float kLazerSeconds = 0.5f;
constexpr engine::Color kHitColour{1, 0, 0, 1};
constexpr double kMicros = 1e6;
// One step's float rounding stays far below this; a shove or a teleport goes beyond it.
constexpr double kHeightSlack = 1e-3;

// Voices by power-up, as indices into powerupVoices.
constexpr std::size_t kBoostVoice = 0;
constexpr std::size_t kTimeVoice = 2;
constexpr std::size_t kShakedownVoice = 3;
constexpr std::size_t kLazerVoice = 4;
constexpr std::size_t kFrogsVoice = 5;

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The shortest turn from current to target, in (-180, 180].
float DeltaAngle(float current, float target) {
  float d = std::fmod(target - current, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

engine::Vector3 FingerWorldPoint(const engine::Finger& finger) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return {};
  return camera->ScreenToWorldPoint({finger.screenPosition.x, finger.screenPosition.y, 0});
}

std::span<engine::GameObject* const> Limbs(const std::vector<engine::GameObject*>& tentacles) {
  return {tentacles.data(), tentacles.size()};
}

}  // namespace

// ---- lifecycle ----

void Frog::Start() {
  wantedLevel_ = 0;
  isTutorial = false;
  invincible = false;
  endGameInvincible = false;

  rb2D_ = GetComponent<engine::Rigidbody2D>();
  if (engine::Camera* camera = engine::Camera::main()) {
    cameraFollow_ = camera->GetComponent<CameraFollow>();
  }
  if (auto* collider = GetComponent<engine::Collider2D>()) frogWidth_ = collider->bounds().size.x;

  game_ = gamePrefab ? gamePrefab->GetComponent<Game>() : nullptr;
  if (gamePrefab && !game_) {
    engine::Log::Warning("PLAYER",
                         "'" + gamePrefab->name + "' carries no Game; the squid stays put");
  }
  go_ = false;
  startX_ = columnX_ = transform().position().x;
  originalScale_ = transform().localScale();
  if (GameManager::instance) GameManager::instance->SetPlayerHeight(frogWidth_);

  StillTentacles();
  AnimateTentacles(Limbs(tentacles), Tentacle::Animations::swing);
  ColorFrog();
  if (invincibleField) invincibleField->SetActive(false);
  if (game_) game_->UpdateLegs();

  if (engine::GameObject* t = gameObject().engine().Find("TileManager")) {
    tileManager_ = t->GetComponent<TileManager>();
  }

  shakedown_ = false;
  if (shakedownMultiplier_ > 0) activateShakedown();
}

void Frog::OnEnable() {
  if (!singlePlayer && !player1) return;
  // The squid's own object carries the touch component it listens to.
  engine::TouchInput* touch = GetComponent<engine::TouchInput>();
  if (!touch) {
    engine::Log::Warning("PLAYER",
                         "'" + name() + "' has no TouchInput; the squid hears no fingers");
    return;
  }
  touchInput_ = touch;
  fingerDownId_ =
      touch->onFingerDown.AddListener([this](const engine::Finger& f) { HandleFingerDown(f); });
  fingerUpId_ =
      touch->onFingerUp.AddListener([this](const engine::Finger& f) { HandleFingerUp(f); });
  fingerUpdateId_ =
      touch->onFingerUpdate.AddListener([this](const engine::Finger& f) { FingerUpdate(f); });
}

void Frog::OnDisable() {
  engine::TouchInput* touch = touchInput_.Get();
  if (touch) {
    touch->onFingerDown.RemoveListener(fingerDownId_);
    touch->onFingerUp.RemoveListener(fingerUpId_);
    touch->onFingerUpdate.RemoveListener(fingerUpdateId_);
  }
  touchInput_.Reset();
  fingerDownId_ = fingerUpId_ = fingerUpdateId_ = 0;
}

// ---- fingers ----

void Frog::HandleFingerDown(const engine::Finger& finger) {
  // A press on a button belongs to the interface.
  if (isTutorial || finger.startedOverUI) return;
  if (pushToMove) {
    go_ = true;
    TriggerEye("eyeMoving");
    TriggerBody("squidMove");
    AnimateTentacles(Limbs(tentacles), Tentacle::Animations::wave);
  }
  fingerOrigin_ = FingerWorldPoint(finger);
}

void Frog::HandleFingerUp(const engine::Finger& finger) {
  if (isTutorial || finger.startedOverUI) return;
  if (pushToMove) {
    go_ = false;
    TriggerEye("eyeDefault");
    TriggerBody("squidStop");
    if (rb2D_) rb2D_->SetVelocity({0, 0});
    AnimateTentacles(Limbs(tentacles), Tentacle::Animations::swing);
  } else {
    go_ = true;
    AnimateTentacles(Limbs(tentacles), Tentacle::Animations::wave);
  }
  StillTentacles();
}

void Frog::FingerUpdate(const engine::Finger& finger) {
  target_ = FingerWorldPoint(finger);
}

// ---- frame step ----

void Frog::Update() {
  const engine::Vector3 cameraPosition = game_ ? game_->GetCameraPosition() : engine::Vector3{};

  if (rotationTarget) {
    const float current = transform().rotation();
    const float delta = DeltaAngle(current, rotationTarget->transform().rotation());
    if (delta != 0) {
      const float step = kTurnDegreesPerSecond * engine::Time::deltaTime();
      const float turned =
          std::fabs(delta) <= step ? current + delta : current + (delta > 0 ? step : -step);
      if (rb2D_) {
        rb2D_->SetRotation(turned);
      } else {
        transform().SetRotation(turned);
      }
    }
  }

  if (game_ && game_->gamePlaying) {
    MoveFrog(cameraPosition);
    const float now = engine::Time::time();
    if (timeLastWanted_ != 0 && now - timeLastWanted_ > kWantedDecaySeconds) {
      // A police car met before any raise leaves the level at 0 rather than below it.
      if (wantedLevel_ > 0) --wantedLevel_;
      GameManager::PellamLog("Wanted level decreased, timelastwanted " +
                             std::to_string(timeLastWanted_) + ", time " + std::to_string(now));
      timeLastWanted_ = 0;
    }
  }

  if (game_) game_->UpdateLegs();
}

void Frog::MoveFrog(engine::Vector3 /*cameraPosition*/) {
  if (rb2D_) {
    if (go_ && !paused_) rb2D_->SetVelocity({0, speed_});
    const engine::Vector2 v = rb2D_->velocity();
    if (v.x > kMaxVelocity || v.y > kMaxVelocity) rb2D_->SetVelocity(v.Normalized() * kMaxVelocity);
  }
  if (collisionTimer_ > 0) --collisionTimer_;
  if (hitSomething_) {
    if (!endGameInvincible && !invincible) StartCoroutine(FrogHit());
    if (shakedownMultiplier_ >= 1 && shakedown_ && game_) game_->CoinSmash(shakedownMultiplier_);
    hitSomething_ = false;
  }
}

void Frog::FixedUpdate() {
  if (!rb2D_) return;
  const engine::Vector3 at = transform().position();
  // Put somewhere by hand since the last step (a new run, a tool): that is its column now.
  if (static_cast<engine::Vector2>(at) != rb2D_->position()) columnX_ = at.x;
  // Only the finger moves the squid, and only up: nothing carries it sideways, or at all while
  // it waits, and a hit shoves it no further than the contact itself.
  const bool driven = go_ && !paused_;
  const double y = height();
  const engine::Vector2 place{columnX_, static_cast<float>(y)};
  if (rb2D_->position() != place) rb2D_->SetPosition(place);
  engine::Vector2 v = rb2D_->velocity();
  v.x = 0;
  if (!driven) v.y = 0;
  if (rb2D_->velocity() != v) rb2D_->SetVelocity(v);
  // Where this step takes it, kept exactly: whole steps of climbing make whole units.
  heightMicros_ = std::llround(y * kMicros) +
                  std::llround(static_cast<double>(v.y) * engine::Time::fixedDeltaTime() * kMicros);
  heightKnown_ = true;
}

double Frog::height() const {
  const double y = transform().position().y;
  const double climbed = static_cast<double>(heightMicros_) / kMicros;
  return heightKnown_ && std::fabs(y - climbed) <= kHeightSlack ? climbed : y;
}

void Frog::UpdateSpeed(UpgradeData& data) {
  speed_ = originalSpeed_ = static_cast<float>(data.GetValue(PowerupType::SpeedUpgrade));
}

void Frog::IncreaseWantedLevel() {
  if (wantedLevel_ <= kMaxWantedLevelBeforeRaise) ++wantedLevel_;
  timeLastWanted_ = engine::Time::time();
  GameManager::PellamLog("Wanted level increased " + std::to_string(wantedLevel_));
}

// ---- contacts and trigger areas ----

void Frog::OnCollisionEnter2D(const engine::Collision2D& collision) {
  Vibrate();
  const engine::Vector2 at = collision.contactCount() > 0 ? collision.GetContact(0).point
                                                          : engine::Vector2(transform().position());
  const std::string& name = collision.gameObject ? collision.gameObject->name : std::string();

  if (Contains(name, "Collider") || Contains(name, "Player") || Contains(name, "entacle")) {
    if (Contains(name, "BottomCollider")) {
      hitSomething_ = true;
      SpawnCrashParticle(at);
      if (game_) game_->MakeGameOver(false);
    }
    return;
  }

  hitSomething_ = true;
  if (game_) game_->StartScreenShake();
  SpawnCrashParticle(at);
  if (collisionTimer_ != 0) return;
  collisionTimer_ = kCollisionFrames;
  const float volume = engine::Random::Range(0.3f, 1.0f);
  const float pitch = engine::Random::Range(0.5f, 1.5f);
  if (crashAudioSource) {
    crashAudioSource->pitch = pitch;
    crashAudioSource->PlayOneShot(crashClip, volume);
  }
  if (endGameInvincible || invincible) return;
  if (game_) game_->DecreaseTimeRemaining(rb2D_ ? rb2D_->velocity().Magnitude() : 0.0f);
}

void Frog::OnTriggerEnter2D(engine::Collider2D& other) {
  const std::string& name = other.gameObject().name;
  if (Contains(name, "TransitionTriggerTilemap")) {
    OnTransitionBand();
  } else if (Contains(name, "TriggerTilemap")) {
    if (checkpointAudioSource) checkpointAudioSource->Play();
    if (game_) game_->IncreaseTimeRemaining("checkPoint");
    Vibrate();
  } else if (Contains(name, "PowerupCar")) {
    OnPowerupCar(other);
  } else if (Contains(name, "Police")) {
    timeLastWanted_ = engine::Time::time();
  }
}

void Frog::OnTriggerExit2D(engine::Collider2D& other) {
  if (tileManager_ && Contains(other.gameObject().name, "TransitionTriggerTilemap")) {
    tileManager_->EndTransitionLighting();
  }
}

void Frog::OnTransitionBand() {
  if (!tileManager_) return;
  const Theme next = tileManager_->GetNextThemeTransitionTrigger();
  GameManager::PellamLog("Transition band towards " + std::string(ThemeName(next)));
  switch (next) {
    case Theme::city:
      // Past the last band lies the sea.
      if (!squidSavedThisRun_) {
        if (GameManager::instance) GameManager::instance->IncreaseSquidsSaved();
        squidSavedThisRun_ = true;
      }
      endGameInvincible = true;
      tileManager_->sea = true;
      tileManager_->StartTransitionLighting();
      if (game_) game_->IncreaseTimeRemaining("sea");
      break;
    case Theme::dirt:
    case Theme::alien:
      if (powerupVoiceSource && newSector) powerupVoiceSource->PlayOneShot(newSector, 1);
      StartCoroutine(SectorString(next == Theme::dirt ? "The wastes" : "Utopia"));
      tileManager_->StartTransitionLighting();
      break;
  }
}

void Frog::OnPowerupCar(engine::Collider2D& other) {
  if (powerupAudioSource) powerupAudioSource->Play();
  Vibrate();
  if (game_) game_->StartScreenShake();
  const PowerupCar* car = other.gameObject().GetComponent<PowerupCar>();
  if (!car && other.attachedRigidbody()) {
    car = other.attachedRigidbody()->gameObject().GetComponent<PowerupCar>();
  }
  if (!car) {
    engine::Log::Warning("PLAYER", "'" + other.gameObject().name + "' carries no PowerupCar");
    return;
  }
  GameManager::PellamLog(std::string(VehicleTypeName(car->type)));
  if (game_) game_->ReportPowerup(std::string(VehicleTypeName(car->type)));
  switch (car->type) {
    case VehicleType::timeCar:
      PlayVoice(kTimeVoice);
      if (game_) game_->IncreaseTimeRemaining("powerupCar");
      break;
    case VehicleType::boostCar:
      PlayVoice(kBoostVoice);
      StartCoroutine(Boost());
      break;
    case VehicleType::coinCar:
      if (game_ && upgradeData) {
        const int coins = upgradeData->GetValue(PowerupType::CoinValueUpgrade);
        game_->IncreaseCoins(coins);
        game_->ManageStatusUpdate(coins, game_->checkpointText, "coin", true);
        game_->UpdateCoinText();
      }
      break;
    case VehicleType::frogsCar:
      PlayVoice(kFrogsVoice);
      if (game_) game_->MakeFrogsPowerup();
      StartCoroutine(Riot());
      break;
    case VehicleType::lazerCar:
      PlayVoice(kLazerVoice);
      StartCoroutine(Lazer());
      break;
    case VehicleType::invincibleCar:
      PlayVoice(kShakedownVoice);
      Shakedown();
      break;
    default:
      break;
  }
}

engine::Routine Frog::SectorString(std::string text) {
  co_await engine::WaitForSeconds(kSectorBannerDelay);
  if (game_) game_->LocationText("Sector: " + text);
}

// ---- looks ----

void Frog::StillTentacles() {
  ::StillTentacles(Limbs(tentacles));
}

void Frog::ColorFrog() {
  const std::string skin =
      GameManager::instance ? GameManager::instance->LoadWornSkin() : std::string();
  if (auto* renderer = ball ? ball->GetComponent<engine::SpriteRenderer>() : nullptr) {
    for (const auto& sprite : squidSkins) {
      if (sprite && sprite->name() == skin) {
        renderer->sprite = sprite;
        break;
      }
    }
  }
  const engine::Color colour =
      upgradeData ? upgradeData->GetTentacleColour(skin) : engine::Color::White();
  ColorTentacles(Limbs(tentacles), colour);
}

void Frog::TriggerEye(const char* trigger) {
  if (auto* animator = eye ? eye->GetComponent<engine::Animator>() : nullptr) {
    animator->SetTrigger(trigger);
  }
}

void Frog::TriggerBody(const char* trigger) {
  if (auto* animator = body ? body->GetComponent<engine::Animator>() : nullptr) {
    animator->SetTrigger(trigger);
  }
}

void Frog::SpawnCrashParticle(engine::Vector2 at) {
  if (!carCrashParticle) return;
  engine::GameObject* burst = engine::Instantiate(carCrashParticle, {at.x, at.y, 0}, 0);
  if (!burst) return;
  for (auto* renderer : burst->GetComponentsInChildren<engine::RendererComponent>(true)) {
    renderer->SetSortingLayerByName("Foreground");
  }
}

void Frog::Vibrate() {
  engine::Handheld::Vibrate();
}

void Frog::PlayVoice(std::size_t index) {
  if (!powerupVoiceSource || index >= powerupVoices.size() || !powerupVoices[index]) return;
  powerupVoiceSource->PlayOneShot(powerupVoices[index], 1);
}

// ---- power-ups ----

void Frog::StartInvulnerability() {
  if (invincibleField) invincibleField->SetActive(true);
  invincible = true;
  ++invulnerablePoints_;
  if (game_) game_->ShowGradientAndText("invincible");
}

void Frog::EndInvulnerability() {
  --invulnerablePoints_;
  if (invulnerablePoints_ > 0) return;
  if (invincibleField) invincibleField->SetActive(false);
  invincible = false;
  invulnerablePoints_ = 0;
  if (game_) game_->HideGradientAndText("invincible");
}

engine::Routine Frog::Boost() {
  if (boosting_) co_return;
  StartInvulnerability();
  boosting_ = true;
  if (upgradeData) speed_ *= static_cast<float>(upgradeData->GetValue(PowerupType::BoostPowerup));
  auto* trail = GetComponent<engine::TrailRenderer>();
  if (trail) trail->emitting = true;
  co_await engine::WaitForSeconds(kBoostSeconds);
  EndInvulnerability();
  if (upgradeData) UpdateSpeed(*upgradeData);
  if (trail) trail->emitting = false;
  boosting_ = false;
}

engine::Routine Frog::Riot() {
  StartInvulnerability();
  co_await engine::WaitForSeconds(kRiotSeconds);
  EndInvulnerability();
}

engine::Routine Frog::Lazer() {
  engine::Weak<engine::GameObject> area;
  if (lazer) {
    area = engine::Instantiate(lazer, transform().position(), 0);
    // The template's collider at scale 1 decides how much of the world a screen covers.
    if (engine::GameObject* a = area.Get()) {
      a->transform().SetLocalScale({engine::Camera::pixelWidth, engine::Camera::pixelHeight, 1});
    }
  }
  paused_ = true;
  if (rb2D_) rb2D_->SetVelocity({0, 0});
  // Stopped dead as by a lift: limbs left swimming on would stretch far past the squid.
  StillTentacles();
  co_await engine::WaitForSeconds(kLazerSeconds);
  engine::Destroy(area.Get());
  paused_ = false;
}

engine::Routine Frog::FrogHit() {
  transform().SetLocalScale(transform().localScale() * kHitScale);
  const engine::Color restore = engine::Color::White();
  auto* renderer = ball ? ball->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (renderer) renderer->color = kHitColour;
  ColorTentacles(Limbs(tentacles), kHitColour);
  WeighTentacles(Limbs(tentacles), kHitTentacleMass);
  TriggerEye("eyeOpen");
  co_await engine::WaitForSeconds(kHitSeconds);
  WeighTentacles(Limbs(tentacles), kTentacleMassAfterHit);
  transform().SetLocalScale(originalScale_);
  renderer = ball ? ball->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (renderer) renderer->color = restore;
  TriggerEye(go_ ? "eyeMoving" : "eyeDefault");
  ColorFrog();
}

engine::Routine Frog::Invincible() {
  StartInvulnerability();
  const int seconds = upgradeData ? upgradeData->GetValue(PowerupType::ShakedownPowerup) : 0;
  co_await engine::WaitForSeconds(static_cast<float>(seconds));
  EndInvulnerability();
  ColorFrog();
}

void Frog::Shakedown() {
  ++shakedownMultiplier_;
  shakedown_ = true;
  if (game_) game_->IncrementShakedown(shakedownMultiplier_);
}

void Frog::activateShakedown() {
  shakedown_ = true;
  if (game_) game_->IncrementShakedown(shakedownMultiplier_);
}
