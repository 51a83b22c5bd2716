// Base of the 2D joints: a Box2D joint between this object's body and another (or the world).
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Rigidbody2D;

/// Ties the Rigidbody2D on this object to `connectedBody`, or to a fixed point of the world
/// when there is none. The Box2D joint exists while the joint is enabled and active; it is
/// (re)made before the next physics step after a change of bodies or anchors, and survives
/// body-type changes. When the connected body is destroyed the joint reads as unconnected and
/// holds on to the world at the point where it was. Main thread only, outside the step.
class Joint2D : public Behaviour {
 public:
  ~Joint2D() override;

  /// The other body, or nullptr for the world.
  Rigidbody2D* connectedBody() const;
  void SetConnectedBody(Rigidbody2D* body);
  /// Anchor in this body's local space (world units).
  Vector2 anchor() const;
  void SetAnchor(Vector2 value);
  /// Anchor in the connected body's local space, or a world point without one. Setting it
  /// turns autoConfigureConnectedAnchor off.
  Vector2 connectedAnchor() const;
  void SetConnectedAnchor(Vector2 value);
  /// When true the connected anchor is measured from the bodies each time the joint is made,
  /// so it holds them where they are.
  bool autoConfigureConnectedAnchor() const;
  void SetAutoConfigureConnectedAnchor(bool value);
  /// Whether the two bodies still collide with each other (default false).
  bool enableCollision() const;
  void SetEnableCollision(bool value);
  /// The body on this object, or nullptr.
  Rigidbody2D* attachedRigidbody() const;
  /// True while a Box2D joint exists (made at the first step after enabling).
  bool isCreated() const;

  /// Engine hooks: the joint is made before the next step, removed at once when disabled.
  void OnEnable() override;
  void OnDisable() override;

  /// Engine-internal state, defined in physics/internal/JointImpl.h; opaque to game code.
  struct Impl;
  Impl& impl() const { return *impl_; }

 protected:
  /// autoConnectedAnchor: the default of autoConfigureConnectedAnchor for the joint kind. The
  /// kind's constructor gives the engine-internal state what its Box2D joint is.
  explicit Joint2D(bool autoConnectedAnchor);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
