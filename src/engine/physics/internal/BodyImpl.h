// Engine-internal: a Rigidbody2D's Box2D body and the bookkeeping that keeps it in step with
// its Transform.
#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "engine/physics/Rigidbody2D.h"

namespace engine {

class PhysicsWorld;

struct Rigidbody2D::Impl : Pooled {
  explicit Impl(Rigidbody2D& owner) : self(owner) {}

  /// Counts the bodies made and destroyed anywhere: with the re-parentings, it tells a
  /// collider that the nearest body up its chain may have changed.
  static inline unsigned long long madeOrGone = 0;

  Rigidbody2D& self;
  PhysicsWorld* world = nullptr;
  b2Body* body = nullptr;
  Transform* transform = nullptr;  ///< the object's, kept with the body for the per-step syncs
  PooledVector<Collider2D*> colliders;
  // Settings, kept while there is no body and applied when it is made.
  RigidbodyType2D type = RigidbodyType2D::Dynamic;
  Vector2 velocity;
  float angularVelocity = 0;
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  float gravityScale = 1;
  bool freezeRotation = false;
  bool bullet = false;
  bool simulated = true;
  // Sync state.
  bool active = false;
  bool retired = false;
  bool hasMoveTarget = false;
  bool restoreVelocity = false;
  Vector2 moveTarget;
  Vector2 savedVelocity;
  unsigned long long syncedVersion = ~0ull;
  Vector2 writtenPos;
  float writtenAngle = 0;

  /// The Box2D body, made on first need; nullptr without a world.
  b2Body* EnsureBody();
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
  void UpdateEnabled();
  void TeleportToTransform();
};

}  // namespace engine
