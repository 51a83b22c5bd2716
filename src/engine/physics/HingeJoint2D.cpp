/*
 * Keeps the hinge settings in degrees, as this body's turn against the other, and converts them to
 * Box2D's radians with the opposite sign. The setters store a value first and then pass it to the
 * live joint if there is one; otherwise Kind::Create reads the stored values when Joint2D makes
 * the joint. A changed limit or motor therefore needs no new joint.
 */
#include "engine/physics/HingeJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/internal/JointImpl.h"

namespace engine {

// Box2D measures the other body against this one; the component speaks of this body against
// the other, so angles and speeds change sign on the way in.

void HingeJoint2D::SetUseLimits(bool value) {
  useLimits_ = value;
  if (auto* j = static_cast<b2RevoluteJoint*>(impl().joint)) j->EnableLimit(value);
}

void HingeJoint2D::SetLimits(float lowerDegrees, float upperDegrees) {
  lower_ = std::min(lowerDegrees, upperDegrees);
  upper_ = std::max(lowerDegrees, upperDegrees);
  // Negating swaps the ends: -30 to 90 degrees becomes -90 to 30 for Box2D, which needs the lower
  // bound first.
  if (auto* j = static_cast<b2RevoluteJoint*>(impl().joint))
    j->SetLimits(-upper_ * kDeg2Rad, -lower_ * kDeg2Rad);
}

void HingeJoint2D::SetMotor(bool use, float motorSpeed, float maxMotorTorque) {
  useMotor_ = use;
  motorSpeed_ = motorSpeed;
  maxMotorTorque_ = std::max(0.0f, maxMotorTorque);
  if (auto* j = static_cast<b2RevoluteJoint*>(impl().joint)) {
    j->EnableMotor(use);
    j->SetMotorSpeed(-motorSpeed_ * kDeg2Rad);
    j->SetMaxMotorTorque(maxMotorTorque_);
  }
}

float HingeJoint2D::jointAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(impl().joint);
  return j ? -j->GetJointAngle() * kRad2Deg : 0.0f;
}

struct HingeJoint2D::Kind final : JointKind {
  explicit Kind(HingeJoint2D& owner) : self(owner) {}
  HingeJoint2D& self;

  b2Joint* Create(b2Body& a, b2Body& b) override {
    b2RevoluteJointDef def;
    self.impl().FillDef(def, a, b);
    def.localAnchorA.Set(self.anchor().x, self.anchor().y);
    def.localAnchorB.Set(self.connectedAnchor().x, self.connectedAnchor().y);
    // Makes the current pose angle zero, so a joint that is made again measures its limits from
    // the new pose.
    def.referenceAngle = b.GetAngle() - a.GetAngle();
    def.enableLimit = self.useLimits_;
    def.lowerAngle = -self.upper_ * kDeg2Rad;
    def.upperAngle = -self.lower_ * kDeg2Rad;
    def.enableMotor = self.useMotor_;
    def.motorSpeed = -self.motorSpeed_ * kDeg2Rad;
    def.maxMotorTorque = self.maxMotorTorque_;
    return a.GetWorld()->CreateJoint(&def);
  }
};

HingeJoint2D::HingeJoint2D() : Joint2D(true) {
  impl().kind = std::make_unique<Kind>(*this);
}

}  // namespace engine
