/*
 * Runs the squid through a run. Start gathers its partners and resets its state, OnEnable and
 * OnDisable hook and unhook the finger events, and Update turns it, sets its climbing speed and
 * deals with hits. FixedUpdate has the last word on movement: it holds the squid in columnX_,
 * stops it while it waits, and keeps the height as whole millionths of a unit so that float error
 * does not build up. The remaining methods cover the wanted level, skins, animation triggers,
 * crash bursts and voices.
 */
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
#include "engine/core/EngineContext.h"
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
constexpr float kWantedDecaySeconds = 10;
// The level is raised while it is at most this, so the highest value a raise reaches is 5.
constexpr int kMaxWantedLevelBeforeRaise = 4;
constexpr double kMicros = 1e6;
// One step's float rounding stays far below this; a shove or a teleport goes beyond it.
constexpr double kHeightSlack = 1e-3;

// The shortest turn from current to target, in (-180, 180].
float DeltaAngle(float current, float target) {
  // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
  // -340, which becomes 20.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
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

  // The Game is read from gamePrefab itself; no copy is made here. Without it the squid never gets
  // past the gamePlaying test in Update.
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
  AnimateTentacles(tentacles, Tentacle::Animations::swing);
  ColorFrog();
  if (invincibleField) invincibleField->SetActive(false);
  if (game_) game_->UpdateLegs();

  // Found by object name, so renaming that object in the scene leaves tileManager_ as it was.
  if (engine::GameObject* t = gameObject().engine().Find("TileManager")) {
    tileManager_ = t->GetComponent<TileManager>();
  }

  // Cleared first, then switched on again if a multiplier is already held.
  shakedown_ = false;
  if (shakedownMultiplier_ > 0) activateShakedown();
  PrefillCrashBursts();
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
  // The listeners capture this, so the ids are kept for OnDisable to remove them before the squid
  // goes away.
  fingerDownId_ =
      touch->onFingerDown.AddListener([this](const engine::Finger& f) { HandleFingerDown(f); });
  fingerUpId_ =
      touch->onFingerUp.AddListener([this](const engine::Finger& f) { HandleFingerUp(f); });
  fingerUpdateId_ =
      touch->onFingerUpdate.AddListener([this](const engine::Finger& f) { FingerUpdate(f); });
}

void Frog::OnDisable() {
  engine::TouchInput* touch = touchInput_.Get();
  // Null when OnEnable stopped early, and then there is nothing to unhook.
  if (touch) {
    touch->onFingerDown.RemoveListener(fingerDownId_);
    touch->onFingerUp.RemoveListener(fingerUpId_);
    touch->onFingerUpdate.RemoveListener(fingerUpdateId_);
  }
  touchInput_.Reset();
  fingerDownId_ = fingerUpId_ = fingerUpdateId_ = 0;
}

// ---- frame step ----

