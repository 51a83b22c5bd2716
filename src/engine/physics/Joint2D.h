// Base of the 2D joints: a Box2D joint between this object's body and another (or the world).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class b2Body;
class b2Joint;
struct b2JointDef;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

/// Ties the Rigidbody2D on this object to `connectedBody`, or to a fixed point of the world
/// when there is none. The Box2D joint exists while the joint is enabled and active; it is
/// (re)made before the next physics step after a change of bodies or anchors, and survives
/// body-type changes. When the connected body is destroyed the joint reads as unconnected and
/// holds on to the world at the point where it was. Main thread only, outside the step.
class Joint2D : public Behaviour {
 public:
  /// autoConnectedAnchor: the default of autoConfigureConnectedAnchor for the joint kind.
  explicit Joint2D(bool autoConnectedAnchor) : autoConnectedAnchor_(autoConnectedAnchor) {}
  ~Joint2D() override;

  /// The other body, or nullptr for the world.
  Rigidbody2D* connectedBody() const { return connected_.Get(); }
  void SetConnectedBody(Rigidbody2D* body);
  /// Anchor in this body's local space (world units).
  Vector2 anchor() const { return anchor_; }
  void SetAnchor(Vector2 value);
  /// Anchor in the connected body's local space, or a world point without one. Setting it
  /// turns autoConfigureConnectedAnchor off.
  Vector2 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vector2 value);
  /// When true the connected anchor is measured from the bodies each time the joint is made,
  /// so it holds them where they are.
  bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool value);
  /// Whether the two bodies still collide with each other (default false).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool value);
  /// The body on this object, or nullptr.
  Rigidbody2D* attachedRigidbody() const;
  /// True while a Box2D joint exists (made at the first step after enabling).
  bool isCreated() const { return joint_ != nullptr; }

  /// Engine hooks: the joint is made before the next step, removed at once when disabled.
  void OnEnable() override;
  void OnDisable() override;

  // ---- engine-internal ----

  /// Before each step: notices a lost connected body and makes the joint if needed.
  void SyncBeforeStep();
  /// Box2D destroyed the joint with one of its bodies.
  void OnNativeJointLost();
  /// The world is gone with its joints.
  void ForgetWorld();

 protected:
  /// Makes the Box2D joint between a (this body) and b (connected or ground); the anchors are
  /// already configured.
  virtual b2Joint* CreateNative(b2Body& a, b2Body& b) = 0;
  /// Called just before the joint is made, to measure what auto-configuration wants.
  virtual void BeforeCreate(b2Body& /*a*/, b2Body& /*b*/) {}
  /// Called before every step while the joint exists (to follow mass changes).
  virtual void BeforeStep() {}
  /// Asks for the joint to be made again before the next step.
  void MarkDirty() { dirty_ = true; }
  b2Joint* native() const { return joint_; }
  /// Fills the common fields of a Box2D joint definition.
  void FillDef(b2JointDef& def, b2Body& a, b2Body& b);

 private:
  PhysicsWorld* world_ = nullptr;
  b2Joint* joint_ = nullptr;
  Weak<Rigidbody2D> connected_;
  bool hadConnected_ = false;
  Vector2 anchor_;
  Vector2 connectedAnchor_;
  bool autoConnectedAnchor_;
  bool haveLostAnchor_ = false;
  Vector2 lostAnchor_;
  bool enableCollision_ = false;
  bool dirty_ = true;
  bool warnedNoBody_ = false;

  void DestroyNative();
  void Create();
};

}  // namespace engine
