/*
 * Turns an outline into convex pieces with a limited number of points. SplitIntoConvex cleans the
 * points, looks for self-crossings and makes the winding counter-clockwise, then either keeps the
 * polygon whole or cuts it into triangles and merges these while they stay convex. The order
 * matters: ear clipping and the convexity test read a positive cross product as a left turn, which
 * suits only counter-clockwise points. An outline that crosses itself or defeats the ear clipping
 * is replaced by its convex hull, cut into a fan.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Positive when b lies left of the line from o through a, negative when right, zero on it; the
// size is twice the triangle's area. For (0,0), (2,0), (0,3) it is 2 * 3 - 0 * 0 = 6.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Proper crossing of segments ab and cd (touching at shared ends does not count).
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const float d1 = Cross(c, d, a), d2 = Cross(c, d, b);
  const float d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Edge i runs from p[i] to the next point, so starting j at i + 2 skips the neighbour that shares
// that point. Testing the remaining pairs costs time with the square of the point count.
bool IsSimple(const std::vector<Vector2>& p) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
    }
  }
  return true;
}

// Needs a counter-clockwise triangle. The -eps makes a point on an edge count as inside, so it
// blocks the ear.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float eps) {
  return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

// Checks only the turn at each corner, so the outline must be counter-clockwise and free of
// crossings: a five-pointed star drawn in one stroke turns left at every corner and would pass.
bool IsConvex(const std::vector<Vector2>& p, float eps) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < -eps) return false;
  }
  return true;
}

// Drops repeated points and points on a straight line between their neighbours.
std::vector<Vector2> Clean(const std::vector<Vector2>& in, float eps) {
  std::vector<Vector2> p;
  for (Vector2 v : in) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
    if (p.empty() || (v - p.back()).SqrMagnitude() > eps) p.push_back(v);
  }
  while (p.size() > 1 && (p.front() - p.back()).SqrMagnitude() <= eps) p.pop_back();
  // Removing a point changes its neighbours' angles, and the index then steps past the point that
  // slid into its place, so passes repeat until one removes nothing. Fewer than three points may
  // remain, which the caller checks.
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const std::size_t n = p.size();
      const Vector2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
      if (std::fabs(Cross(a, b, c)) <= eps) {
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  return p;
}

// Ear clipping of a counter-clockwise simple polygon into index triangles.
std::vector<std::vector<int>> Triangulate(const std::vector<Vector2>& p, float eps) {
  std::vector<int> idx(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
  std::vector<std::vector<int>> tris;
  std::size_t guard = 0;
  // Each round cuts one ear and drops its tip, so n points become n - 2 triangles.
  while (idx.size() > 3 && guard++ < p.size() * p.size()) {
    const std::size_t n = idx.size();
    bool clipped = false;
    for (std::size_t i = 0; i < n; ++i) {
      const int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
      const Vector2 a = p[ia], b = p[ib], c = p[ic];
      if (Cross(a, b, c) <= eps) continue;  // reflex or flat: not an ear
      bool empty = true;
      for (int j : idx) {
        if (j == ia || j == ib || j == ic) continue;
        if (InTriangle(p[j], a, b, c, eps)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      tris.push_back({ia, ib, ic});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // numerically stuck; the caller falls back to the hull
  }
  if (idx.size() == 3) {
    tris.push_back(idx);
  } else {
    // A partial set would leave a hole in the shape, so it is dropped; the empty result tells the
    // caller to use the hull.
    tris.clear();
  }
  return tris;
}

// Merges two index polygons across a shared edge if the result is convex and small enough.
bool TryMerge(const std::vector<int>& x, const std::vector<int>& y, const std::vector<Vector2>& p,
              std::size_t maxVertices, float eps, std::vector<int>& merged) {
  const std::size_t nx = x.size(), ny = y.size();
  // Both ends of the shared edge occur in both polygons, hence the 2: two triangles give 3 + 3 - 2
  // = 4 points.
  if (nx + ny - 2 > maxVertices) return false;
  for (std::size_t i = 0; i < nx; ++i) {
    const int a = x[i], b = x[(i + 1) % nx];
    for (std::size_t j = 0; j < ny; ++j) {
      // With equal winding the shared edge runs a to b in x and b to a in y. For x = {3,0,1} and y
      // = {1,2,3} it joins 1 and 3, and merged becomes {3,0,1,2}.
      if (y[j] != b || y[(j + 1) % ny] != a) continue;
      merged.clear();
      // x from b round to a, then y's vertices strictly between a and b.
      for (std::size_t k = 0; k < nx; ++k) merged.push_back(x[(i + 1 + k) % nx]);
      for (std::size_t k = 2; k < ny; ++k) merged.push_back(y[(j + k) % ny]);
      std::vector<Vector2> pts;
      for (int m : merged) pts.push_back(p[static_cast<std::size_t>(m)]);
      return IsConvex(pts, eps);
    }
  }
  return false;
}

std::vector<std::vector<Vector2>> FanOfHull(const std::vector<Vector2>& hull, int maxVertices) {
  std::vector<std::vector<Vector2>> out;
  if (hull.size() < 3) return out;
  // Each piece is hull[0] plus up to step + 1 points, and the next piece starts at the last of
  // them. Ten points with a limit of 8 give step 6 and the pieces 0 to 7 and 0, 7, 8, 9.
  const std::size_t step = static_cast<std::size_t>(std::max(3, maxVertices)) - 2;
  for (std::size_t i = 1; i + 1 < hull.size(); i += step) {
    std::vector<Vector2> piece{hull[0]};
    for (std::size_t k = i; k <= std::min(i + step, hull.size() - 1); ++k) piece.push_back(hull[k]);
    if (piece.size() >= 3) out.push_back(std::move(piece));
  }
  return out;
}
}  // namespace

float SignedArea2(const std::vector<Vector2>& polygon) {
  float a = 0;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 u = polygon[i], v = polygon[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a;
}

std::vector<Vector2> ConvexHull(std::vector<Vector2> points, float weld) {
  std::erase_if(points, [](Vector2 v) { return !std::isfinite(v.x) || !std::isfinite(v.y); });
  std::sort(points.begin(), points.end(),
            [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vector2> unique;
  for (Vector2 v : points) {
    bool near = false;
    // With weld 0 only exact repeats are dropped. The sorted order is kept, which the chain below
    // relies on.
    for (Vector2 u : unique) near = near || (u - v).SqrMagnitude() <= weld * weld;
    if (!near) unique.push_back(v);
  }
  if (unique.size() < 3) return {};
  // Andrew's monotone chain; collinear points are left out.
  std::vector<Vector2> hull(unique.size() * 2);
  std::size_t k = 0;
  for (Vector2 v : unique) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], v) <= 0) --k;
    hull[k++] = v;
  }
  // The way back builds the upper side. lower is one more than the size of the finished lower
  // chain, so the point where the two meet cannot be popped.
  for (std::size_t i = unique.size() - 1, lower = k + 1; i-- > 0;) {
    const Vector2 v = unique[i];
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], v) <= 0) --k;
    hull[k++] = v;
  }
  // The way back ends on the starting point, so the last entry is a repeat.
  hull.resize(k > 0 ? k - 1 : 0);
  if (hull.size() < 3) return {};
  return hull;
}

ConvexSplit SplitIntoConvex(const std::vector<Vector2>& outline, int maxVertices) {
  ConvexSplit out;
  const std::size_t maxV = static_cast<std::size_t>(std::max(3, maxVertices));
  // Tolerances scale with the outline so tiny and huge shapes behave alike.
  float extent = 0;
  for (Vector2 v : outline) {
    if (std::isfinite(v.x) && std::isfinite(v.y))
      extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
  }
  // eps is compared with areas and squared lengths, so it follows the square of the extent: 100
  // gives 1e-7 * 10000 = 0.001. The floor keeps it above zero.
  const float eps = 1e-7f * std::max(extent * extent, 1e-6f);
  std::vector<Vector2> p = Clean(outline, eps);
  if (p.size() < 3) return out;
  if (!IsSimple(p)) {
    out.simple = false;
    out.pieces = FanOfHull(ConvexHull(p), maxVertices);
    return out;
  }
  const float area2 = SignedArea2(p);
  if (std::fabs(area2) <= eps) return out;
  if (area2 < 0) std::reverse(p.begin(), p.end());

  if (p.size() <= maxV && IsConvex(p, eps)) {
    out.pieces.push_back(p);
    return out;
  }
  auto tris = Triangulate(p, eps);
  if (tris.empty()) {
    // The outline passed the crossing test, yet simple is false here too, because the hull stands
    // in for it.
    out.simple = false;
    out.pieces = FanOfHull(ConvexHull(p), maxVertices);
    return out;
  }
  // Hertel-Mehlhorn: keep removing diagonals while the merged piece stays convex.
  std::vector<std::vector<int>> polys = std::move(tris);
  std::vector<int> merged;
  bool again = true;
  while (again) {
    again = false;
    for (std::size_t i = 0; i < polys.size() && !again; ++i) {
      for (std::size_t j = i + 1; j < polys.size(); ++j) {
        if (TryMerge(polys[i], polys[j], p, maxV, eps, merged)) {
          polys[i] = merged;
          polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(j));
          // Polygon i has new edges and j is gone, so the search restarts from the first pair.
          // Each merge removes one polygon, so this ends.
          again = true;
          break;
        }
      }
    }
  }
  for (const auto& poly : polys) {
    std::vector<Vector2> piece;
    for (int i : poly) piece.push_back(p[static_cast<std::size_t>(i)]);
    out.pieces.push_back(std::move(piece));
  }
  return out;
}

}  // namespace engine