void Frog::Update() {
  const engine::Vector3 cameraPosition = game_ ? game_->GetCameraPosition() : engine::Vector3{};

  if (rotationTarget) {
    const float current = transform().rotation();
    const float delta = DeltaAngle(current, rotationTarget->transform().rotation());
    if (delta != 0) {
      // The turn is capped per frame, and the last step lands exactly on the target: at 0.016 s a
      // step is 8 degrees, so a turn of 20 goes 8, 8, 4.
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
    // A mark of 0 means no drop is due. One drop clears it, so the next waits until the mark is
    // set again: raised to 3 at time 20, the level falls to 2 just after 30 and stays there.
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
    // Scaling the direction keeps the heading: (0, 150) becomes (0, 100).
    if (v.x > kMaxVelocity || v.y > kMaxVelocity) rb2D_->SetVelocity(v.Normalized() * kMaxVelocity);
  }
  // Counts frames, not seconds.
  if (collisionTimer_ > 0) --collisionTimer_;
  // Several contacts since the last frame count as one hit. Invincibility stops FrogHit but not
  // the shakedown's coins, as the two are tested separately, and the flag is cleared last.
  if (hitSomething_) {
    if (!endGameInvincible && !invincible) StartCoroutine(FrogHit());
    if (shakedownMultiplier_ >= 1 && shakedown_ && game_) game_->CoinSmash(shakedownMultiplier_);
    hitSomething_ = false;
  }
}

void Frog::FixedUpdate() {
  if (!rb2D_) return;
  // Outside a hand-made move the transform and the body agree, so a difference means the squid was
  // placed. This must come before the body is put back in its column, or the new x would be lost.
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
  // Sideways speed goes on every step, even while driven, so a glancing hit cannot start a drift.
  v.x = 0;
  if (!driven) v.y = 0;
  if (rb2D_->velocity() != v) rb2D_->SetVelocity(v);
  // Where this step takes it, kept exactly: whole steps of climbing make whole units.
  heightMicros_ = std::llround(y * kMicros) +
                  std::llround(static_cast<double>(v.y) * engine::Time::fixedDeltaTime() * kMicros);
  heightKnown_ = true;
}

// Prefers the exact count over the float position while the two agree within kHeightSlack. At
// speed 5 and a 0.02 s step, each step adds 100000 millionths, so ten make exactly one unit. If a
// wall holds the squid back or something moves it, the gap grows past the slack and the real y is
// used. The same happens before the first FixedUpdate.
double Frog::height() const {
  const double y = transform().position().y;
  const double climbed = static_cast<double>(heightMicros_) / kMicros;
  return heightKnown_ && std::fabs(y - climbed) <= kHeightSlack ? climbed : y;
}

void Frog::UpdateSpeed(UpgradeData& data) {
  // Both speeds are replaced, so a temporary change to speed_ does not survive this call.
  speed_ = originalSpeed_ = static_cast<float>(data.GetValue(PowerupType::SpeedUpgrade));
}

void Frog::IncreaseWantedLevel() {
  if (wantedLevel_ <= kMaxWantedLevelBeforeRaise) ++wantedLevel_;
  // Refreshed even when the level is already at its top, so the decay counts from the latest
  // raise.
  timeLastWanted_ = engine::Time::time();
  GameManager::PellamLog("Wanted level increased " + std::to_string(wantedLevel_));
}

// ---- looks ----

void Frog::StillTentacles() {
  ::StillTentacles(tentacles);
}

void Frog::ColorFrog() {
  const std::string skin =
      GameManager::instance ? GameManager::instance->LoadWornSkin() : std::string();
  if (auto* renderer = ball ? ball->GetComponent<engine::SpriteRenderer>() : nullptr) {
    for (const auto& sprite : squidSkins) {
      // The worn skin is matched by sprite name. With no match the ball keeps the sprite it has.
      if (sprite && sprite->name() == skin) {
        renderer->sprite = sprite;
        break;
      }
    }
  }
  const engine::Color colour =
      upgradeData ? upgradeData->GetTentacleColour(skin) : engine::Color::White();
  ColorTentacles(tentacles, colour);
}

void Frog::TriggerEye(const char* trigger) {
  // A missing eye, or one without an Animator, makes the trigger do nothing; TriggerBody works the
  // same way.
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
  // Crashes come often: finished bursts are renewed rather than built again.
  const engine::ObjectPool::Spawned spawned = crashBursts_.Spawn(carCrashParticle, {at.x, at.y, 0});
  engine::GameObject* burst = spawned.object;
  // A renewed burst got its sorting layer when it was first built, so only new ones go through the
  // loop.
  if (!burst || !spawned.built) return;
  for (auto* renderer : burst->GetComponentsInChildren<engine::RendererComponent>(true)) {
    renderer->SetSortingLayerByName("Foreground");
  }
}

// Called from Start so that the first crashes of a run can take a waiting burst instead of
// building one.
void Frog::PrefillCrashBursts() {
  // The template draws its bursts in front already; the loop above is for any other template.
  if (carCrashParticle) crashBursts_.Prefill(carCrashParticle, kCrashBurstsKept, {});
}

void Frog::Vibrate() {
  engine::Handheld::Vibrate();
}

void Frog::PlayVoice(std::size_t index) {
  // An index past the list, or an empty slot in it, is silently skipped, so voices may be left
  // out.
  if (!powerupVoiceSource || index >= powerupVoices.size() || !powerupVoices[index]) return;
  powerupVoiceSource->PlayOneShot(powerupVoices[index], 1);
}
