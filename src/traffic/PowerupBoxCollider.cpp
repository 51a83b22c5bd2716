/*
 * Removes the linked power-up car when an object whose name contains "Player" enters the trigger.
 */
#include "traffic/PowerupBoxCollider.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "progression/GameManager.h"
#include "traffic/PowerupCar.h"

void PowerupBoxCollider::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().name.find("Player") == std::string::npos) return;
  GameManager::PellamLog("PLAYER HIT BOX", false);
  // Without a linked object, or without a PowerupCar on it, nothing is destroyed.
  if (PowerupCar* car = powerupCar ? powerupCar->GetComponent<PowerupCar>() : nullptr) {
    car->DestroyMe();
  }
}
