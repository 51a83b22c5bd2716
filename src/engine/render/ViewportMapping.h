// Where the 9:16 game viewport sits in a window, and how window points map to reference pixels.
#pragma once

#include "engine/core/Math.h"

namespace engine {

/// The viewport measured in reference pixels, whatever the window's real size.
inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;

/// A window (in points, as mouse events report them), its drawable size in real pixels, and the
/// largest 9:16 rectangle centred in it, in real pixels from the top-left. Pure math; any thread.
struct ViewportMapping {
  int windowWidth = 1080, windowHeight = 1920;  ///< window size in points
  int outputWidth = 1080, outputHeight = 1920;  ///< drawable size in real pixels
  int viewportX = 0, viewportY = 0;             ///< viewport corner in real pixels (top-left)
  int viewportWidth = 1080, viewportHeight = 1920;

  /// Fits a 9:16 viewport into the drawable area with bars on the long sides.
  static ViewportMapping Fit(int windowWidth, int windowHeight, int outputWidth, int outputHeight);

  /// A window point (points, y down) as reference pixels of the viewport (y up), clamped to the
  /// viewport so presses on the bars count at its edge.
  Vector2 WindowToReference(float x, float y) const;
  /// A point given as a fraction of the window (touch events: 0..1, y down) as reference pixels.
  Vector2 NormalizedToReference(float nx, float ny) const;
  /// Real pixels per reference pixel (1 for a 1080 x 1920 viewport).
  float PixelsPerReference() const { return viewportHeight / kReferenceHeight; }
};

}  // namespace engine
