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

GameObject* Resolve(GameObject& root, std::string_view path) {
  Transform* t = &root.transform();
  while (t && !path.empty()) {
    const std::size_t slash = path.find('/');
    t = t->Find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t ? &t->gameObject() : nullptr;
}

template <class Target>
void SetColor(GameObject& o, Target& target, const std::array<float, 4>& v, bool alphaOnly) {
  auto mix = [&](Color c) {
    if (alphaOnly) {
      c.a = v[0];
      return c;
    }
    return Color{v[0], v[1], v[2], v[3]};
  };
  if (auto* g = target.graphic.Get(o)) {
    g->color = mix(g->color);
  } else if (auto* s = target.sprite.Get(o)) {
    s->color = mix(s->color);
  }
}

}  // namespace

bool Animator::Bind() {
  if (!controller) {
    state_ = nullptr;
    stateName_.clear();
    bound_.reset();
    return false;
  }
  if (bound_ == controller) return true;
  bound_ = controller;
  values_.clear();
  for (const auto& p : controller->parameters) values_[p.name] = p.defaultValue;
  // A misspelt name in a transition would otherwise just never fire.
  for (const auto& t : controller->transitions) {
    for (const auto& c : t.conditions) {
      if (!controller->FindParameter(c.parameter)) {
        Warn(c.parameter, "animator on '" + gameObject().name + "': a transition to '" + t.to +
                              "' uses the unknown parameter '" + c.parameter + "'");
      }
    }
  }
  state_ = nullptr;
  stateName_.clear();
  restart_ = true;
  return true;
}

void Animator::Warn(std::string_view key, const std::string& message) const {
  if (warned_.insert(std::string(key)).second) Log::Warning("ANIM", message);
}

bool* Animator::Parameter(std::string_view name, AnimatorParameterType type) {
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
  return &values_.find(name)->second;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (bool* v = Parameter(name, AnimatorParameterType::Bool)) *v = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = values_.find(name);
  return it != values_.end() && it->second;
}

void Animator::SetTrigger(std::string_view name) {
  if (bool* v = Parameter(name, AnimatorParameterType::Trigger)) *v = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (bool* v = Parameter(name, AnimatorParameterType::Trigger)) *v = false;
}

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
  restart_ = false;
}

void Animator::AddEventReceiver(std::string functionName, Behaviour& receiver,
                                std::function<void()> method) {
  receivers_.push_back({std::move(functionName), &receiver, std::move(method)});
}

void Animator::OnEnable() {
  restart_ = true;
  // Room for the first state's tracks while the object is made, not in its first frame of play.
  if (!controller) return;
  if (const AnimatorState* first = controller->FindState(controller->defaultState);
      first && first->clip) {
    targets_.reserve(first->clip->tracks.size());
    trackTargets_.reserve(first->clip->tracks.size());
  }
}

void Animator::Enter(const AnimatorState& state, float time) {
  state_ = &state;
  stateName_ = state.name;
  time_ = time;
  fresh_ = true;
  posed_ = false;
  ++entries_;
  targets_.clear();
  trackTargets_.clear();
  if (!state.clip) return;
  targets_.reserve(state.clip->tracks.size());
  for (const auto& track : state.clip->tracks)
    targets_.emplace_back(Resolve(gameObject(), track.path));
  trackTargets_.resize(targets_.size());
}

