// Engine-internal: Box2D polygons made without b2PolygonShape::Set.
#pragma once

#include <box2d/box2d.h>

#include "engine/core/Math.h"

namespace engine {

/// Points closer than this count as one; Box2D needs its edges longer than its slop.
inline constexpr float kPolygonWeld = b2_linearSlop;
/// Twice the least area a polygon must enclose to be simulated.
inline constexpr float kPolygonMinArea2 = 2 * b2_linearSlop * b2_linearSlop;
/// Points further out than this are dropped like non-finite ones: the hull's products and Box2D's
/// mass and inertia would overflow (a fixture's body-space corners are never near it).
inline constexpr float kPolygonMaxReach = 1e8f;
/// The most points FitPolygon takes.
inline constexpr int kFitPolygonMaxInput = 2 * b2_maxPolygonVertices;

/// Makes `out` the convex hull of the points (non-finite and too far out ones dropped, points
/// within kPolygonWeld welded, collinear ones left out) and returns true, or returns false and
/// leaves `out` untouched when that hull is no polygon Box2D can simulate: fewer than 3 or more
/// than b2_maxPolygonVertices corners, or too little area. Box2D's own Set aborts the process on
/// nearly collinear or nearly coincident input; this never calls it, and for the inputs Set
/// accepts it gives the same vertices in the same order, the same normals and centroid.
/// `out`'s radius is left as it is. Pure function, any thread.
bool FitPolygon(const Vector2* points, int count, b2PolygonShape& out);
/// FitPolygon without its shortcut for corners that already run round a convex polygon in
/// order: the hull made by sorting the points. The same results for every input.
bool FitPolygonByHull(const Vector2* points, int count, b2PolygonShape& out);

}  // namespace engine
