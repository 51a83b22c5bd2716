/*
 * Centres the largest rectangle of the reference shape in the output and maps window points into
 * it. A window point becomes a fraction of the window, then an output pixel, then a fraction of
 * the viewport, and last a reference pixel with y turned upwards. Going through fractions lets
 * window points and real pixels differ in scale.
 */
#include "engine/render/ViewportMapping.h"

#include <algorithm>
#include <cmath>

namespace engine {

ViewportMapping ViewportMapping::Fit(int windowWidth, int windowHeight, int outputWidth,
                                     int outputHeight) {
  ViewportMapping m;
  // Sizes of at least 1 keep the later divisions from dividing by zero.
  m.windowWidth = std::max(1, windowWidth);
  m.windowHeight = std::max(1, windowHeight);
  m.outputWidth = std::max(1, outputWidth);
  m.outputHeight = std::max(1, outputHeight);
  const double aspect = kReferenceWidth / kReferenceHeight;
  // An output of 1920 x 1080 is wider than the shape: the height stays 1080, the width is 607.5
  // rounded to 608, and viewportX becomes (1920 - 608) / 2 = 656.
  if (m.outputWidth >= m.outputHeight * aspect) {
    m.viewportHeight = m.outputHeight;
    m.viewportWidth = std::max(1, static_cast<int>(std::lround(m.outputHeight * aspect)));
  } else {
    m.viewportWidth = m.outputWidth;
    m.viewportHeight = std::max(1, static_cast<int>(std::lround(m.outputWidth / aspect)));
  }
  m.viewportX = (m.outputWidth - m.viewportWidth) / 2;
  m.viewportY = (m.outputHeight - m.viewportHeight) / 2;
  return m;
}

Vector2 ViewportMapping::WindowToReference(float x, float y) const {
  return NormalizedToReference(x / static_cast<float>(windowWidth),
                               y / static_cast<float>(windowHeight));
}

Vector2 ViewportMapping::NormalizedToReference(float nx, float ny) const {
  const float px = nx * static_cast<float>(outputWidth);
  const float py = ny * static_cast<float>(outputHeight);
  // With that 1920 x 1080 output, nx = 0.5 is pixel 960, and (960 - 656) / 608 = 0.5 gives
  // reference x 540.
  const float u = (px - static_cast<float>(viewportX)) / static_cast<float>(viewportWidth);
  const float v = (py - static_cast<float>(viewportY)) / static_cast<float>(viewportHeight);
  return {math::Clamp01(u) * kReferenceWidth, (1.0f - math::Clamp01(v)) * kReferenceHeight};
}

}  // namespace engine
