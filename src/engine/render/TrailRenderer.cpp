/*
 * Records an object's path as time-stamped points and draws it as a ribbon of triangles.
 * LateUpdate drops expired points and appends new ones at the end, which keeps the list oldest
 * first. Collect works on a copy with the object's present position added, and builds two vertices
 * per point and two triangles per section.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void TrailRenderer::LateUpdate() {
  const float now = Time::time();
  std::erase_if(points_, [&](const Point& p) { return now - p.stamp > time; });
  if (!emitting) return;
  const Vector2 here = transform().position();
  // Once every point has aged out, the next one is recorded without any distance moved.
  if (points_.empty() || Vector2::Distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
}

void TrailRenderer::Collect(DrawContext& context) {
  if (points_.empty() || time <= 0) return;
  const float now = context.time;
  // The strip runs from the oldest point to the object itself.
  std::vector<Point> line = points_;
  const Vector2 head = transform().position();
  // A head on top of the last point would make a section of no length, with no direction to take
  // its sides from.
  if (emitting && Vector2::Distance(line.back().position, head) > 1e-4f)
    line.push_back({head, now});
  // Two points are the least that make a section, and they keep the divisor of u above zero.
  if (line.size() < 2) return;

  vertices_.clear();
  indices_.clear();
  const Rect& v = context.view;
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (std::size_t i = 0; i < line.size(); ++i) {
    // An inner point takes its direction from both neighbours, so adjoining sections share one
    // edge; the two end points use their single neighbour.
    const Vector2 prev = line[i == 0 ? 0 : i - 1].position;
    const Vector2 next = line[std::min(i + 1, line.size() - 1)].position;
    const Vector2 dir = (next - prev).Normalized();
    const Vector2 side{-dir.y, dir.x};
    const float t = math::Clamp01((now - line[i].stamp) / time);  // 0 at the head
    // A point 0.1 s old with a time of 0.5 gives t = 0.2; widths 0.6 to 0 then give 0.48, so half
    // is 0.24.
    const float half = math::Lerp(startWidth, endWidth, t) / 2;
    const Color c = Color::Lerp(startColor, endColor, t);
    const Vector2 p = line[i].position;
    const float u = static_cast<float>(i) / static_cast<float>(line.size() - 1);
    vertices_.push_back({p + side * half, c, {u, 1}});
    vertices_.push_back({p - side * half, c, {u, 0}});
    lo = {std::min(lo.x, p.x - half), std::min(lo.y, p.y - half)};
    hi = {std::max(hi.x, p.x + half), std::max(hi.y, p.y + half)};
    if (i > 0) {
      const int b = static_cast<int>(2 * (i - 1));
      // b and b + 1 are the two sides of the previous point, b + 2 and b + 3 those of this one.
      for (int k : {0, 1, 2, 1, 3, 2}) indices_.push_back(b + k);
    }
  }
  if (hi.x < v.x || lo.x > v.x + v.width || hi.y < v.y || lo.y > v.y + v.height) return;
  context.list.AddGeometry(BaseItem(), vertices_, indices_);
}

}  // namespace engine
