// A rectangle collider, like a vehicle's body or a screen-edge wall.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

/// A box of `size` centred on `offset` in the object's local space, scaled by its Transform.
/// Setters apply at once (the fixtures are rebuilt); main thread only.
class BoxCollider2D : public Collider2D {
 public:
  /// Width and height before scale, world units (default 1 x 1).
  Vector2 size() const { return size_; }
  void SetSize(Vector2 value);
  /// Rounds the corners by this radius (world units), growing the box by it on every side.
  float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float value);

 protected:
  void BuildShapes(std::vector<LocalShape>& out) const override;

 private:
  Vector2 size_{1, 1};
  float edgeRadius_ = 0;
};

}  // namespace engine
