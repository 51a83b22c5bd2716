// A spring between two bodies: a Box2D distance joint with a frequency.
#pragma once

#include "engine/physics/Joint2D.h"

namespace engine {

/// Keeps the anchors `distance` apart like a spring of `frequency` hertz (0: rigid rod), with
/// `dampingRatio` (0 none, 1 critical). Setters apply to a live joint at once.
class SpringJoint2D : public Joint2D {
 public:
  SpringJoint2D();
  /// Rest distance between the anchors, world units. Setting it turns autoConfigureDistance off.
  float distance() const { return distance_; }
  void SetDistance(float value);
  /// When true the rest distance is measured from the bodies each time the joint is made.
  bool autoConfigureDistance() const { return autoDistance_; }
  void SetAutoConfigureDistance(bool value);
  /// Oscillation frequency in hertz; 0 holds the distance rigidly.
  float frequency() const { return frequency_; }
  void SetFrequency(float hertz);
  /// Damping ratio, 0 to 1.
  float dampingRatio() const { return dampingRatio_; }
  void SetDampingRatio(float value);

 private:
  struct Kind;  // its Box2D distance joint
  float distance_ = 1;
  bool autoDistance_ = true;
  float frequency_ = 1;
  float dampingRatio_ = 0;
  // The body masses the live joint's spring was last worked out for, while it holds exactly
  // what was asked; each step then only compares the masses.
  bool springSettled_ = false;
  float springMassA_ = 0, springMassB_ = 0;

  void ApplySpring();
};

}  // namespace engine
