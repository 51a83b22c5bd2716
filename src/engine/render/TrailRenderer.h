// A fading ribbon behind a moving object.
#pragma once

#include <vector>

#include "engine/render/RendererComponent.h"

namespace engine {

/// Records where its object has been for the last `time` seconds (scaled time) and draws those
/// points as a strip that narrows from startWidth at the object to endWidth at the oldest point,
/// colours blending the same way. Points are recorded in LateUpdate. Main thread only.
class TrailRenderer : public RendererComponent {
 public:
  /// Seconds a point stays in the trail.
  float time = 0.5f;
  /// World units.
  float startWidth = 0.6f;
  float endWidth = 0;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  /// A new point is recorded once the object has moved this far (world units).
  float minVertexDistance = 0.1f;
  /// While false no points are added; the existing ones still age out.
  bool emitting = true;

  /// Forgets every point.
  void Clear() { points_.clear(); }
  /// Recorded points, oldest first (the object's own position is drawn as well).
  int positionCount() const { return static_cast<int>(points_.size()); }

  void LateUpdate() override;
  void Collect(DrawContext& context) override;

 private:
  struct Point {
    Vector2 position;
    float stamp;
  };
  std::vector<Point> points_;
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
