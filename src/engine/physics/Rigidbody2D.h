// A Box2D body driven by, and writing back to, its object's Transform.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D;

/// How a body moves: dynamic (forces, contacts), kinematic (only by velocity or by moving its
/// Transform; never reported to static or kinematic colliders) or static (never moves by
/// itself).
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

/// Force applies over the next step (newtons); Impulse changes velocity at once (N*s).
enum class ForceMode2D { Force, Impulse };

/// The physics body of an object. Colliders on this object and on children without a body of
/// their own attach to it. Before each step a Transform that changed since the last sync
/// teleports the body; after it, dynamic and kinematic bodies write their pose back. Units:
/// world units, seconds, degrees, kilograms. Setters may be called at any time on the main
/// thread (Awake, FixedUpdate, callbacks, Update); values set before a world exists are kept
/// and applied when the body is made. The body is disabled while the object is inactive.
class Rigidbody2D : public Behaviour {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  /// Body type; changing it keeps joints and colliders.
  RigidbodyType2D bodyType() const;
  void SetBodyType(RigidbodyType2D type);
  /// True for a kinematic body; setting false makes it dynamic.
  bool isKinematic() const { return bodyType() == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool value);

  /// World position of the body (world units). Setting teleports body and Transform at once.
  Vector2 position() const;
  void SetPosition(Vector2 p);
  /// World rotation in degrees, counter-clockwise. Setting turns body and Transform at once.
  float rotation() const;
  void SetRotation(float degrees);
  /// Linear velocity in world units per second.
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  /// Angular velocity in degrees per second.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  /// Mass in kilograms (default 1), kept whatever the colliders' sizes; ignored unless dynamic.
  float mass() const;
  void SetMass(float kilograms);
  /// Linear damping (1/s); 0 keeps velocity.
  float drag() const;
  void SetDrag(float value);
  /// Angular damping (1/s).
  float angularDrag() const;
  void SetAngularDrag(float value);
  /// Multiplier of the world's gravity; 0 floats.
  float gravityScale() const;
  void SetGravityScale(float value);
  /// Keeps the body from turning.
  bool freezeRotation() const;
  void SetFreezeRotation(bool value);
  /// Continuous collision against other dynamic bodies (for fast, small bodies).
  bool isBullet() const;
  void SetBullet(bool value);
  /// False takes the body out of the simulation (no contacts) while keeping it.
  bool simulated() const;
  void SetSimulated(bool value);

  /// Adds a force (newtons, over the next step) or an impulse (N*s) at the centre of mass.
  /// Only dynamic bodies respond. Call from FixedUpdate for steady forces.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  /// Adds a torque (N*m) or an angular impulse about the centre of mass.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  /// Moves the body to a world position during the next step: a kinematic body sweeps there
  /// (touching what lies between), other bodies teleport there before the step.
  void MovePosition(Vector2 target);

  /// Colliders attached to this body, in attach order.
  const PooledVector<Collider2D*>& attachedColliders() const;

  /// Engine hooks: the body joins the simulation while the object is active.
  void OnEnable() override;
  void OnDisable() override;

  /// Engine-internal state, defined in physics/internal/BodyImpl.h; opaque to game code.
  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
