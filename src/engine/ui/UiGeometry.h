// Small geometry for the interface: 2D affine maps and where an element sits on screen.
#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace engine::ui {

/// x' = a x + c y + tx, y' = b x + d y + ty. Maps an element's local frame to the screen
/// (reference pixels, y up).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Vector2 Apply(Vector2 p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
  }
  /// this after other: (this * other)(p) = this(other(p)).
  constexpr Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  /// The inverse, or the identity when the map is degenerate (a zero scale).
  Affine2 Inverse() const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  /// No turn or mirror: rectangles stay upright rectangles.
  constexpr bool IsUpright() const { return b == 0 && c == 0 && a > 0 && d > 0; }
  /// The vertical stretch (text is rasterized at this many times its size).
  float ScaleY() const { return std::sqrt(c * c + d * d); }

  static constexpr Affine2 Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Affine2 Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2 Rotate(float degrees) {
    if (degrees == 0) return {};
    const float r = degrees * kDeg2Rad;
    const float co = std::cos(r), si = std::sin(r);
    return {co, si, -si, co, 0, 0};
  }
};

/// An element's rectangle in its parent's frame (before its own scale and turn), and the map
/// from its own frame to the screen. Children lay out inside `rect`.
struct Placement {
  Rect rect;
  Affine2 toScreen;

  /// A point of the element's rectangle given as fractions (0..1 from the lower left).
  constexpr Vector2 Local(float fx, float fy) const {
    return {rect.x + rect.width * fx, rect.y + rect.height * fy};
  }
  Vector2 ScreenPoint(float fx, float fy) const { return toScreen.Apply(Local(fx, fy)); }
  bool Contains(Vector2 screen) const { return rect.Contains(toScreen.Inverse().Apply(screen)); }
  /// The upright bounds on screen of the four corners.
  Rect ScreenBounds() const;
};

inline Rect Placement::ScreenBounds() const {
  const Vector2 p[4] = {ScreenPoint(0, 0), ScreenPoint(1, 0), ScreenPoint(1, 1), ScreenPoint(0, 1)};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vector2& q : p) {
    x0 = std::fmin(x0, q.x);
    x1 = std::fmax(x1, q.x);
    y0 = std::fmin(y0, q.y);
    y1 = std::fmax(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine::ui
