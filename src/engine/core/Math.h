// Small value types shared by the engine and the game: vectors, integer cells, colours, rects.
#pragma once

#include <cmath>
#include <compare>
#include <cstddef>
#include <functional>

namespace engine {

// Everything here is a plain value: any thread, no allocation, no engine needed.

/// Pi, in radians.
constexpr float kPi = 3.14159265358979323846f;
/// Multiply degrees by this to get radians (the engine speaks degrees, Box2D radians).
constexpr float kDeg2Rad = kPi / 180.0f;
/// Multiply radians by this to get degrees.
constexpr float kRad2Deg = 180.0f / kPi;

/// A 2D vector in world units unless stated otherwise (screen points are reference pixels).
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  /// Componentwise sum, difference and negation; scaling by a number.
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  /// Exact comparison of both components.
  constexpr bool operator==(const Vector2&) const = default;
  /// Length, in the vector's units.
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  /// Length squared: cheaper, for comparing lengths.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  /// The same direction with length 1; (0, 0) for a vector shorter than 1e-6.
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-6f ? Vector2{x / m, y / m} : Vector2{};
  }
  /// Dot product.
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  /// Distance between two points, in their units.
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  /// a at t = 0, b at t = 1; t is not clamped.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};
/// Scaling with the number first.
constexpr Vector2 operator*(float s, Vector2 v) {
  return v * s;
}

/// A 3D vector in world units; the world is 2D, z orders nothing and only travels with
/// positions and scale (a camera's z, a screen point's depth).
struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  /// From a 2D vector with z = 0, and back dropping z; both implicit, like the engine API.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine API
  constexpr operator Vector2() const { return {x, y}; }   // NOLINT
  /// Componentwise sum, difference and negation; scaling by a number.
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  /// Exact comparison of all three components.
  constexpr bool operator==(const Vector3&) const = default;
  /// Length including z.
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  /// a at t = 0, b at t = 1; t is not clamped.
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  /// (1, 1, 1): the unit scale.
  static constexpr Vector3 One() { return {1, 1, 1}; }
};

/// An integer cell of a grid (x column, y row); z is kept for tilemap positions and is 0 here.
struct Vector3Int {
  int x = 0, y = 0, z = 0;
  constexpr Vector3Int() = default;
  constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
  /// Ordered by x, then y, then z (for sorted containers).
  constexpr auto operator<=>(const Vector3Int&) const = default;
  /// Cell offset.
  constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
};

/// Hash of a cell for unordered containers (tilemaps key their cells by it).
struct Vector3IntHash {
  std::size_t operator()(const Vector3Int& v) const noexcept {
    return std::hash<long long>()((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned>(v.y) ^
                                  (static_cast<long long>(v.z) << 48));
  }
};

/// A colour with four components from 0 to 1 (straight alpha: r, g and b are not multiplied
/// by a). Values outside 0 to 1 are kept; the renderer clamps when it draws.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  /// Opaque white.
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  /// Exact comparison of all four components.
  constexpr bool operator==(const Color&) const = default;
  /// Componentwise blend: x at t = 0, y at t = 1; t is not clamped.
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  /// Opaque white, opaque black, and transparent black.
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// An axis-aligned rectangle: (x, y) is its lower-left corner, y grows upward; world units or
/// reference pixels, as the function using it says.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  /// True for points inside or on the edge.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  /// Exact comparison.
  constexpr bool operator==(const Rect&) const = default;
};

namespace math {
/// v limited to [lo, hi] (lo must not exceed hi).
constexpr float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
constexpr int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
/// v limited to [0, 1].
constexpr float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
/// a at t = 0, b at t = 1; t is not clamped.
constexpr float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
/// The largest integer not above v (-0.5 gives -1).
inline int FloorToInt(float v) {
  return static_cast<int>(std::floor(v));
}
/// The nearest integer; halves go away from zero (2.5 gives 3, -2.5 gives -3).
inline int RoundToInt(float v) {
  return static_cast<int>(std::lround(v));
}
/// Moves current towards target by at most maxDelta (same units; a per-frame step is a speed
/// times Time::deltaTime) and lands exactly on target.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
/// Scales v by (scale.x, scale.y), then turns it by degrees anticlockwise.
inline Vector2 RotateScale(Vector2 v, float degrees, Vector3 scale) {
  const float r = degrees * kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  const float x = v.x * scale.x, y = v.y * scale.y;
  return {c * x - s * y, s * x + c * y};
}
}  // namespace math

}  // namespace engine
