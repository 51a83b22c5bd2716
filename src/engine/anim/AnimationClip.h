// Tweened clips: keyframed position, scale, rotation, colour, alpha and active flag of an
// object and its children, with named events along the way.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"

namespace engine {

/// How a segment between two keys runs; the key at its start decides.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack, Step };
/// t in 0..1 through the ease (OutBack overshoots a little past 1 before settling).
float Evaluate(Ease ease, float t);

/// What a track drives on its object.
enum class AnimatedProperty {
  Position,  ///< an interface element's anchoredPosition, else the local position (x, y)
  Scale,     ///< local scale (x, y)
  Rotation,  ///< local z rotation, degrees
  Color,     ///< the colour of the object's interface graphic or sprite renderer
  Alpha,     ///< only the alpha of that colour
  Active,    ///< the object's active flag (on at 0.5 and above); steps, never blends
};

struct AnimationKey {
  float time = 0;
  std::array<float, 4> value{};
  Ease ease = Ease::Linear;
};

/// One property of one object, given by its path below the animator's object ("" for the
/// object itself, "Panel/Title" for a grandchild), as keys sorted by time.
struct AnimationTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
  PooledVector<AnimationKey> keys;
  /// The value at time t (held before the first key and after the last).
  std::array<float, 4> Sample(float t) const;
  /// The same, starting the search where `key` says the last sample was found and keeping
  /// the new place there: playback mostly stays in a segment or moves to the next.
  std::array<float, 4> Sample(float t, std::size_t& key) const;
};

/// A behaviour method an animator calls by name when playback passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
};

/// A clip of tracks and events. Build it with the Add... calls, then share it as an
/// AnimationClipPtr; it is not changed while played.
class AnimationClip {
 public:
  std::string name;
  /// Seconds; the Add calls stretch it to their last key or event.
  float length = 0;
  /// Plays again from the start after its end (events fire on every pass).
  bool loop = false;
  PooledVector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  explicit AnimationClip(std::string clipName = {}, bool looping = false)
      : name(std::move(clipName)), loop(looping) {}

  using Keys2 = std::vector<std::pair<float, Vector2>>;
  using Keys1 = std::vector<std::pair<float, float>>;
  using KeysC = std::vector<std::pair<float, engine::Color>>;
  /// Each adds one track for the object at path, keys as (seconds, value); ease shapes every
  /// segment. Positions are reference pixels for interface elements, world units otherwise.
  AnimationClip& AddPosition(std::string path, const Keys2& keys, Ease ease = Ease::Linear);
  AnimationClip& AddScale(std::string path, const Keys2& keys, Ease ease = Ease::Linear);
  AnimationClip& AddRotation(std::string path, const Keys1& keys, Ease ease = Ease::Linear);
  AnimationClip& AddColor(std::string path, const KeysC& keys, Ease ease = Ease::Linear);
  AnimationClip& AddAlpha(std::string path, const Keys1& keys, Ease ease = Ease::Linear);
  AnimationClip& AddActive(std::string path, const std::vector<std::pair<float, bool>>& keys);
  /// Calls functionName (see Animator::AddEventReceiver) when playback passes time seconds.
  AnimationClip& AddEvent(float time, std::string functionName);

 private:
  AnimationClip& Add(std::string path, AnimatedProperty property, PooledVector<AnimationKey> keys);
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
