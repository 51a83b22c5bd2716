#include "engine/physics/SpringJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

void SpringJoint2D::SetDistance(float value) {
  distance_ = std::max(value, b2_linearSlop);
  autoDistance_ = false;
  ApplySpring();
}

void SpringJoint2D::SetAutoConfigureDistance(bool value) {
  autoDistance_ = value;
  if (value) MarkDirty();
}

void SpringJoint2D::SetFrequency(float hertz) {
  frequency_ = std::max(0.0f, hertz);
  ApplySpring();
}

void SpringJoint2D::SetDampingRatio(float value) {
  dampingRatio_ = std::max(0.0f, value);
  ApplySpring();
}

void SpringJoint2D::BeforeCreate(b2Body& a, b2Body& b) {
  if (!autoDistance_) return;
  const b2Vec2 pa = a.GetWorldPoint(b2Vec2(anchor().x, anchor().y));
  const b2Vec2 pb = b.GetWorldPoint(b2Vec2(connectedAnchor().x, connectedAnchor().y));
  distance_ = std::max((pa - pb).Length(), b2_linearSlop);
}

b2Joint* SpringJoint2D::CreateNative(b2Body& a, b2Body& b) {
  b2DistanceJointDef def;
  FillDef(def, a, b);
  def.localAnchorA.Set(anchor().x, anchor().y);
  def.localAnchorB.Set(connectedAnchor().x, connectedAnchor().y);
  def.length = distance_;
  b2Joint* j = a.GetWorld()->CreateJoint(&def);
  return j;
}

void SpringJoint2D::BeforeStep() {
  ApplySpring();
}

void SpringJoint2D::ApplySpring() {
  auto* j = static_cast<b2DistanceJoint*>(native());
  if (!j) return;
  float stiffness = 0, damping = 0;
  if (frequency_ > 0) {
    // Stiffness follows the bodies' current masses so the frequency holds when they change.
    b2LinearStiffness(stiffness, damping, frequency_, dampingRatio_, j->GetBodyA(), j->GetBodyB());
  }
  // Box2D's setters drop the joint's warm-start impulses, so only touch what changed.
  if (j->GetLength() != distance_) j->SetLength(distance_);
  const bool rigid = !(stiffness > 0);
  const float lo = rigid ? distance_ : b2_linearSlop;
  const float hi = rigid ? distance_ : b2_maxFloat;
  if (j->GetMinLength() != lo || j->GetMaxLength() != hi) {
    j->SetMinLength(b2_linearSlop);
    j->SetMaxLength(hi);
    j->SetMinLength(lo);
  }
  if (j->GetStiffness() != stiffness) j->SetStiffness(stiffness);
  if (j->GetDamping() != damping) j->SetDamping(damping);
}

}  // namespace engine
