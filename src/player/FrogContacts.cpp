// What the squid meets: vehicles, power-up cars, the theme bands and the sea.
#include "player/Frog.h"

#include <string>
#include <string_view>

#include "common/PowerupType.h"
#include "common/Theme.h"
#include "common/VehicleType.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "progression/GameManager.h"
#include "progression/UpgradeData.h"
#include "run/Game.h"
#include "traffic/PowerupCar.h"
#include "world/TileManager.h"

namespace {

// OnCollisionEnter2D loads this into collisionTimer_ after a contact that counts, so a pile-up
// costs time once and not once per vehicle touched.
constexpr int kCollisionFrames = 3;
constexpr float kSectorBannerDelay = 1;

// Voices by power-up, as indices into powerupVoices.
constexpr std::size_t kBoostVoice = 0;
constexpr std::size_t kTimeVoice = 2;
constexpr std::size_t kShakedownVoice = 3;
constexpr std::size_t kLazerVoice = 4;
constexpr std::size_t kFrogsVoice = 5;

// Plain case-sensitive substring test, so a name with a prefix or suffix around the searched part
// still matches.
bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

// Sorts a contact by the other object's name into three outcomes: no effect beyond the vibration,
// the end of the run, or a crash. Any name not listed below is a crash, so a new harmless object
// needs its own entry in the first test.
void Frog::OnCollisionEnter2D(const engine::Collision2D& collision) {
  Vibrate();
  // A contact reported without points places the burst at the squid's own position.
  const engine::Vector2 at = collision.contactCount() > 0 ? collision.GetContact(0).point
                                                          : engine::Vector2(transform().position());
  // A missing object gives an empty name, which matches none of the patterns and is therefore
  // handled as a crash.
  const std::string& name = collision.gameObject ? collision.gameObject->name : std::string();

  // Walls, the player and the limbs do no damage; of these names, only those with "BottomCollider"
  // end the run. "entacle" omits its first letter so that both "Tentacle" and "tentacle" match.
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
  // Shake and burst above happen on each crash contact; the sound and the loss of time below wait
  // until the timer is back at zero.
  if (collisionTimer_ != 0) return;
  collisionTimer_ = kCollisionFrames;
  const float volume = engine::Random::Range(0.3f, 1.0f);
  const float pitch = engine::Random::Range(0.5f, 1.5f);
  if (crashAudioSource) {
    crashAudioSource->pitch = pitch;
    crashAudioSource->PlayOneShot(crashClip, volume);
  }
  // Invulnerability spares only the time. The crash has already sounded and restarted the timer by
  // now.
  if (endGameInvincible || invincible) return;
  if (game_) game_->DecreaseTimeRemaining(rb2D_ ? rb2D_->velocity().Magnitude() : 0.0f);
}

void Frog::OnTriggerEnter2D(engine::Collider2D& other) {
  const std::string& name = other.gameObject().name;
  // This test must stay ahead of the next one: "TransitionTriggerTilemap" also contains
  // "TriggerTilemap", so in the other order a theme band would be taken for a checkpoint.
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

// Closes the lighting change that OnTransitionBand began when the squid entered the band.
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
        // The flag around this call lets a second touch of the band in the same run pass without
        // counting another squid or adding another skin entry.
        if (GameManager::instance) GameManager::instance->IncreaseSquidsSaved();
        squidSavedThisRun_ = true;
      }
      // Kept apart from invincible, because EndInvulnerability clears that one when a power-up
      // runs out and must not end the protection at sea.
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
  // The collider that was touched may sit on a child object while PowerupCar sits on the object
  // with the rigidbody, so that one is tried second.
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
    // Collecting this car only raises the shakedown multiplier and sets the flag; the timed grant
    // in Invincible() is not started here.
    case VehicleType::invincibleCar:
      PlayVoice(kShakedownVoice);
      Shakedown();
      break;
    // Other vehicle types have been logged and reported above but have no effect on the squid.
    default:
      break;
  }
}

// The text is taken by value because the coroutine must own it across the wait. A reference to the
// caller's temporary string would dangle once the routine suspends.
engine::Routine Frog::SectorString(std::string text) {
  co_await engine::WaitForSeconds(kSectorBannerDelay);
  if (game_) game_->LocationText("Sector: " + text);
}
