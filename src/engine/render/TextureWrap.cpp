/*
 * Cuts each triangle of an indexed batch where its texture coordinates cross whole numbers and
 * shifts every piece back into 0..1. For each triangle the entry point finds the range of cells
 * its coordinates span, then keeps it whole, shifts it whole, or clips it into columns of u and
 * each column into cells of v. The clipper passes polygons between a few buffers that are reused
 * for the whole batch, and the emitter appends each finished polygon to the output as a fan of
 * triangles.
 */
#include "engine/render/TextureWrap.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

DrawVertex Mix(const DrawVertex& a, const DrawVertex& b, float t) {
  return {Vector2::Lerp(a.position, b.position, t), Color::Lerp(a.color, b.color, t),
          Vector2::Lerp(a.uv, b.uv, t)};
}

// Keeps the part of a convex polygon where the chosen coordinate (u: axis 0, v: axis 1) is at
// least `bound` (keepAbove) or at most it.
void ClipAxis(const std::vector<DrawVertex>& in, int axis, float bound, bool keepAbove,
              std::vector<DrawVertex>& out) {
  // `in` and `out` must be different vectors, because the output is emptied before the input is
  // read.
  out.clear();
  const auto value = [axis](const DrawVertex& v) { return axis == 0 ? v.uv.x : v.uv.y; };
  const auto inside = [&](const DrawVertex& v) {
    return keepAbove ? value(v) >= bound : value(v) <= bound;
  };
  // Walks the edges a to b, the last one wrapping round to the first vertex. Crossing points are
  // added where the outline changes side, so the vertices stay in outline order.
  for (std::size_t i = 0; i < in.size(); ++i) {
    const DrawVertex& a = in[i];
    const DrawVertex& b = in[(i + 1) % in.size()];
    const bool ia = inside(a), ib = inside(b);
    if (ia) out.push_back(a);
    if (ia != ib) {
      // One end is inside and the other is not, so the two values differ and the divisor is not
      // zero. From 0.5 to 2.5 with a bound of 1, t = 0.5 / 2 = 0.25.
      const float t = (bound - value(a)) / (value(b) - value(a));
      out.push_back(Mix(a, b, t));
    }
  }
}

void Emit(const std::vector<DrawVertex>& polygon, Vector2 cell, std::vector<DrawVertex>& out,
          std::vector<int>& indices) {
  // Clipping can leave nothing, or too few vertices for a triangle, when a polygon only touches a
  // cell.
  if (polygon.size() < 3) return;
  const int first = static_cast<int>(out.size());
  for (DrawVertex v : polygon) {
    // The clamp takes up rounding from the interpolation, which could leave a cut vertex slightly
    // outside its cell.
    v.uv = {std::clamp(v.uv.x - cell.x, 0.0f, 1.0f), std::clamp(v.uv.y - cell.y, 0.0f, 1.0f)};
    out.push_back(v);
  }
  // A fan from the first vertex covers the polygon because it is convex: 5 vertices give 3
  // triangles.
  for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
    indices.insert(indices.end(), {first, first + i, first + i + 1});
  }
}

}  // namespace

void RepeatTextureCoordinates(const std::vector<DrawVertex>& vertices,
                              const std::vector<int>& indices, std::vector<DrawVertex>& outVertices,
                              std::vector<int>& outIndices) {
  outVertices.clear();
  outIndices.clear();
  std::vector<DrawVertex> tri(3), column, cell, scratch;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) tri[k] = vertices[static_cast<std::size_t>(indices[t + k])];
    float lo[2], hi[2];
    for (int axis = 0; axis < 2; ++axis) {
      const auto value = [axis](const DrawVertex& v) { return axis == 0 ? v.uv.x : v.uv.y; };
      lo[axis] = std::min({value(tri[0]), value(tri[1]), value(tri[2])});
      hi[axis] = std::max({value(tri[0]), value(tri[1]), value(tri[2])});
    }
    // Cells [i, i + 1) that the triangle covers; a coordinate of exactly 1 belongs to cell 0.
    const int u0 = static_cast<int>(std::floor(lo[0])), u1 = static_cast<int>(std::ceil(hi[0])) - 1;
    const int v0 = static_cast<int>(std::floor(lo[1])), v1 = static_cast<int>(std::ceil(hi[1])) - 1;
    // If all three corners share one whole number, the end falls below the start: u = 2 gives u0 =
    // 2 and u1 = 1. Taking the larger keeps one cell to draw.
    const int us = std::max(u1, u0), vs = std::max(v1, v0);
    if (!std::isfinite(lo[0] + lo[1] + hi[0] + hi[1]) ||
        (us - u0 + 1) * (vs - v0 + 1) > kMaxRepeatCells) {
      Emit(tri, {0, 0}, outVertices, outIndices);
      continue;
    }
    // Inside a single cell a shift is enough and no vertices are added: u from 2.25 to 2.75
    // becomes 0.25 to 0.75.
    if (us == u0 && vs == v0) {
      Emit(tri, {static_cast<float>(u0), static_cast<float>(v0)}, outVertices, outIndices);
      continue;
    }
    for (int i = u0; i <= us; ++i) {
      ClipAxis(tri, 0, static_cast<float>(i), true, scratch);
      ClipAxis(scratch, 0, static_cast<float>(i + 1), false, column);
      if (column.size() < 3) continue;
      for (int j = v0; j <= vs; ++j) {
        // scratch can be overwritten here since the column is finished, and column itself must
        // stay intact for the next j.
        ClipAxis(column, 1, static_cast<float>(j), true, scratch);
        ClipAxis(scratch, 1, static_cast<float>(j + 1), false, cell);
        Emit(cell, {static_cast<float>(i), static_cast<float>(j)}, outVertices, outIndices);
      }
    }
  }
}

}  // namespace engine
