// Engine-internal: a joint's Box2D joint, made and remade before the physics step.
#pragma once

#include <box2d/box2d.h>

#include <memory>

#include "engine/core/Object.h"
#include "engine/physics/Joint2D.h"

namespace engine {

class PhysicsWorld;

/// What one kind of joint (spring, hinge) makes in Box2D.
class JointKind {
 public:
  virtual ~JointKind() = default;
  /// Makes the Box2D joint between a (this body) and b (connected or ground); the anchors are
  /// already configured.
  virtual b2Joint* Create(b2Body& a, b2Body& b) = 0;
  /// Just before the joint is made, to measure what auto-configuration wants.
  virtual void BeforeCreate(b2Body& /*a*/, b2Body& /*b*/) {}
  /// Before every step while the joint exists (to follow mass changes).
  virtual void BeforeStep() {}
};

struct Joint2D::Impl {
  Impl(Joint2D& owner, bool autoAnchor) : self(owner), autoConnectedAnchor(autoAnchor) {}

  Joint2D& self;
  std::unique_ptr<JointKind> kind;
  PhysicsWorld* world = nullptr;
  b2Joint* joint = nullptr;
  Weak<Rigidbody2D> connected;
  bool hadConnected = false;
  Vector2 anchor;
  Vector2 connectedAnchor;
  bool autoConnectedAnchor;
  bool haveLostAnchor = false;
  Vector2 lostAnchor;
  bool enableCollision = false;
  bool dirty = true;
  bool warnedNoBody = false;

  /// Before each step: notices a lost connected body and makes the joint if needed.
  void SyncBeforeStep();
  /// Box2D destroyed the joint with one of its bodies.
  void OnNativeJointLost();
  /// The world is gone with its joints.
  void ForgetWorld();
  void DestroyNative();
  void Create();
  /// Fills the common fields of a Box2D joint definition.
  void FillDef(b2JointDef& def, b2Body& a, b2Body& b);
};

}  // namespace engine
