// A tank: drives like any vehicle until the squid comes near, then stands, turns as a whole
// towards the squid and fires shells at it.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "traffic/Vehicle.h"

/// Carries a trigger area (a child collider) that starts the chase when the squid enters it.
/// Main thread only.
class Tank : public Vehicle {
 public:
  /// Seconds between shots once the first has been fired.
  static constexpr float kReloadSeconds = 0.5f;
  /// Shell speed in world units per second.
  static constexpr float kBulletSpeed = 20;

  engine::Template bullet;                  ///< the shell to fire (set in the template)
  engine::Weak<engine::GameObject> target;  ///< what it aims at: the squid
  engine::Vector2 position;                 ///< where it was at Start; nothing reads it
  bool chase = false;    ///< the squid has come near: it stands, turns and fires; never cleared
  int turnCounter = 20;  ///< physics steps of turning before the first shot
  float bulletTime = 0;  ///< seconds until the next shot

  /// Aims at the run controller's squid; then the vehicle's own Start.
  void Start() override;
  /// Drives like a vehicle until the chase; then counts down, fires, turns and stands still.
  void FixedUpdate() override;
  /// The squid ("Player") starts the chase; a laser area ("azer") destroys tank and road.
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  void FireBullet();
  void RotateTowardsTarget();
};
