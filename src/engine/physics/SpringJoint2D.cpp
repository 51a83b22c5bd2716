/*
 * Runs a spring on a Box2D distance joint. Kind's hooks measure the rest length, create the joint
 * and recheck the spring before a step, while the setters store clamped values and call
 * ApplySpring, which pushes them into a live joint. Create only passes anchors and length, so the
 * spring itself arrives with the first ApplySpring after it.
 */
#include "engine/physics/SpringJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/internal/JointImpl.h"

namespace engine {

struct SpringJoint2D::Kind final : JointKind {
  explicit Kind(SpringJoint2D& owner) : self(owner) {}
  SpringJoint2D& self;

  void BeforeCreate(b2Body& a, b2Body& b) override {
    if (!self.autoDistance_) return;
    const Vector2 anchor = self.anchor(), other = self.connectedAnchor();
    const b2Vec2 pa = a.GetWorldPoint(b2Vec2(anchor.x, anchor.y));
    const b2Vec2 pb = b.GetWorldPoint(b2Vec2(other.x, other.y));
    // Overwrites any earlier distance_. Anchors that coincide would measure 0, so the length is
    // floored just as in SetDistance.
    self.distance_ = std::max((pa - pb).Length(), b2_linearSlop);
  }

  b2Joint* Create(b2Body& a, b2Body& b) override {
    b2DistanceJointDef def;
    self.impl().FillDef(def, a, b);
    def.localAnchorA.Set(self.anchor().x, self.anchor().y);
    def.localAnchorB.Set(self.connectedAnchor().x, self.connectedAnchor().y);
    def.length = self.distance_;
    // Makes the next BeforeStep run ApplySpring on the new joint, even if the masses match the
    // remembered ones.
    self.springSettled_ = false;
    return a.GetWorld()->CreateJoint(&def);
  }

  void BeforeStep() override {
    b2Joint* j = self.impl().joint;
    if (self.springSettled_ && j->GetBodyA()->GetMass() == self.springMassA_ &&
        j->GetBodyB()->GetMass() == self.springMassB_)
      return;  // the spring would come out the same, and Box2D already holds it
    self.ApplySpring();
  }
};

SpringJoint2D::SpringJoint2D() : Joint2D(false) {
  impl().kind = std::make_unique<Kind>(*this);
}

void SpringJoint2D::SetDistance(float value) {
  distance_ = std::max(value, b2_linearSlop);
  autoDistance_ = false;
  ApplySpring();
}

void SpringJoint2D::SetAutoConfigureDistance(bool value) {
  autoDistance_ = value;
  // Only BeforeCreate measures the distance, so calling ApplySpring here would just reapply the
  // old one.
  if (value) impl().dirty = true;
}

void SpringJoint2D::SetFrequency(float hertz) {
  frequency_ = std::max(0.0f, hertz);
  ApplySpring();
}

void SpringJoint2D::SetDampingRatio(float value) {
  dampingRatio_ = std::max(0.0f, value);
  ApplySpring();
}

void SpringJoint2D::ApplySpring() {
  auto* j = static_cast<b2DistanceJoint*>(impl().joint);
  if (!j) return;
  float stiffness = 0, damping = 0;
  if (frequency_ > 0) {
    // Stiffness follows the bodies' current masses so the frequency holds when they change.
    b2LinearStiffness(stiffness, damping, frequency_, dampingRatio_, j->GetBodyA(), j->GetBodyB());
  }
  // Box2D's setters drop the joint's warm-start impulses, so only touch what changed.
  if (j->GetLength() != distance_) j->SetLength(distance_);
  // Zero frequency, or two bodies without mass, gives zero stiffness. With distance 3 the limits
  // then become 3 and 3; a real spring gets the widest range instead.
  const bool rigid = !(stiffness > 0);
  const float lo = rigid ? distance_ : b2_linearSlop;
  const float hi = rigid ? distance_ : b2_maxFloat;
  if (j->GetMinLength() != lo || j->GetMaxLength() != hi) {
    // Each limit setter clamps against the other limit, so the minimum is lowered first. Going
    // from a rigid 5 to a rigid 2, SetMaxLength(2) would otherwise stop at 5.
    j->SetMinLength(b2_linearSlop);
    j->SetMaxLength(hi);
    j->SetMinLength(lo);
  }
  if (j->GetStiffness() != stiffness) j->SetStiffness(stiffness);
  if (j->GetDamping() != damping) j->SetDamping(damping);
  // Box2D clamps some values; one it changed would be set again next time, so is not settled.
  springSettled_ = j->GetLength() == distance_ && j->GetMinLength() == lo &&
                   j->GetMaxLength() == hi && j->GetStiffness() == stiffness &&
                   j->GetDamping() == damping;
  springMassA_ = j->GetBodyA()->GetMass();
  springMassB_ = j->GetBodyB()->GetMass();
}

}  // namespace engine
