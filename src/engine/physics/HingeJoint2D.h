// A pin between two bodies: a Box2D revolute joint, optionally limited or motorised.
#pragma once

#include "engine/physics/Joint2D.h"

namespace engine {

/// Pins `anchor` on this body to `connectedAnchor` on the other (or the world), leaving
/// rotation free, within limits if useLimits. Enabling and disabling the component makes and
/// removes the Box2D joint (disabling at once, enabling before the next step).
class HingeJoint2D : public Joint2D {
 public:
  HingeJoint2D();
  /// Limits on the angle of this body relative to the other, degrees, from the pose at which
  /// the joint was made.
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool value);
  float lowerAngle() const { return lower_; }
  float upperAngle() const { return upper_; }
  void SetLimits(float lowerDegrees, float upperDegrees);
  /// A motor turning at motorSpeed (degrees/s) with at most maxMotorTorque (N*m).
  bool useMotor() const { return useMotor_; }
  void SetMotor(bool use, float motorSpeed = 0, float maxMotorTorque = 10000);
  /// The current joint angle in degrees (0 when no joint exists).
  float jointAngle() const;

 private:
  struct Kind;  // its Box2D revolute joint
  bool useLimits_ = false;
  float lower_ = 0, upper_ = 359;
  bool useMotor_ = false;
  float motorSpeed_ = 0, maxMotorTorque_ = 10000;
};

}  // namespace engine
