// The magnet of a power-up car: while the run is playing, the squid inside this circle pulls
// the car towards itself.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}
class Game;

/// On a circular trigger area carried by a power-up car, on its own body so that its overlaps
/// reach only this behaviour. Its radius comes from the player's magnet upgrade. Main thread.
class PowerupCircleCollider : public engine::Behaviour {
 public:
  /// The power-up car this magnet belongs to (set in the template).
  engine::GameObject* powerupCar = nullptr;
  Game* game = nullptr;  ///< the run controller on "GamePrefab", taken at Start

  /// Sizes the circle from the magnet upgrade's level; level 0 (radius 0) switches it off.
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  void Chase(const engine::Collider2D& other, bool value);
};