void Animator::Update() {
  if (!Bind()) return;
  if (restart_) {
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

void Animator::Step(float dt) {
  const unsigned entry = entries_;
  const float from = time_;
  const bool inclusive = fresh_;
  fresh_ = false;
  time_ += dt * state_->speed;
  if (!FireEvents(from, time_, inclusive) || entry != entries_ || !isActiveAndEnabled()) return;
  if (!posed_) Apply(time_);
  if (TryTransition()) {
    // The new state starts here: its events at 0 and its first pose, this frame.
    fresh_ = false;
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
  const int firstPass = loops ? static_cast<int>(std::floor(std::max(0.0f, from) / length)) : 0;
  const int lastPass = loops ? static_cast<int>(std::floor(to / length)) : 0;
  for (int pass = firstPass; pass <= lastPass; ++pass) {
    for (const AnimationEvent& e : clip->events) {
      const float at = e.time + static_cast<float>(pass) * (loops ? length : 0);
      const bool after = inclusive ? at >= from : at > from;
      if (!after || at > to) continue;
      CallEvent(e.functionName);
      if (entry != entries_ || !isActiveAndEnabled()) return false;
    }
  }
  return true;
}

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
  if (clip->loop && clip->length > 0) t = std::fmod(time, clip->length);
  bool complete = true;
  for (std::size_t i = 0; i < clip->tracks.size() && i < targets_.size(); ++i) {
    const AnimationTrack& track = clip->tracks[i];
    TrackTarget& target = trackTargets_[i];
    if (!targets_[i]) {
      targets_[i] = Resolve(gameObject(), track.path);
      target = TrackTarget();
    }
    GameObject* o = targets_[i].Get();
    if (!o) {
      Warn("path " + track.path, "animator on '" + gameObject().name + "': clip '" + clip->name +
                                     "' animates '" + track.path + "', which is not there");
      complete = false;
      continue;
    }
    if (track.keys.empty()) continue;
    const std::array<float, 4> v = track.Sample(t);
    Transform& tr = o->transform();
    switch (track.property) {
      case AnimatedProperty::Position:
        if (auto* rt = target.rect.Get(*o)) {
          rt->anchoredPosition = {v[0], v[1]};
        } else {
          tr.SetLocalPosition({v[0], v[1], tr.localPosition().z});
        }
        break;
      case AnimatedProperty::Scale:
        tr.SetLocalScale({v[0], v[1], tr.localScale().z});
        break;
      case AnimatedProperty::Rotation:
        tr.SetLocalRotation(v[0]);
        break;
      case AnimatedProperty::Color:
        SetColor(*o, target, v, false);
        break;
      case AnimatedProperty::Alpha:
        SetColor(*o, target, v, true);
        break;
      case AnimatedProperty::Active:
        if (o->activeSelf() != (v[0] >= 0.5f)) o->SetActive(v[0] >= 0.5f);
        break;
    }
  }
  posed_ = complete && !clip->loop && time >= clip->length;
}

bool Animator::Holds(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const AnimatorParameter* p = controller->FindParameter(c.parameter);
    auto it = values_.find(c.parameter);
    if (!p || it == values_.end()) return false;
    if (p->type == AnimatorParameterType::Trigger ? !it->second : it->second != c.value)
      return false;
  }
  return true;
}

bool Animator::TryTransition() {
  const AnimationClip* clip = state_->clip.get();
  const float length = clip ? clip->length : 0;
  const float normalized = length > 0 ? time_ / length : 1;
  const AnimatorTransition* taken = nullptr;
  for (int pass = 0; pass < 2 && !taken; ++pass) {
    for (const AnimatorTransition& t : controller->transitions) {
      const bool any = t.from.empty();
      if (pass == 0 ? !any : t.from != stateName_) continue;
      if (any && t.to == stateName_) continue;
      if (t.exitTime >= 0 && normalized < t.exitTime) continue;
      if (!Holds(t)) continue;
      taken = &t;
      break;
    }
  }
  if (!taken) return false;
  const AnimatorState* next = controller->FindState(taken->to);
  if (!next) {
    Warn(taken->to, "animator on '" + gameObject().name + "' has no state '" + taken->to + "'");
    return false;
  }
  for (const AnimatorCondition& c : taken->conditions) {
    const AnimatorParameter* p = controller->FindParameter(c.parameter);
    if (p && p->type == AnimatorParameterType::Trigger) values_[c.parameter] = false;
  }
  Enter(*next, 0);
  return true;
}

}  // namespace engine
