#include "engine/physics/HingeJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

// Box2D measures the other body against this one; the component speaks of this body against
// the other, so angles and speeds change sign on the way in.

void HingeJoint2D::SetUseLimits(bool value) {
  useLimits_ = value;
  if (auto* j = static_cast<b2RevoluteJoint*>(native())) j->EnableLimit(value);
}

void HingeJoint2D::SetLimits(float lowerDegrees, float upperDegrees) {
  lower_ = std::min(lowerDegrees, upperDegrees);
  upper_ = std::max(lowerDegrees, upperDegrees);
  if (auto* j = static_cast<b2RevoluteJoint*>(native()))
    j->SetLimits(-upper_ * kDeg2Rad, -lower_ * kDeg2Rad);
}

void HingeJoint2D::SetMotor(bool use, float motorSpeed, float maxMotorTorque) {
  useMotor_ = use;
  motorSpeed_ = motorSpeed;
  maxMotorTorque_ = std::max(0.0f, maxMotorTorque);
  if (auto* j = static_cast<b2RevoluteJoint*>(native())) {
    j->EnableMotor(use);
    j->SetMotorSpeed(-motorSpeed_ * kDeg2Rad);
    j->SetMaxMotorTorque(maxMotorTorque_);
  }
}

float HingeJoint2D::jointAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(native());
  return j ? -j->GetJointAngle() * kRad2Deg : 0.0f;
}

b2Joint* HingeJoint2D::CreateNative(b2Body& a, b2Body& b) {
  b2RevoluteJointDef def;
  FillDef(def, a, b);
  def.localAnchorA.Set(anchor().x, anchor().y);
  def.localAnchorB.Set(connectedAnchor().x, connectedAnchor().y);
  def.referenceAngle = b.GetAngle() - a.GetAngle();
  def.enableLimit = useLimits_;
  def.lowerAngle = -upper_ * kDeg2Rad;
  def.upperAngle = -lower_ * kDeg2Rad;
  def.enableMotor = useMotor_;
  def.motorSpeed = -motorSpeed_ * kDeg2Rad;
  def.maxMotorTorque = maxMotorTorque_;
  return a.GetWorld()->CreateJoint(&def);
}

}  // namespace engine
