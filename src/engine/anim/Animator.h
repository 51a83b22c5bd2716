// Plays an AnimatorController on an object: bool and trigger parameters choose the state,
// states play tweened clips, and clip events call behaviour methods by name.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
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
  // By the bound controller's parameter order; a name's value is its first parameter's.
  std::vector<char> values_;
  // Each transition's conditions with their parameters found once, at Bind: transitions are
  // tried every frame.
  struct Condition {
    int parameter;  // -1: no such parameter, never holds
    bool trigger;
    bool value;
  };
  std::vector<Condition> conditions_;
  std::vector<std::pair<std::size_t, std::size_t>> conditionsOf_;  // per transition: [from, to)
  // The transitions the current state may take, in the order they are tried.
  std::vector<std::size_t> candidates_;
  bool candidateWaitsForTime_ = false;
  // Since transitions were last tried: a parameter changed or the state was entered.
  bool parametersChanged_ = true;
  const AnimatorState* state_ = nullptr;
  std::string stateName_;
  float time_ = 0;
  bool fresh_ = true;  // events at the entry time still fire
  bool restart_ = true;
  // A clip that does not loop holds its last pose once played through: no need to write it again.
  bool posed_ = false;
  unsigned entries_ = 0;
  // What each track writes to, found once: tracks are applied every frame. An object's
  // components go only with it, so those found live as long as the object does.
  struct TrackTarget {
    TrackTarget() = default;
    TrackTarget(GameObject* o, AnimatedProperty p) : object(o), property(p) {}
    Weak<GameObject> object;
    ui::RectTransform* rect = nullptr;
    ui::Graphic* graphic = nullptr;
    SpriteRenderer* sprite = nullptr;
    AnimatedProperty property = AnimatedProperty::Position;  // what it finds parts for
    std::size_t searched = static_cast<std::size_t>(-1);     // components when last looked through
    std::size_t key = 0;  // where the last sample was found among the track's keys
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
  static void FindParts(GameObject& o, TrackTarget& target);
  static void SetColor(const TrackTarget& target, const std::array<float, 4>& v, bool alphaOnly);
  bool TryTransition();
  bool Holds(std::size_t transition) const;
  /// The parameter's index in the bound controller, or -1.
  int IndexOf(std::string_view name) const;
  char* Parameter(std::string_view name, AnimatorParameterType type);
  void Set(std::string_view name, AnimatorParameterType type, bool value);
  void Warn(std::string_view key, const std::string& message) const;
};

}  // namespace engine
