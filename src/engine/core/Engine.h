// The frame loop and the owner of every object, behaviour, routine, scene and service.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Executor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

class Routine;

/// The one dispatcher of every lifecycle hook. A frame, in order:
///  1. fixed steps, each: pending Starts, FixedUpdate, the systems' FixedStep (physics step,
///     then contact and trigger callbacks through Deliver);
///  2. pending Starts; input (the systems' ProcessInput, which raises finger events);
///  3. pending Starts; Update; routines waiting on a frame, time, predicate or request;
///     LateUpdate;
///  4. rendering (OnGUI inside it); end-of-frame routines; destruction (OnDisable, OnDestroy,
///     then deletion); the systems' EndOfFrame; a pending scene load.
/// Every hook, Start included, follows ExecutionOrder, then creation; the systems' calls follow
/// their SystemPhase. Starts run at every point where a behaviour made since the last one could be
/// called next, so nothing reaches a behaviour before its Start: not FixedUpdate, Update,
/// LateUpdate, OnGUI, finger events of its own TouchInput, nor contacts and triggers (see Deliver).
/// Awake and OnEnable come before Start by definition; OnDisable and OnDestroy pair with them
/// and also run for a behaviour destroyed before its first frame. All calls are main-thread
/// only.
///
/// Engines do not share objects, services or registries, so a test may run two side by side.
/// The static facades the game calls without an object at hand (Time, Physics2D, Input's
/// statics, GameObject::Find, Instantiate without a parent, Camera::main, routine waits) act
/// on Current(): the engine running a frame, else the one made last that still exists.
class Engine {
 public:
  explicit Engine(Clock clock = RealClock());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// For the static facades only (components use gameObject().engine()): the engine running a
  /// frame, else the one made last that still exists. Only valid while one exists.
  static Engine& Current();
  /// The same, or nullptr when no engine exists.
  static Engine* TryCurrent();

  /// Adds a system the caller owns; systems are called by phase, then in the order of adding.
  void AddSystem(System& system);
  void RemoveSystem(System& system);

  /// Engine-owned services (renderer, input, physics, audio, the interface's event system):
  /// at most one per type, destroyed after every object, in reverse order of adding. A
  /// service that is a System is also added to the frame loop, by its phase.
  template <class T>
  T& AddService(std::unique_ptr<T> service);
  /// The service of type T, or nullptr.
  template <class T>
  T* GetService() const;

  /// The engine's list of live components of type T (made on first use).
  template <class T>
  Registry<T>& registry();

  /// Where background work goes (scene preloads): a small worker pool made on first use,
  /// unless SetExecutor gave another.
  Executor& executor();
  /// Replaces the executor, before any background work is posted (tests run jobs in place).
  void SetExecutor(std::unique_ptr<Executor> executor);

  /// Runs one frame.
  void RunFrame();
  /// Runs frames until Quit() or until maxFrames (negative: no limit) have run.
  void Run(int maxFrames = -1);
  /// Ends Run after the current frame.
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  /// The clock state behind Time.
  TimeState& time() { return time_; }
  /// This engine's random generators (Random's statics read them while it is current).
  RandomState& random() { return random_; }
  SceneManager& scenes() { return scenes_; }
  /// Counts end-of-frame routine passes; routines use it to wait for the next one.
  unsigned long long endOfFramePass() const { return endOfFramePass_; }

  /// Creates an empty object in the active scene (or under parent, in the parent's scene).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr, int sceneId = -1);
  /// First active object with this exact name, or nullptr.
  GameObject* Find(std::string_view name) const;
  /// Every object, in creation order (destroyed ones until the end of their frame).
  const std::vector<std::unique_ptr<GameObject>>& objects() const;
  /// Every active, enabled behaviour of type T, in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  /// Marks the object and its children for deletion at the end of the frame. Linear in the
  /// number of objects destroyed in the frame, whatever their number.
  void Destroy(GameObject& object);
  /// Moves the object's root into the persistent scene.
  void DontDestroyOnLoad(GameObject& object);

