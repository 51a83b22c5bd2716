// A Box2D body driven by, and writing back to, its object's Transform.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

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
  Rigidbody2D() = default;
  ~Rigidbody2D() override;

  /// Body type; changing it keeps joints and colliders.
  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  /// True for a kinematic body; setting false makes it dynamic.
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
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
  float mass() const { return mass_; }
  void SetMass(float kilograms);
  /// Linear damping (1/s); 0 keeps velocity.
  float drag() const { return drag_; }
  void SetDrag(float value);
  /// Angular damping (1/s).
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float value);
  /// Multiplier of the world's gravity; 0 floats.
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float value);
  /// Keeps the body from turning.
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool value);
  /// Continuous collision against other dynamic bodies (for fast, small bodies).
  bool isBullet() const { return bullet_; }
  void SetBullet(bool value);
  /// False takes the body out of the simulation (no contacts) while keeping it.
  bool simulated() const { return simulated_; }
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
  const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

  /// Engine hooks: the body joins the simulation while the object is active.
  void OnEnable() override;
  void OnDisable() override;

  // ---- engine-internal ----

  /// The Box2D body, made on first need; nullptr without a world.
  b2Body* EnsureBody();
  b2Body* native() const { return body_; }
  void AddCollider(Collider2D& c);
  void RemoveCollider(Collider2D& c);
  /// Re-applies the chosen mass after the body's shapes changed.
  void ApplyMass();
  /// Before the step: teleport to a changed Transform, apply MovePosition.
  void SyncToBody(float dt);
  /// After the step: the pose into the Transform.
  void SyncFromBody();
  /// Called by a world being destroyed: its Box2D body is gone.
  void ForgetWorld();
  /// Takes the body out of the simulation silently (object destroyed this frame).
  void Retire();
  /// Depth of the object in its hierarchy; parents write back before children.
  int depth() const;

 private:
  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;
  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  Vector2 velocity_;
  float angularVelocity_ = 0;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1;
  bool freezeRotation_ = false;
  bool bullet_ = false;
  bool simulated_ = true;
  bool active_ = false;
  bool retired_ = false;
  bool hasMoveTarget_ = false;
  bool restoreVelocity_ = false;
  Vector2 moveTarget_;
  Vector2 savedVelocity_;
  unsigned long long syncedVersion_ = ~0ull;
  Vector2 writtenPos_;
  float writtenAngle_ = 0;

  void UpdateEnabled();
  void TeleportToTransform();
};

}  // namespace engine
