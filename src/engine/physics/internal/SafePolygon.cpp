#include "engine/physics/internal/SafePolygon.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Filled before read, so no time goes on clearing room that is written over: every limb refits
// its pieces each step, some fifty fits a step.
struct Point {
  float x, y;
};

float Cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool Before(Point a, Point b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Box2D's centroid, term for term, so shapes made here match the ones Set makes.
b2Vec2 Centroid(const b2Vec2* vs, int count) {
  b2Vec2 c(0.0f, 0.0f);
  float area = 0.0f;
  const b2Vec2 s = vs[0];
  const float inv3 = 1.0f / 3.0f;
  for (int i = 0; i < count; ++i) {
    const b2Vec2 p1 = vs[0] - s;
    const b2Vec2 p2 = vs[i] - s;
    const b2Vec2 p3 = i + 1 < count ? vs[i + 1] - s : vs[0] - s;
    const b2Vec2 e1 = p2 - p1;
    const b2Vec2 e2 = p3 - p1;
    const float d = b2Cross(e1, e2);
    const float triangleArea = 0.5f * d;
    area += triangleArea;
    c += triangleArea * inv3 * (p1 + p2 + p3);
  }
  return (1.0f / area) * c + s;
}
}  // namespace

bool FitPolygon(const Vector2* points, int count, b2PolygonShape& out) {
  if (count < 3 || count > kFitPolygonMaxInput) return false;
  // Sorted as they come: an insertion that passes only greater points, as std::sort does for so
  // few, so equal points keep their order.
  Point sorted[kFitPolygonMaxInput];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) continue;
    const Point p{points[i].x, points[i].y};
    int j = n++;
    for (; j > 0 && Before(p, sorted[j - 1]); --j) sorted[j] = sorted[j - 1];
    sorted[j] = p;
  }
  Point unique[kFitPolygonMaxInput];
  int u = 0;
  for (int i = 0; i < n; ++i) {
    bool near = false;
    for (int j = 0; j < u && !near; ++j) {
      const float dx = unique[j].x - sorted[i].x, dy = unique[j].y - sorted[i].y;
      near = dx * dx + dy * dy <= kPolygonWeld * kPolygonWeld;
    }
    if (!near) unique[u++] = sorted[i];
  }
  if (u < 3) return false;
  // Andrew's monotone chain, counter-clockwise; collinear points are left out.
  Point hull[2 * kFitPolygonMaxInput];
  int k = 0;
  for (int i = 0; i < u; ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
    hull[k++] = unique[i];
  }
  for (int i = u - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
    hull[k++] = unique[i];
  }
  const int m = k - 1;
  if (m < 3 || m > b2_maxPolygonVertices) return false;
  float area2 = 0;
  for (int i = 0; i < m; ++i) {
    const Point a = hull[i], b = hull[(i + 1) % m];
    area2 += a.x * b.y - b.x * a.y;
  }
  if (!(area2 >= kPolygonMinArea2)) return false;
  // Set starts at the right-most point (the lowest of equals) and goes counter-clockwise.
  int first = 0;
  for (int i = 1; i < m; ++i) {
    const Point p = hull[i], best = hull[first];
    if (p.x > best.x || (p.x == best.x && p.y < best.y)) first = i;
  }
  // Nothing can fail from here: `out` is written in place.
  b2Vec2* vs = out.m_vertices;
  for (int i = 0; i < m; ++i) {
    const Point p = hull[(first + i) % m];
    vs[i].Set(p.x, p.y);
  }
  for (int i = 0; i < m; ++i) {
    const b2Vec2 edge = vs[i + 1 < m ? i + 1 : 0] - vs[i];
    out.m_normals[i] = b2Cross(edge, 1.0f);
    out.m_normals[i].Normalize();
  }
  out.m_count = m;
  out.m_centroid = Centroid(vs, m);
  return true;
}

}  // namespace engine