  /// Defers Awake/OnEnable of new components until the matching EndBuild (templates, scenes).
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  /// Runs the routine up to its first wait; it then belongs to the owner's object.
  void StartRoutine(Behaviour& owner, Routine routine);
  /// Calls OnGUI on every active behaviour that has it; the renderer calls this while drawing.
  void DispatchOnGUI();
  /// Number of routines still running (for tests and the frame-time overlay).
  std::size_t routineCount() const;

  /// Hands a contact or trigger callback to receiver. A started, active and enabled receiver
  /// gets it now. One that has not started yet (made or enabled during this frame's physics)
  /// gets it right after its Start, in the order the callbacks came, so an object spawned
  /// inside a trigger still hears its enter. Inactive, disabled or destroyed receivers get
  /// nothing, and a held callback is dropped if the receiver is disabled before it starts.
  /// The physics world calls this after its step; `call` must check what it refers to.
  template <class Call>
  void Deliver(Behaviour& receiver, Call&& call) {
    switch (DeliveryFor(receiver)) {
      case Delivery::Now:
        call(receiver);
        return;
      case Delivery::Later:
        Hold(receiver, std::function<void(Behaviour&)>(std::forward<Call>(call)));
        return;
      case Delivery::Never:
        return;
    }
  }

 private:
  // A call made now is never wrapped, so delivering to started behaviours allocates nothing.
  enum class Delivery { Never, Now, Later };
  Delivery DeliveryFor(const Behaviour& receiver) const;
  void Hold(Behaviour& receiver, std::function<void(Behaviour&)> call);
  friend class GameObject;
  friend class Behaviour;
  friend class SceneManager;

  // The containers behind the frame loop, in Engine.cpp, so that changing them rebuilds only
  // the engine.
  struct Impl;

  Clock clock_;
  double lastClock_ = 0;
  bool firstFrame_ = true;
  bool quit_ = false;
  bool inFrame_ = false;
  int buildDepth_ = 0;
  RandomState random_;
  unsigned long long nextSequence_ = 1;
  unsigned long long endOfFramePass_ = 0;
  TimeState time_;
  SceneManager scenes_;
  std::unique_ptr<Impl> impl_;

  // Services and registries are found by a small number per type: comparing type_info costs a
  // string comparison for every type that does not match, on every lookup.
  static std::size_t NextTypeKey();
  template <class T>
  static std::size_t TypeKey() {
    static const std::size_t key = NextTypeKey();
    return key;
  }
  void* FindService(std::size_t type) const;
  void StoreService(std::size_t type, std::shared_ptr<void> service);
  RegistryBase* FindRegistry(std::size_t type) const;
  RegistryBase& StoreRegistry(std::size_t type, std::unique_ptr<RegistryBase> registry);
  void RegisterBehaviour(Behaviour& b);
  void RefreshBehaviour(Behaviour& b);
  void MergeAddedBehaviours();
  template <class F>
  void Dispatch(unsigned hook, F&& call);
  void RunStarts();
  void RunStart(Behaviour& b);
  void ReplayHeld(Behaviour& b);
  void RunRoutines(bool endOfFrame);
  void ProcessDestroyQueue();
  void TearDown(GameObject& object, std::vector<GameObject*>& dying);
  void Delete(std::vector<GameObject*>& dying);
  void UnloadScene(int sceneId);
};

template <class T>
T& Engine::AddService(std::unique_ptr<T> service) {
  T& ref = *service;
  ENGINE_ASSERT(!GetService<T>(), "ENGINE", "a second service of one type was added");
  StoreService(TypeKey<T>(), std::shared_ptr<void>(std::move(service)));
  if constexpr (std::is_base_of_v<System, T>) AddSystem(ref);
  return ref;
}

template <class T>
T* Engine::GetService() const {
  return static_cast<T*>(FindService(TypeKey<T>()));
}

template <class T>
Registry<T>& Engine::registry() {
  const std::size_t type = TypeKey<T>();
  if (RegistryBase* found = FindRegistry(type)) return static_cast<Registry<T>&>(*found);
  return static_cast<Registry<T>&>(StoreRegistry(type, std::make_unique<Registry<T>>()));
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
  std::vector<T*> out;
  for (const auto& o : objects()) {
    if (o->isDestroyed() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  return out;
}

}  // namespace engine
