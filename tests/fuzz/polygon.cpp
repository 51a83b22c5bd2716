// Points for a polygon fixture, as the limbs hand them over every step: whichever way FitPolygon
// takes, it must give what the sorted hull gives, to the bit, and only polygons the step can use.
#include <box2d/box2d.h>

#include <cstdlib>
#include <cstring>

#include "../engine/physics/ValidPolygons.h"
#include "FuzzSupport.h"
#include "engine/physics/internal/SafePolygon.h"

namespace {
bool Same(const b2PolygonShape& a, const b2PolygonShape& b) {
  if (a.m_count != b.m_count) return false;
  const auto bytes = static_cast<std::size_t>(a.m_count) * sizeof(b2Vec2);
  return std::memcmp(a.m_vertices, b.m_vertices, bytes) == 0 &&
         std::memcmp(a.m_normals, b.m_normals, bytes) == 0 &&
         std::memcmp(&a.m_centroid, &b.m_centroid, sizeof(b2Vec2)) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two floats a point; the first byte chooses how far out the points sit, so that inputs of
  // ordinary sizes are as common as the extreme ones.
  if (size < 1) return 0;
  const float scale = static_cast<float>(1 << (data[0] % 24)) / 4096.0f;
  engine::Vector2 points[engine::kFitPolygonMaxInput];
  int count = 0;
  for (std::size_t at = 1; at + 8 <= size && count < engine::kFitPolygonMaxInput; at += 8) {
    float xy[2];
    std::memcpy(xy, data + at, sizeof(xy));
    // Raw bit patterns of modest numbers are rare; small integers over a scale are common.
    if (data[0] & 0x80) {
      for (float& v : xy) v = std::fmod(v, 64.0f) * scale;
    }
    points[count++] = {xy[0], xy[1]};
  }
  b2PolygonShape direct, hull;
  const bool fits = engine::FitPolygon(points, count, direct);
  if (fits != engine::FitPolygonByHull(points, count, hull)) std::abort();
  if (fits && (!Same(direct, hull) || !physicstest::SoundPolygon(direct))) std::abort();
  return 0;
}
