// A curve of keyframes evaluated at a point (fades, light intensity, easing).
#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

/// One key: time, value and the slopes on each side (cubic Hermite between keys).
struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

/// Piecewise cubic curve; clamps to the first and last value outside its keys.
class Curve {
 public:
  Curve() = default;
  Curve(std::initializer_list<Keyframe> keys);
  /// A straight line from (t0, v0) to (t1, v1).
  static Curve Linear(float t0, float v0, float t1, float v1);
  /// Smooth start and end between (t0, v0) and (t1, v1).
  static Curve EaseInOut(float t0, float v0, float t1, float v1);
  void AddKey(Keyframe key);
  float Evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
