// Plays an AnimatorController on an object: bool and trigger parameters choose the state,
// states play tweened clips, and clip events call behaviour methods by name.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentCache.h"
#include "engine/core/Object.h"

namespace engine {

class SpriteRenderer;
namespace ui {
class Graphic;
class RectTransform;
}  // namespace ui

/// Normal follows the game's time scale; UnscaledTime keeps playing while it is 0 (menus and
/// the game-over screen shown over a stopped world).
enum class AnimatorUpdateMode { Normal, UnscaledTime };

/// Once a frame, after every other behaviour's Update (so parameters set in Update or by input
/// count in the same frame): advances the current state's clip, calls the events it passed in
/// time order, applies the tracks to the object and its children, then takes at most one
/// transition (any-state ones first), entering the new state at its start. Tracks write only
/// what they animate; a state without a track for something leaves it as it was. Parameters
/// keep their values while the object is inactive; when it becomes active again the animator
/// starts over from the default state. Unknown parameter names are logged once each. Main
/// thread only.
class Animator : public Behaviour {
 public:
  /// After ordinary behaviours.
  static constexpr int kExecutionOrder = 10000;

  AnimatorControllerPtr controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  /// Multiplies every state's speed.
  float speed = 1;

  /// A bool parameter; it keeps its value until set again. Any time, from any behaviour.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  /// Sets a trigger; it stays set until a transition uses it or ResetTrigger clears it.
  void SetTrigger(std::string_view name);
  /// Clears a trigger that no transition has used yet.
  void ResetTrigger(std::string_view name);
  /// Jumps to a state at this fraction of its clip, from the next update.
  void Play(std::string_view stateName, float normalizedTime = 0);

  /// The state playing (empty before the first update).
  const std::string& currentStateName() const { return stateName_; }
  /// Seconds played in the current state (grows past the end of its clip).
  float stateTime() const { return time_; }

  /// Lets clip events named functionName call method while receiver lives (usually a
  /// behaviour on this object registering one of its own methods in Awake).
  void AddEventReceiver(std::string functionName, Behaviour& receiver,
                        std::function<void()> method);

  int ExecutionOrder() const override { return kExecutionOrder; }
  void OnEnable() override;
  void Update() override;

 private:
  struct Receiver {
    std::string functionName;
    Weak<Behaviour> owner;
    std::function<void()> method;
  };
  AnimatorControllerPtr bound_;
  std::map<std::string, bool, std::less<>> values_;
  const AnimatorState* state_ = nullptr;
  std::string stateName_;
  float time_ = 0;
  bool fresh_ = true;  // events at the entry time still fire
  bool restart_ = true;
  unsigned entries_ = 0;
  PooledVector<Weak<GameObject>> targets_;
  // What each track writes to on its target, found once: tracks are applied every frame.
  struct TrackTarget {
    ComponentCache<ui::RectTransform> rect;
    ComponentCache<ui::Graphic> graphic;
    ComponentCache<SpriteRenderer> sprite;
  };
  PooledVector<TrackTarget> trackTargets_;
  std::vector<Receiver> receivers_;
  mutable std::set<std::string, std::less<>> warned_;

  bool Bind();
  void Enter(const AnimatorState& state, float time);
  void Step(float dt);
  bool FireEvents(float from, float to, bool inclusive);
  void CallEvent(const std::string& functionName);
  void Apply(float time);
  bool TryTransition();
  bool Holds(const AnimatorTransition& t) const;
  bool* Parameter(std::string_view name, AnimatorParameterType type);
  void Warn(std::string_view key, const std::string& message) const;
};

}  // namespace engine
