/*
 * Sizes the magnet circle around a power-up car from the stored upgrade level, then switches the
 * car's chase on and off as the squid enters and leaves it. Start must find the game first, since
 * the trigger handlers do nothing without a game in play.
 */
#include "traffic/PowerupCircleCollider.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "progression/GameManager.h"
#include "progression/UpgradeData.h"
#include "run/Game.h"
#include "traffic/PowerupCar.h"
#include "traffic/TrafficPlatform.h"

void PowerupCircleCollider::Start() {
  game = traffic_platform::FindGame();
  const int stored =
      GameManager::instance
          ? GameManager::instance->LoadPowerupLevel(PowerupType::PowerupMagnetUpgrade)
          : 0;
  // A run without its catalogue (a sample) reads the same values from the constant table.
  static const LevelTable fallback(upgrade_catalogue::kPowerupMagnetUpgrade.begin(),
                                   upgrade_catalogue::kPowerupMagnetUpgrade.end());
  const LevelTable& table =
      game && game->upgradeData ? game->upgradeData->powerupMagnetUpgrade : fallback;
  const int level = UpgradeData::ClampLevel(table, stored);
  // The first column of the level's row is the radius. An empty table gives 0, which disables the
  // circle below instead of reading a missing row.
  const float radius = table.empty() ? 0.0f : static_cast<float>(table[level][0]);
  auto* circle = GetComponent<engine::CircleCollider2D>();
  if (!circle) return;
  // Level 0 has no magnet at all.
  if (radius <= 0) {
    circle->SetEnabled(false);
    return;
  }
  circle->SetRadius(radius);
}

void PowerupCircleCollider::OnTriggerEnter2D(engine::Collider2D& other) {
  Chase(other, true);
}

void PowerupCircleCollider::OnTriggerExit2D(engine::Collider2D& other) {
  Chase(other, false);
}

void PowerupCircleCollider::Chase(const engine::Collider2D& other, bool value) {
  if (other.gameObject().name.find("Player") == std::string::npos) return;
  // Applies to leaving as well as entering: once play has stopped, the car keeps the chase state
  // it had.
  if (!game || !game->gamePlaying) return;
  if (PowerupCar* car = powerupCar ? powerupCar->GetComponent<PowerupCar>() : nullptr) {
    car->SetChase(value);
  }
}
