// A circle collider, like a magnet area or a squid's round body.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

/// A circle of `radius` around `offset` in the object's local space. The radius scales by the
/// larger of the Transform's x and y scale. Setters apply at once; main thread only.
class CircleCollider2D : public Collider2D {
 public:
  /// Radius before scale, world units (default 0.5).
  float radius() const { return radius_; }
  void SetRadius(float value);

 protected:
  void BuildShapes(std::vector<LocalShape>& out) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
