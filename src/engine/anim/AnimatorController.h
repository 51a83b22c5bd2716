// The states, parameters and transitions an Animator plays.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultValue = false;  ///< bools only
};

/// A bool equal to `value`, or a trigger that has been set (value ignored).
struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

/// One state: a clip played at a speed (a state without a clip holds the pose).
struct AnimatorState {
  std::string name;
  AnimationClipPtr clip;
  float speed = 1;
};

/// A change of state, taken when every condition holds and, with an exit time, once the source
/// state has played that far (normalized: 1 is the end of one pass of its clip). An empty
/// `from` is any state (checked before the current state's own transitions); such a
/// transition never re-enters the state it leads to. Triggers it uses are consumed.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  float exitTime = -1;  ///< negative: no exit time
};

/// Built once (usually in content) and shared between animators.
class AnimatorController {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  /// Entered when the animator starts; the first state added when empty.
  std::string defaultState;

  /// Builders; each returns the controller so calls chain.
  AnimatorController& AddBool(std::string name, bool defaultValue = false);
  AnimatorController& AddTrigger(std::string name);
  AnimatorController& AddState(std::string name, AnimationClipPtr clip, float speed = 1);
  AnimatorController& AddTransition(std::string from, std::string to,
                                    std::vector<AnimatorCondition> conditions, float exitTime = -1);
  /// From any state.
  AnimatorController& AddAnyStateTransition(std::string to,
                                            std::vector<AnimatorCondition> conditions);

  const AnimatorState* FindState(std::string_view name) const;
  const AnimatorParameter* FindParameter(std::string_view name) const;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
