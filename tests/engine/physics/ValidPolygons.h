// What Box2D requires of every polygon a collider hands it, checked on the live fixtures.
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/physics/internal/ColliderImpl.h"

namespace physicstest {

/// Whether the step can use the polygon: 3 to 8 finite corners, edges no shorter than half a
/// slop, unit normals, a finite centroid. Weaker than InvalidPolygon: a corner a rounding step off
/// straight may fail Box2D's own Validate either way, which does the step no harm.
inline bool SoundPolygon(const b2PolygonShape& p) {
  if (p.m_count < 3 || p.m_count > b2_maxPolygonVertices || !p.m_centroid.IsValid()) return false;
  for (int i = 0; i < p.m_count; ++i) {
    const b2Vec2 a = p.m_vertices[i], b = p.m_vertices[(i + 1) % p.m_count];
    if (!a.IsValid() || (b - a).Length() < 0.5f * b2_linearSlop ||
        !(std::fabs(p.m_normals[i].Length() - 1) < 1e-3f))
      return false;
  }
  return true;
}

/// Empty when every polygon fixture of the collider has 3 to 8 corners, counter-clockwise and
/// strictly convex, edges no shorter than half a slop, unit normals along its edges and a real
/// area; otherwise what is wrong with the first that fails.
inline std::string InvalidPolygon(const engine::Collider2D& c) {
  std::string why;
  c.impl().ForEachFixture([&why](b2Fixture& f) {
    if (!why.empty() || f.GetType() != b2Shape::e_polygon) return;
    const auto& p = *static_cast<const b2PolygonShape*>(f.GetShape());
    const int n = p.m_count;
    if (n < 3 || n > b2_maxPolygonVertices) {
      why = std::to_string(n) + " corners";
      return;
    }
    float area2 = 0;
    for (int i = 0; i < n; ++i) {
      const b2Vec2 a = p.m_vertices[i], b = p.m_vertices[(i + 1) % n];
      const b2Vec2 next = p.m_vertices[(i + 2) % n];
      if (!a.IsValid()) why = "a corner is not finite";
      if ((b - a).Length() < 0.5f * b2_linearSlop) why = "an edge shorter than half a slop";
      if (b2Cross(b - a, next - b) <= 0) why = "not strictly convex and counter-clockwise";
      const b2Vec2 normal = p.m_normals[i];
      if (std::fabs(normal.Length() - 1) > 1e-3f || std::fabs(b2Dot(normal, b - a)) > 1e-3f)
        why = "a normal off its edge";
      area2 += b2Cross(a, b);
    }
    if (why.empty() && !(area2 > b2_linearSlop * b2_linearSlop)) why = "no area";
    if (why.empty() && !p.Validate()) why = "Box2D's own check fails";
  });
  return why;
}

}  // namespace physicstest
