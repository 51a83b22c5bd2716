// Components attach behaviour and data to a GameObject; Behaviours receive the lifecycle hooks.
#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Routine;
class Transform;
class Collider2D;
struct Collision2D;

/// Something owned by one GameObject. Created by GameObject::AddComponent, deleted with it.
class Component : public Object {
 public:
  /// The owning object; valid for the component's whole life.
  GameObject& gameObject() const { return *owner_; }
  /// The owning object's transform.
  Transform& transform() const;
  /// The owning object's name.
  const std::string& name() const;
  /// The first component of type T on the same object, or nullptr.
  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

/// Bits telling which hooks a behaviour class overrides, so only those are dispatched.
enum HookBits : unsigned {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookOnGUI = 1u << 3,
};

/// A component with lifecycle hooks, all called on the main thread by the engine's one
/// dispatcher (see Engine for the frame's order): Awake (on creation, once active), OnEnable,
/// Start (before anything else reaches it: its first fixed step, input or Update, whichever
/// comes first), Update, FixedUpdate (each physics step, before the step), LateUpdate,
/// OnDisable, OnDestroy, contact and trigger callbacks (after each physics step; one that
/// comes before Start waits for it) and OnGUI (while rendering).
class Behaviour : public Component {
 public:
  /// Whether the hooks run (while the object is active too).
  bool enabled() const { return enabled_; }
  /// Enables or disables the hooks; OnEnable/OnDisable fire when the effective state changes.
  void SetEnabled(bool value);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Ties among behaviours are broken by this, lower first, then by creation order.
  virtual int ExecutionOrder() const { return 0; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnGUI() {}

  /// Runs the routine at once up to its first wait; it then lives as long as this object.
  void StartCoroutine(Routine routine);
  /// Rises with each behaviour the engine registers: the order of creation, the same in every
  /// process that builds the same things (addresses are not).
  unsigned long long creationOrder() const { return sequence_; }

 protected:
  /// Holds back these per-frame hooks (HookBits; 0 lets them all run again) for a behaviour
  /// with nothing to do until something tells it: cheaper than a hook that returns at once.
  /// Every other hook, and whether it is enabled, stay as they were.
  void PauseHooks(unsigned hooks) { paused_ = hooks; }
  unsigned pausedHooks() const { return paused_; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class EngineContext;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool wasActive_ = false;  // last effective state reported through OnEnable/OnDisable
  bool destroyed_ = false;
  bool queuedForStart_ = false;
  bool hasHeld_ = false;  // contacts wait for its Start
  unsigned hooks_ = 0;
  unsigned paused_ = 0;
  int order_ = 0;  // ExecutionOrder(), kept when registered: passes sort by it
  unsigned long long sequence_ = 0;
};

}  // namespace engine
