/*
 * Builds keyframed clips and reads the value of a track at a given time. The typed Add... calls
 * pack their values into arrays of four floats and hand them to the private Add, which sorts the
 * keys, stretches the clip's length and stores the track. On playback Sample finds the two keys
 * around the time and blends them through Evaluate. Sampling changes nothing in the track: the
 * remembered place is the caller's, so several players can share one clip.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The input is clamped first, so each curve gives 0 at or before the start and 1 at or after the
// end.
float Evaluate(Ease ease, float t) {
  t = math::Clamp01(t);
  switch (ease) {
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutCubic:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      const float u = t - 1;
      // Halfway, u is -0.5 and the result is 1 - 0.338 + 0.425, about 1.09: already past the
      // target, to which it then falls back.
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::Step:
      return t < 1 ? 0.0f : 1.0f;
    default:
      return t;
  }
}

std::array<float, 4> AnimationTrack::Sample(float t) const {
  std::size_t key = 0;
  return Sample(t, key);
}

// The keys must be sorted by time, as Add leaves them. `key` is only a hint: it is checked before
// use, so a stale or out-of-range value costs a search and nothing more.
std::array<float, 4> AnimationTrack::Sample(float t, std::size_t& key) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The first key after t: the one found last time, the one after it, or a search.
  auto after = [&](std::size_t i) {
    return i > 0 && i < keys.size() && keys[i - 1].time <= t && t < keys[i].time;
  };
  // Both ends were dealt with above, so t lies strictly between the first and last key and the
  // search lands on an index from 1 to size - 1; keys[key - 1] therefore exists.
  if (!after(key)) {
    if (after(key + 1)) {
      ++key;
    } else {
      key = static_cast<std::size_t>(
          std::upper_bound(keys.begin(), keys.end(), t,
                           [](float time, const AnimationKey& k) { return time < k.time; }) -
          keys.begin());
    }
  }
  const AnimationKey& b = keys[key];
  const AnimationKey& a = keys[key - 1];
  const float span = b.time - a.time;
  const bool steps = property == AnimatedProperty::Active || a.ease == Ease::Step;
  if (steps || span <= 0) return a.value;
  // Linear keys of 10 at 0 s and 20 at 2 s, sampled at 0.5 s, give k = 0.25 and a value of 12.5.
  const float k = Evaluate(a.ease, (t - a.time) / span);
  std::array<float, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * k;
  return out;
}

AnimationClip& AnimationClip::Add(std::string path, AnimatedProperty property,
                                  PooledVector<AnimationKey> keys) {
  // The sort is stable, so keys with equal times keep the order they were given in; two of them
  // make a jump, the later one starting the next segment.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const AnimationKey& x, const AnimationKey& y) { return x.time < y.time; });
  // The length only grows here, and is read before the keys are moved away.
  if (!keys.empty()) length = std::max(length, keys.back().time);
  tracks.push_back({std::move(path), property, std::move(keys)});
  return *this;
}

AnimationClip& AnimationClip::AddPosition(std::string path, const Keys2& keys, Ease ease) {
  PooledVector<AnimationKey> k;
  k.reserve(keys.size());
  for (const auto& [t, v] : keys) k.push_back({t, {v.x, v.y, 0, 0}, ease});
  return Add(std::move(path), AnimatedProperty::Position, std::move(k));
}

AnimationClip& AnimationClip::AddScale(std::string path, const Keys2& keys, Ease ease) {
  PooledVector<AnimationKey> k;
  k.reserve(keys.size());
  for (const auto& [t, v] : keys) k.push_back({t, {v.x, v.y, 0, 0}, ease});
  return Add(std::move(path), AnimatedProperty::Scale, std::move(k));
}

AnimationClip& AnimationClip::AddRotation(std::string path, const Keys1& keys, Ease ease) {
  PooledVector<AnimationKey> k;
  k.reserve(keys.size());
  for (const auto& [t, v] : keys) k.push_back({t, {v, 0, 0, 0}, ease});
  return Add(std::move(path), AnimatedProperty::Rotation, std::move(k));
}

AnimationClip& AnimationClip::AddColor(std::string path, const KeysC& keys, Ease ease) {
  PooledVector<AnimationKey> k;
  k.reserve(keys.size());
  for (const auto& [t, c] : keys) k.push_back({t, {c.r, c.g, c.b, c.a}, ease});
  return Add(std::move(path), AnimatedProperty::Color, std::move(k));
}

AnimationClip& AnimationClip::AddAlpha(std::string path, const Keys1& keys, Ease ease) {
  PooledVector<AnimationKey> k;
  k.reserve(keys.size());
  for (const auto& [t, v] : keys) k.push_back({t, {v, 0, 0, 0}, ease});
  return Add(std::move(path), AnimatedProperty::Alpha, std::move(k));
}

AnimationClip& AnimationClip::AddActive(std::string path,
                                        const std::vector<std::pair<float, bool>>& keys) {
  PooledVector<AnimationKey> k;
  k.reserve(keys.size());
  // The flag becomes 1 or 0 in the first slot, which the animator compares with 0.5.
  for (const auto& [t, on] : keys) k.push_back({t, {on ? 1.0f : 0.0f, 0, 0, 0}, Ease::Step});
  return Add(std::move(path), AnimatedProperty::Active, std::move(k));
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName) {
  events.push_back({time, std::move(functionName)});
  // Events at the same time stay in the order they were added, which is the order they fire in.
  std::stable_sort(
      events.begin(), events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  length = std::max(length, time);
  return *this;
}

}  // namespace engine
