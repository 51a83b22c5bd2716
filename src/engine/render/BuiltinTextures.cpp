#include "engine/render/BuiltinTextures.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
template <class Falloff>
Image Radial(int width, int height, Falloff falloff) {
  Image img(width, height);
  const float cx = width / 2.0f, cy = height / 2.0f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dx = (x + 0.5f - cx) / cx, dy = (y + 0.5f - cy) / cy;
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
  if (name == "softcircle") {
    return Radial(width, height, [](float r) {
      const float t = std::clamp((r - 0.45f) / 0.55f, 0.0f, 1.0f);
      return 1 - t * t * (3 - 2 * t);
    });
  }
  if (name == "glow") {
    return Radial(width, height, [](float r) {
      const float t = std::clamp(1 - r, 0.0f, 1.0f);
      return t * t;
    });
  }
  return {};
}

}  // namespace engine
