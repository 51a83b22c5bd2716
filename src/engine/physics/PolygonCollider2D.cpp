#include "engine/physics/PolygonCollider2D.h"

#include <box2d/box2d.h>

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/ConvexDecomposition.h"

namespace engine {
namespace {
// Outlines rebuilt every step (eight curling limbs on every squid) may cross often: say it once.
std::atomic<bool> warnedCrossing{false};
}  // namespace

void PolygonCollider2D::ResetWarningsForTests() {
  warnedCrossing = false;
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
  if (points == points_) return;
  points_ = std::move(points);
  ConvexSplit split = SplitIntoConvex(points_, b2_maxPolygonVertices);
  if (!split.simple && !warnedCrossing.exchange(true)) {
    Log::Warning("PHYSICS", "polygon collider on '" + gameObject().name +
                                "' crosses itself; using its convex hull (said once)");
  }
  pieces_ = std::move(split.pieces);
  if (pieces_.empty() && !points_.empty()) WarnDegenerate();
  ShapeChanged();
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index != 0) {
    Log::Warning("PHYSICS", "polygon collider on '" + gameObject().name + "' has one path; path " +
                                std::to_string(index) + " ignored");
    return;
  }
  SetPoints(std::move(points));
}

void PolygonCollider2D::BuildShapes(std::vector<LocalShape>& out) const {
  const Vector2 o = offset();
  for (const auto& piece : pieces_) {
    LocalShape s;
    s.points.reserve(piece.size());
    for (Vector2 p : piece) s.points.push_back(p + o);
    out.push_back(std::move(s));
  }
}

}  // namespace engine
