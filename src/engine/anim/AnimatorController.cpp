/*
 * Builds an animator controller by appending to its lists, and finds states and parameters by
 * scanning those lists in order. Nothing is validated while building, so a transition may name a
 * state that is added later. Duplicate names are kept too, and a lookup returns the first match.
 */
#include "engine/anim/AnimatorController.h"

#include <utility>

namespace engine {

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
  parameters.push_back({std::move(name), AnimatorParameterType::Bool, defaultValue});
  return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
  parameters.push_back({std::move(name), AnimatorParameterType::Trigger, false});
  return *this;
}

AnimatorController& AnimatorController::AddState(std::string name, AnimationClipPtr clip,
                                                 float speed) {
  // Has to run before name is moved from below. Adding "Idle" and then "Run" to an empty
  // controller leaves "Idle" as the default.
  if (defaultState.empty()) defaultState = name;
  states.push_back({std::move(name), std::move(clip), speed});
  return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions,
                                                      float exitTime) {
  transitions.push_back({std::move(from), std::move(to), std::move(conditions), exitTime});
  return *this;
}

AnimatorController& AnimatorController::AddAnyStateTransition(
    std::string to, std::vector<AnimatorCondition> conditions) {
  // The empty source name marks any state, and exitTime keeps its default of -1, meaning none.
  return AddTransition({}, std::move(to), std::move(conditions));
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  for (const auto& s : states) {
    // The pointer refers into the vector, so adding another state may invalidate it.
    if (s.name == name) return &s;
  }
  return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
  for (const auto& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

}  // namespace engine
