/*
 * Plays a controller's states on an object and its children. Each Update binds the controller if
 * it has changed, enters the default state when a restart is due, and steps the time: events
 * first, then the pose, then at most one transition. Bind flattens the controller's parameters and
 * conditions into arrays addressed by index, which the setters, Holds and TryTransition share.
 * Event methods may call back into the animator, so every Enter raises a counter that tells the
 * running step its state has been replaced.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Follows the path one name at a time, "Panel/Title" through Panel to Title. An empty path gives
// the root itself, and a name that is not found gives null.
GameObject* Resolve(GameObject& root, std::string_view path) {
  Transform* t = &root.transform();
  while (t && !path.empty()) {
    const std::size_t slash = path.find('/');
    t = t->Find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

// Cheap to call when nothing has changed, so the setters, Play and Update all start here. Without
// a controller it also forgets the bound one, so that assigning the same controller again binds it
// afresh.
bool Animator::Bind() {
  if (!controller) {
    state_ = nullptr;
    stateName_.clear();
    bound_.reset();
    return false;
  }
  if (bound_ == controller) return true;
  // Set before the conditions are read, because IndexOf looks names up in bound_.
  bound_ = controller;
  values_.clear();
  for (const auto& p : controller->parameters) values_.push_back(p.defaultValue);
  conditions_.clear();
  conditionsOf_.clear();
  for (const auto& t : controller->transitions) {
    // Each transition owns a half-open range of conditions_: two transitions with 2 and 1
    // conditions get [0, 2) and [2, 3).
    const std::size_t first = conditions_.size();
    for (const auto& c : t.conditions) {
      const int index = IndexOf(c.parameter);
      if (index < 0) {
        // A misspelt name in a transition would otherwise just never fire.
        Warn(c.parameter, "animator on '" + gameObject().name + "': a transition to '" + t.to +
                              "' uses the unknown parameter '" + c.parameter + "'");
      }
      const bool trigger =
          index >= 0 && controller->parameters[static_cast<std::size_t>(index)].type ==
                            AnimatorParameterType::Trigger;
      // An unknown parameter is kept with index -1, which makes Holds refuse the whole transition.
      conditions_.push_back({index, trigger, c.value});
    }
    conditionsOf_.emplace_back(first, conditions_.size());
  }
  parametersChanged_ = true;
  // The old state belongs to the controller bound before, so it is dropped and the next Update
  // enters the new default state.
  state_ = nullptr;
  stateName_.clear();
  restart_ = true;
  return true;
}

// Logs once per key, so a mistake met in every frame does not flood the log. Events and paths
// carry a prefix that keeps their keys apart from plain names.
void Animator::Warn(std::string_view key, const std::string& message) const {
  if (warned_.insert(std::string(key)).second) Log::Warning("ANIM", message);
}

int Animator::IndexOf(std::string_view name) const {
  if (!bound_) return -1;
  const AnimatorParameter* p = bound_->FindParameter(name);
  return p ? static_cast<int>(p - bound_->parameters.data()) : -1;
}

// Gives the slot of a parameter in values_, or null after a warning when there is no controller,
// no such name or another type. Because it binds first, parameters can be set before the first
// Update, which then finds the controller bound and keeps the values. The pointer holds only until
// the next bind.
char* Animator::Parameter(std::string_view name, AnimatorParameterType type) {
  if (!Bind()) {
    Warn(name, "animator on '" + gameObject().name + "' has no controller; '" + std::string(name) +
                   "' ignored");
    return nullptr;
  }
  const AnimatorParameter* p = controller->FindParameter(name);
  if (!p || p->type != type) {
    const char* kind = type == AnimatorParameterType::Bool ? "bool" : "trigger";
    Warn(name, "animator on '" + gameObject().name + "' has no " + kind + " parameter '" +
                   std::string(name) + "'");
    return nullptr;
  }
  return &values_[static_cast<std::size_t>(p - controller->parameters.data())];
}

void Animator::Set(std::string_view name, AnimatorParameterType type, bool value) {
  char* v = Parameter(name, type);
  // Setting a value again changes nothing, so a bool written in every frame does not make
  // TryTransition search each time.
  if (!v || (*v != 0) == value) return;
  *v = value;
  parametersChanged_ = true;
}

void Animator::SetBool(std::string_view name, bool value) {
  Set(name, AnimatorParameterType::Bool, value);
}

bool Animator::GetBool(std::string_view name) const {
  const int index = IndexOf(name);
  return index >= 0 && values_[static_cast<std::size_t>(index)];
}

// The trigger stays set until a transition that uses it is taken or ResetTrigger clears it;
// setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
  Set(name, AnimatorParameterType::Trigger, true);
}

void Animator::ResetTrigger(std::string_view name) {
  Set(name, AnimatorParameterType::Trigger, false);
}

// Starts a state at a fraction of its clip: 0.5 of a 2 s clip starts at 1 s, and a state without a
// clip starts at 0. The pose is first written by the next step. An unknown state leaves the
// current one playing.
void Animator::Play(std::string_view stateName, float normalizedTime) {
  if (!Bind()) return;
  const AnimatorState* s = controller->FindState(stateName);
  if (!s) {
    Warn(stateName,
         "animator on '" + gameObject().name + "' has no state '" + std::string(stateName) + "'");
    return;
  }
  const float length = s->clip ? s->clip->length : 0;
  Enter(*s, normalizedTime * length);
  // Otherwise the next Update would replace this state with the default one.
  restart_ = false;
}

void Animator::AddEventReceiver(std::string functionName, Behaviour& receiver,
                                std::function<void()> method) {
  receivers_.push_back({std::move(functionName), &receiver, std::move(method)});
}

void Animator::OnEnable() {
  // An object enabled again starts over from its default state, but its parameters keep their
  // values, as the controller is not bound anew.
  restart_ = true;
  // Room for the first state's tracks while the object is made, not in its first frame of play.
  if (!controller) return;
  if (const AnimatorState* first = controller->FindState(controller->defaultState);
      first && first->clip) {
    trackTargets_.reserve(first->clip->tracks.size());
  }
}

void Animator::Enter(const AnimatorState& state, float time) {
  state_ = &state;
  stateName_ = state.name;
  time_ = time;
  fresh_ = true;
  posed_ = false;
  // Counting entries, rather than comparing states, also reveals a state that was entered again
  // from itself.
  ++entries_;
  // The transitions it may take, any-state ones first, as TryTransition tries them.
  candidates_.clear();
  candidateWaitsForTime_ = false;
  const auto& transitions = bound_->transitions;
  // The first pass collects any-state transitions, the second those leaving this state. Within a
  // pass the controller's order stands, and the first that holds wins.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < transitions.size(); ++i) {
      const AnimatorTransition& t = transitions[i];
      const bool any = t.from.empty();
      if (pass == 0 ? !any : t.from != stateName_) continue;
      // An any-state transition does not lead back into its own state, or a bool held true would
      // restart it in every step.
      if (any && t.to == stateName_) continue;
      candidates_.push_back(i);
      candidateWaitsForTime_ = candidateWaitsForTime_ || t.exitTime >= 0;
    }
  }
  // Forces one try of the new candidates even if no parameter changes after this.
  parametersChanged_ = true;
  if (!state.clip) {
    trackTargets_.clear();
    return;
  }
  // A clip entered again mostly finds the objects it found before, and their parts with them.
  const auto& tracks = state.clip->tracks;
  if (trackTargets_.size() != tracks.size()) {
    trackTargets_.clear();
    trackTargets_.resize(tracks.size());
  }
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    TrackTarget& target = trackTargets_[i];
    GameObject* o = Resolve(gameObject(), tracks[i].path);
    // When object and property match, the target keeps the parts already found; otherwise it
    // starts empty and FindParts fills it.
    if (target.object.Get() != o || target.property != tracks[i].property)
      target = TrackTarget(o, tracks[i].property);
    target.key = 0;
  }
}

void Animator::Update() {
  if (!Bind()) return;
  if (restart_) {
    // Cleared before the lookup, so a missing default state is not searched for in every frame.
    restart_ = false;
    const AnimatorState* first = controller->FindState(controller->defaultState);
    if (!first) {
      Warn("default state", "animator on '" + gameObject().name + "': no default state");
      return;
    }
    Enter(*first, 0);
  }
  if (!state_) return;
  const float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                  : Time::deltaTime();
  Step(dt * speed);
}

// Moves the state on by dt seconds, already scaled by the animator's speed; the state's own speed
// comes on top.
void Animator::Step(float dt) {
  const unsigned entry = entries_;
  const float from = time_;
  // Taken and cleared before any event is called, since an event may call Play, which sets fresh_
  // again for the state it enters.
  const bool inclusive = fresh_;
  fresh_ = false;
  time_ += dt * state_->speed;
  // If an event entered another state, this step ends here and the new state begins with the next
  // one.
  if (!FireEvents(from, time_, inclusive) || entry != entries_ || !isActiveAndEnabled()) return;
  // A finished clip that does not loop has written its last pose already, so other code may change
  // those values without being overwritten.
  if (!posed_) Apply(time_);
  if (TryTransition()) {
    // The new state starts here: its events at 0 and its first pose, this frame.
    fresh_ = false;
    // Read after the transition has entered its state, so it differs only if an event at time 0
    // enters yet another.
    const unsigned entered = entries_;
    if (FireEvents(0, 0, true) && entered == entries_ && isActiveAndEnabled()) Apply(0);
  }
}

// Calls the events of the current clip that lie in (from, to] ([from, to] when inclusive),
// pass by pass for a looping clip. False when an event changed the state or stopped us.
bool Animator::FireEvents(float from, float to, bool inclusive) {
  const AnimationClip* clip = state_ && state_->clip ? state_->clip.get() : nullptr;
  if (!clip || clip->events.empty()) return true;
  const unsigned entry = entries_;
  const bool loops = clip->loop && clip->length > 0;
  const float length = clip->length;
  // Times here count on through the loops. With a 2 s loop, an event at 0.5 s and a step from 1.5
  // to 4.5, passes 0 to 2 put the event at 0.5, 2.5 and 4.5, and the last two fire.
  const int firstPass = loops ? static_cast<int>(std::floor(std::max(0.0f, from) / length)) : 0;
  const int lastPass = loops ? static_cast<int>(std::floor(to / length)) : 0;
  for (int pass = firstPass; pass <= lastPass; ++pass) {
    for (const AnimationEvent& e : clip->events) {
      const float at = e.time + static_cast<float>(pass) * (loops ? length : 0);
      // Leaving out the start keeps an event that falls exactly on a step's end from firing again
      // in the next step. A state just entered includes it, or events at its starting time would
      // be lost.
      const bool after = inclusive ? at >= from : at > from;
      if (!after || at > to) continue;
      CallEvent(e.functionName);
      // Leaves at once, as the clip being walked may no longer be the one playing.
      if (entry != entries_ || !isActiveAndEnabled()) return false;
    }
  }
  return true;
}

// All receivers of the name are called, even when an earlier one changes the state; FireEvents
// looks at that only afterwards.
void Animator::CallEvent(const std::string& functionName) {
  bool called = false;
  // Only the receivers there were: one a method registers waits for the next event. Each call
  // goes through a copy of its method, as the list may move under it.
  const std::size_t count = receivers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (receivers_[i].functionName != functionName || !receivers_[i].owner) continue;
    called = true;
    const std::function<void()> method = receivers_[i].method;
    method();
  }
  if (!called) {
    Warn("event " + functionName,
         "animation event '" + functionName + "' on '" + gameObject().name + "' has no receiver");
  }
}

void Animator::Apply(float time) {
  const AnimationClip* clip = state_ && state_->clip ? state_->clip.get() : nullptr;
  if (!clip) return;
  float t = time;
  // At 5 s a 2 s loop is sampled at 1 s; at exactly 2 s it is back at 0. Other clips pass their
  // end unwrapped and Sample holds the last value.
  if (clip->loop && clip->length > 0) t = std::fmod(time, clip->length);
  bool complete = true;
  for (std::size_t i = 0; i < clip->tracks.size() && i < trackTargets_.size(); ++i) {
    const AnimationTrack& track = clip->tracks[i];
    TrackTarget& target = trackTargets_[i];
    GameObject* o = target.object.Get();
    // A missing object is looked up again on each pose, so a child created later is picked up.
    if (!o) {
      target = TrackTarget(Resolve(gameObject(), track.path), track.property);
      o = target.object.Get();
    }
    if (!o) {
      Warn("path " + track.path, "animator on '" + gameObject().name + "': clip '" + clip->name +
                                     "' animates '" + track.path + "', which is not there");
      complete = false;
      continue;
    }
    // Sample would give zeros for a track without keys, and a scale of 0 would hide the object.
    if (track.keys.empty()) continue;
    FindParts(*o, target);
    const std::array<float, 4> v = track.Sample(t, target.key);
    // A value the target holds already is not written again: a write would still count as a
    // move for whatever follows the target's changes.
    Transform& tr = o->transform();
    switch (track.property) {
      case AnimatedProperty::Position:
        if (target.rect) {
          target.rect->anchoredPosition = {v[0], v[1]};
        } else {
          const Vector3 p = tr.localPosition();
          // Tracks hold x and y only, so z stays as it is.
          if (p.x != v[0] || p.y != v[1]) tr.SetLocalPosition({v[0], v[1], p.z});
        }
        break;
      case AnimatedProperty::Scale: {
        const Vector3 s = tr.localScale();
        if (s.x != v[0] || s.y != v[1]) tr.SetLocalScale({v[0], v[1], s.z});
        break;
      }
      case AnimatedProperty::Rotation:
        if (tr.localRotation() != v[0]) tr.SetLocalRotation(v[0]);
        break;
      case AnimatedProperty::Color:
        SetColor(target, v, false);
        break;
      case AnimatedProperty::Alpha:
        SetColor(target, v, true);
        break;
      case AnimatedProperty::Active:
        if (o->activeSelf() != (v[0] >= 0.5f)) o->SetActive(v[0] >= 0.5f);
        break;
    }
  }
  // Only a full pose at or past the end counts as final; with an object missing, later steps keep
  // trying.
  posed_ = complete && !clip->loop && time >= clip->length;
}

// The graphic comes before the sprite renderer, and an object with neither is passed over. Alpha
// tracks carry their value in the first slot, colour tracks use all four.
void Animator::SetColor(const TrackTarget& target, const std::array<float, 4>& v, bool alphaOnly) {
  auto mix = [&](Color c) {
    if (alphaOnly) {
      c.a = v[0];
      return c;
    }
    return Color{v[0], v[1], v[2], v[3]};
  };
  if (target.graphic) {
    target.graphic->color = mix(target.graphic->color);
  } else if (target.sprite) {
    target.sprite->color = mix(target.sprite->color);
  }
}

// Looks through the object's components again only once it has more of them.
void Animator::FindParts(GameObject& o, TrackTarget& target) {
  const std::size_t count = o.components().size();
  if (count == target.searched) return;
  target.searched = count;
  switch (target.property) {
    case AnimatedProperty::Position:
      if (!target.rect) target.rect = o.GetComponent<ui::RectTransform>();
      break;
    case AnimatedProperty::Color:
    case AnimatedProperty::Alpha:
      // The graphic is still looked for when only a sprite is known, so one added later takes
      // over.
      if (!target.graphic) target.graphic = o.GetComponent<ui::Graphic>();
      if (!target.graphic && !target.sprite) target.sprite = o.GetComponent<SpriteRenderer>();
      break;
    default:
      break;
  }
}

// All conditions must hold; a transition with none always does and depends on its exit time alone.
bool Animator::Holds(std::size_t transition) const {
  const auto [first, last] = conditionsOf_[transition];
  for (std::size_t i = first; i < last; ++i) {
    const Condition& c = conditions_[i];
    if (c.parameter < 0) return false;
    const bool v = values_[static_cast<std::size_t>(c.parameter)] != 0;
    // A trigger needs only to be set, whatever value the condition names, while a bool must equal
    // that value.
    if (c.trigger ? !v : v != c.value) return false;
  }
  return true;
}

bool Animator::TryTransition() {
  // Nothing that decides a transition has changed since the last try failed.
  if (!parametersChanged_ && !candidateWaitsForTime_) return false;
  parametersChanged_ = false;
  const AnimationClip* clip = state_->clip.get();
  const float length = clip ? clip->length : 0;
  // Not wrapped for loops: 5 s into a 2 s clip is 2.5, so an exit time of 2 waits for two full
  // passes. Without a length it is 1, and exit times up to 1 pass at once.
  const float normalized = length > 0 ? time_ / length : 1;
  const AnimatorTransition* taken = nullptr;
  std::size_t takenIndex = 0;
  for (const std::size_t i : candidates_) {
    const AnimatorTransition& t = bound_->transitions[i];
    if (t.exitTime >= 0 && normalized < t.exitTime) continue;
    if (!Holds(i)) continue;
    taken = &t;
    takenIndex = i;
    break;
  }
  if (!taken) return false;
  const AnimatorState* next = bound_->FindState(taken->to);
  // Returns before the triggers are spent, so they stay set.
  if (!next) {
    Warn(taken->to, "animator on '" + gameObject().name + "' has no state '" + taken->to + "'");
    return false;
  }
  const auto [first, last] = conditionsOf_[takenIndex];
  // Uses up only the triggers of the transition taken. Holds has already refused any index of -1,
  // so each one here is valid.
  for (std::size_t i = first; i < last; ++i) {
    if (conditions_[i].trigger) values_[static_cast<std::size_t>(conditions_[i].parameter)] = 0;
  }
  Enter(*next, 0);
  return true;
}

}  // namespace engine
