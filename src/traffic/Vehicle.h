// A vehicle of a road row: drives along its row at its road's speed in a loop centred on the
// squid, bumps when something hits it, and removes itself far behind the squid.
#pragma once

#include "common/RoadDirection.h"
#include "common/SpeedClass.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
class Rigidbody2D;
}  // namespace engine
class Game;

/// On every vehicle template; PowerupCar and Tank extend it. The road calls AssignRoad and
/// SetDirectionAndSpeed right after making it; Start then runs before its first physics step.
/// Main thread only.
class Vehicle : public engine::Behaviour {
 public:
  /// Traffic far behind the squid can no longer reach it.
  static constexpr float kRemoveDistance = 20;
  /// How far a vehicle jumps back when it leaves the loop around the squid.
  static constexpr float kLoopJump = 32;

  engine::Rigidbody2D* rb2D = nullptr;  ///< own body, taken at Start
  float thrust = 0;                     ///< signed speed, world units per second
  RoadDirection direction = RoadDirection::goingRight;
  engine::Collider2D* thisCollider = nullptr;  ///< own collider, taken at Start
  bool hitSomething = false;                   ///< a contact since the last physics step
  engine::Vector3 originalScale{1, 1, 1};      ///< local scale at Start, restored after a bump
  Game* game = nullptr;                        ///< the run controller on "GamePrefab"
  engine::Weak<engine::GameObject> road;       ///< the road object that made this vehicle
  bool isSpacer = false;                       ///< the invisible first vehicle of its road
  int vehicleNumber = 0;                       ///< serial number from the game manager
  bool positioned = false;                     ///< its road has placed it

  /// Speed from the class (a value outside the classes drives at 4) and the sign from the
  /// direction; a left-going vehicle is mirrored with local scale (-1, 1, 1).
  void SetDirectionAndSpeed(RoadDirection inputDirection, SpeedClass speed);
  float GetThrust() const { return thrust; }
  void AssignRoad(engine::GameObject* thisRoad) { road = thisRoad; }
  /// The bump: 1.1 times the scale for 0.1 s, then back to originalScale.
  engine::Routine CarHit();

  /// Takes its body and collider, passes through the screen-edge walls, takes its number and
  /// its scale.
  void Start() override;
  /// Enabled vehicles are listed in the engine's registry, for lookups that run every frame.
  void OnEnable() override;
  void OnDisable() override;
  /// Removal far behind, driving, the loop around the squid, the bump after a contact.
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  /// A laser area ("azer") destroys the vehicle and its road object.
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 protected:
  /// The squid found at Start, or nullptr.
  engine::GameObject* Squid() const { return squid_.Get(); }
  /// True (and the object destroyed) when the squid is more than kRemoveDistance above.
  bool RemoveIfFarBehind();
  /// Destroys this vehicle and its road object.
  void DestroyWithRoad();

 private:
  engine::Weak<engine::GameObject> squid_;
  /// Contacts between this vehicle's box and the box of the object of that name are ignored.
  void IgnoreCollider(const char* name);
};

/// The four screen-edge walls that traffic and pedestrians drive through, in the order they are
/// ignored.
inline constexpr const char* kScreenEdgeColliders[] = {"LeftCollider", "RightCollider",
                                                       "TopCollider", "BottomCollider"};

/// Makes the physics ignore contacts between the object's box collider and the box collider of
/// the active object of that name; nothing when either has none.
void IgnoreBoxCollider(engine::GameObject& object, const char* name);
