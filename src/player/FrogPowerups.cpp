// The power-ups' timed effects on the squid, and the flash of a hit.
#include "player/Frog.h"

#include "common/PowerupType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "progression/UpgradeData.h"
#include "run/Game.h"
#include "tentacle/TentacleLimbs.h"

namespace {

constexpr float kHitScale = 1.2f;
constexpr float kHitSeconds = 0.1f;
constexpr float kHitTentacleMass = 1;
// Written after a hit as a fixed value, not read back from the limbs, so a different resting mass
// set elsewhere would be lost at the first hit.
constexpr float kTentacleMassAfterHit = 65.15f;
constexpr float kBoostSeconds = 1;
constexpr float kRiotSeconds = 3;
constexpr float kLazerSeconds = 0.5f;
constexpr engine::Color kHitColour{1, 0, 0, 1};

}  // namespace

// Grants are counted, so each call needs exactly one EndInvulnerability. A boost of 1 s taken
// during a riot of 3 s moves the count 1, 2, 1, 0, and the shield stays up until the riot ends.
void Frog::StartInvulnerability() {
  if (invincibleField) invincibleField->SetActive(true);
  invincible = true;
  ++invulnerablePoints_;
  if (game_) game_->ShowGradientAndText("invincible");
}

void Frog::EndInvulnerability() {
  --invulnerablePoints_;
  // Another grant is still running, so the shield and the flag stay on.
  if (invulnerablePoints_ > 0) return;
  if (invincibleField) invincibleField->SetActive(false);
  invincible = false;
  invulnerablePoints_ = 0;
  if (game_) game_->HideGradientAndText("invincible");
}

engine::Routine Frog::Boost() {
  // Leaving before StartInvulnerability keeps the grant count balanced. A second boost during the
  // first neither lengthens it nor multiplies the speed again.
  if (boosting_) co_return;
  StartInvulnerability();
  boosting_ = true;
  if (upgradeData) speed_ *= static_cast<float>(upgradeData->GetValue(PowerupType::BoostPowerup));
  auto* trail = GetComponent<engine::TrailRenderer>();
  if (trail) trail->emitting = true;
  co_await engine::WaitForSeconds(kBoostSeconds);
  EndInvulnerability();
  // The speed is worked out afresh from the upgrade instead of being divided back, so no rounding
  // is left over from the boost.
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
  // A weak handle, because the area may be destroyed during the wait; it is asked for the object
  // again afterwards instead of keeping a raw pointer.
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
  ColorTentacles(tentacles, kHitColour);
  WeighTentacles(tentacles, kHitTentacleMass);
  TriggerEye("eyeOpen");
  co_await engine::WaitForSeconds(kHitSeconds);
  WeighTentacles(tentacles, kTentacleMassAfterHit);
  // Goes back to the stored scale, not by dividing by kHitScale. Two overlapping hits grow the
  // squid by 1.2 * 1.2 = 1.44, and this still returns it to its proper size.
  transform().SetLocalScale(originalScale_);
  // Looked up again, since the renderer found before the wait may no longer be there.
  renderer = ball ? ball->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (renderer) renderer->color = restore;
  // Chosen by whether the squid is moving now, as a finger may have gone down or up during the
  // flash.
  TriggerEye(go_ ? "eyeMoving" : "eyeDefault");
  ColorFrog();
}

engine::Routine Frog::Invincible() {
  StartInvulnerability();
  // Without upgrade data the duration is zero seconds, but the grant is still opened and closed as
  // a pair.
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

// Unlike Shakedown(), this leaves the multiplier as it is, so setShakedownMultipler must have been
// called first for a carried-over value to reach the run controller.
void Frog::activateShakedown() {
  shakedown_ = true;
  if (game_) game_->IncrementShakedown(shakedownMultiplier_);
}
