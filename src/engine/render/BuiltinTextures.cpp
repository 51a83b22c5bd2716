/*
 * Computes white pictures whose alpha depends only on the distance from the centre.
 * MakeBuiltinImage picks a falloff curve and radii by name, and Radial evaluates the curve at each
 * pixel. Colour is left to whoever draws the picture.
 */
#include "engine/render/BuiltinTextures.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Alpha by distance from the centre, in units of radiusX / radiusY.
template <class Falloff>
Image Radial(int width, int height, float radiusX, float radiusY, Falloff falloff) {
  Image img(width, height);
  const float cx = width / 2.0f, cy = height / 2.0f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Sampling at pixel centres keeps the picture symmetric: at width 4 and radius 2, the outer
      // columns get dx -0.75 and 0.75.
      const float dx = (x + 0.5f - cx) / radiusX, dy = (y + 0.5f - cy) / radiusY;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(falloff(r), 0.0f, 1.0f);
      img.At(x, y) = (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | 0xFFFFFFu;
    }
  }
  return img;
}
}  // namespace

Image MakeBuiltinImage(const std::string& name, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  auto glow = [](float r) {
    const float t = std::clamp(1 - r, 0.0f, 1.0f);
    return t * t;
  };
  if (name == "softcircle") {
    return Radial(width, height, w / 2, h / 2, [](float r) {
      // Opaque up to r = 0.45, then a smoothstep down to 0 at r = 1; r = 0.725 gives t = 0.5 and
      // half alpha.
      const float t = std::clamp((r - 0.45f) / 0.55f, 0.0f, 1.0f);
      return 1 - t * t * (3 - 2 * t);
    });
  }
  if (name == "glow") return Radial(width, height, w / 2, h / 2, glow);
  // The same glow cut to a 9:16 viewport, for drawing unscaled.
  if (name == "glowview") {
    const float r = h * kGlowViewRadius;
    return Radial(width, height, r, r, glow);
  }
  return {};
}

}  // namespace engine
