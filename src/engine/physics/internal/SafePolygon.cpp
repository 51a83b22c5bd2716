#include "engine/physics/internal/SafePolygon.h"

#include <algorithm>
#include <cfloat>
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

// False for NaN and infinity too.
bool Usable(Point p) {
  return std::fabs(p.x) <= kPolygonMaxReach && std::fabs(p.y) <= kPolygonMaxReach;
}

bool Before(Point a, Point b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Box2D's centroid, term for term, so shapes made here match the ones Set makes. `area` is the
// one Box2D's mass works out too: the same sums from the same first corner.
template <int N>
b2Vec2 Centroid(const b2Vec2* vs, int count, float& area) {
  if constexpr (N > 0) count = N;
  b2Vec2 c(0.0f, 0.0f);
  area = 0.0f;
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

// The hull's corners, counter-clockwise from the least in sorted order, into `out` unless they
// enclose too little area. N is their count when known when compiled (so the loops unroll), 0
// for `m`.
template <int N>
bool Finish(const Point* hull, int m, b2PolygonShape& out) {
  if constexpr (N > 0) m = N;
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
  b2Vec2 vs[b2_maxPolygonVertices];
  for (int i = 0; i < m; ++i) {
    const Point p = hull[first + i < m ? first + i : first + i - m];
    vs[i].Set(p.x, p.y);
  }
  // Measured from its first corner, a sliver far out can lose all its area to rounding: its
  // centroid and Box2D's mass would come out not a number.
  float area = 0;
  const b2Vec2 centroid = Centroid<N>(vs, m, area);
  if (!(area >= 0.25f * kPolygonMinArea2)) return false;
  // Nothing can fail from here: `out` is written in place.
  for (int i = 0; i < m; ++i) {
    out.m_vertices[i] = vs[i];
    const b2Vec2 edge = vs[i + 1 < m ? i + 1 : 0] - vs[i];
    out.m_normals[i] = b2Cross(edge, 1.0f);
    out.m_normals[i].Normalize();
  }
  out.m_count = m;
  out.m_centroid = centroid;
  return true;
}

// The limbs' pieces come as the corners of a convex polygon in order, either way round: then
// the hull is those corners, and finding that out costs less than sorting and chaining them.
// Returns false, touching nothing, unless the corners are plainly such a polygon, turning so
// far from straight at every corner that no rounding could make the hull's own tests see it
// otherwise; what it writes is then what the hull would write, bit for bit.
template <int N>
bool FitConvexRun(const Vector2* points, b2PolygonShape& out) {
  Point p[N];
  float reach = 0;
  for (int i = 0; i < N; ++i) {
    p[i] = {points[i].x, points[i].y};
    if (!Usable(p[i])) return false;
    reach = std::max(reach, std::max(std::fabs(p[i].x), std::fabs(p[i].y)));
  }
  // No two corners the hull would weld.
  bool apart = true;
  for (int i = 0; i < N; ++i) {
    for (int j = i + 1; j < N; ++j) {
      const float dx = p[j].x - p[i].x, dy = p[j].y - p[i].y;
      apart &= dx * dx + dy * dy > kPolygonWeld * kPolygonWeld;
    }
  }
  if (!apart) return false;
  // A cross product of corners within `reach` is off by less than half of this; the smallest
  // turn of any three corners of a convex polygon is at three in a row.
  const float margin = 64 * FLT_EPSILON * reach * reach;
  float turns[N];
  for (int i = 0; i < N; ++i) turns[i] = Cross(p[i == 0 ? N - 1 : i - 1], p[i], p[(i + 1) % N]);
  const float sign = turns[0] > 0 ? 1.0f : -1.0f;
  bool convex = true;
  int lowest = 0, minima = 0;
  for (int i = 0; i < N; ++i) {
    convex &= turns[i] * sign > margin;
    // Turning one way at every corner, a polygon winds once round only if its corners rise and
    // fall once in the hull's order (a star winds more).
    if (Before(p[i], p[i == 0 ? N - 1 : i - 1]) && Before(p[i], p[(i + 1) % N])) {
      lowest = i;
      ++minima;
    }
  }
  if (!convex || minima != 1) return false;
  // Counter-clockwise from the hull's first corner, the least in its order.
  Point ccw[N];
  for (int i = 0; i < N; ++i) {
    int k = sign > 0 ? lowest + i : lowest - i;
    k = k >= N ? k - N : (k < 0 ? k + N : k);
    ccw[i] = p[k];
  }
  return Finish<N>(ccw, N, out);
}

bool FitConvexRun(const Vector2* points, int count, b2PolygonShape& out) {
  switch (count) {
    case 3:
      return FitConvexRun<3>(points, out);
    case 4:
      return FitConvexRun<4>(points, out);
    case 5:
      return FitConvexRun<5>(points, out);
    case 6:
      return FitConvexRun<6>(points, out);
    case 7:
      return FitConvexRun<7>(points, out);
    case 8:
      return FitConvexRun<8>(points, out);
    default:
      return false;
  }
}
}  // namespace

bool FitPolygonByHull(const Vector2* points, int count, b2PolygonShape& out) {
  if (count < 3 || count > kFitPolygonMaxInput) return false;
  // Sorted as they come: an insertion that passes only greater points, as std::sort does for so
  // few, so equal points keep their order.
  Point sorted[kFitPolygonMaxInput];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (!Usable({points[i].x, points[i].y})) continue;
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
  return Finish<0>(hull, m, out);
}

bool FitPolygon(const Vector2* points, int count, b2PolygonShape& out) {
  return FitConvexRun(points, count, out) || FitPolygonByHull(points, count, out);
}

}  // namespace engine
