// The frame loop and the owner of every object, behaviour, routine and scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

/// A platform piece the frame loop calls at fixed points (physics, input, renderer, prefs).
/// Systems are not owned by the engine and must outlive it or be removed first.
class System {
 public:
  virtual ~System() = default;
  /// After the FixedUpdates of one physics step: step the world, deliver contacts.
  virtual void FixedStep(float /*dt*/) {}
  /// Once a frame before Update: deliver input events.
  virtual void ProcessInput() {}
  /// Once a frame after LateUpdate: draw.
  virtual void Render() {}
  /// Once a frame after destruction: flush what the frame changed.
  virtual void EndOfFrame() {}
};

/// Seconds from a monotonic clock; tests pass a fake one.
using Clock = std::function<double()>;
Clock RealClock();

/// One frame, in order: fixed steps (FixedUpdate, physics step, contacts); input; pending
/// Starts; Update; routines waiting on a frame, time, predicate or request; LateUpdate;
/// rendering; end-of-frame routines; destruction; systems' end of frame; a pending scene load.
/// All calls are main-thread only. One engine is current at a time (the last constructed).
class Engine {
 public:
  explicit Engine(Clock clock = RealClock());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The current engine; only valid while one exists.
  static Engine& Current();
  /// The current engine, or nullptr.
  static Engine* TryCurrent();

  /// Adds a system; systems are called in the order they were added.
  void AddSystem(System& system);
  void RemoveSystem(System& system);

  /// Engine-owned services (renderer, input, physics, audio, the interface's event system):
  /// at most one per type, destroyed after every object, in reverse order of adding. A
  /// service that is a System is also added to the frame loop, in order of adding.
  template <class T>
  T& AddService(std::unique_ptr<T> service);
  /// The service of type T, or nullptr.
  template <class T>
  T* GetService() const;

  /// The engine's list of live components of type T (made on first use).
  template <class T>
  Registry<T>& registry();

  /// Runs one frame.
  void RunFrame();
  /// Runs frames until Quit() or until maxFrames (negative: no limit) have run.
  void Run(int maxFrames = -1);
  /// Ends Run after the current frame.
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  /// The clock state behind Time.
  TimeState& time() { return time_; }
  SceneManager& scenes() { return scenes_; }
  /// Counts end-of-frame routine passes; routines use it to wait for the next one.
  unsigned long long endOfFramePass() const { return endOfFramePass_; }

  /// Creates an empty object in the active scene (or under parent, in the parent's scene).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr, int sceneId = -1);
  /// First active object with this exact name, or nullptr.
  GameObject* Find(std::string_view name) const;
  /// Every object, in creation order (destroyed ones until the end of their frame).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  /// Every active, enabled behaviour of type T, in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  /// Marks the object and its children for deletion at the end of the frame.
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
  std::size_t routineCount() const { return tasks_.size(); }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class SceneManager;

  Clock clock_;
  double lastClock_ = 0;
  bool firstFrame_ = true;
  bool quit_ = false;
  TimeState time_;
  SceneManager scenes_;
  std::vector<System*> systems_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // sorted by (ExecutionOrder, sequence)
  std::vector<Behaviour*> addedBehaviours_;
  std::vector<Behaviour*> pendingAwake_;
  std::vector<Behaviour*> pendingStart_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  unsigned long long nextSequence_ = 1;
  unsigned long long endOfFramePass_ = 0;
  int buildDepth_ = 0;
  Engine* previous_ = nullptr;
  // Released by ~Engine after every object, last added first.
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
  std::unordered_map<std::type_index, std::unique_ptr<RegistryBase>> registries_;

  void RegisterBehaviour(Behaviour& b);
  void RefreshBehaviour(Behaviour& b);
  void MergeAddedBehaviours();
  template <class F>
  void Dispatch(unsigned hook, F&& call);
  void RunStarts();
  void RunRoutines(bool endOfFrame);
  void ProcessDestroyQueue();
  void DestroyNow(GameObject& object);
  void UnloadScene(int sceneId);
};

template <class T>
T& Engine::AddService(std::unique_ptr<T> service) {
  T& ref = *service;
  services_.emplace_back(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(service)));
  if constexpr (std::is_base_of_v<System, T>) AddSystem(ref);
  return ref;
}

template <class T>
T* Engine::GetService() const {
  for (const auto& [type, ptr] : services_) {
    if (type == std::type_index(typeid(T))) return static_cast<T*>(ptr.get());
  }
  return nullptr;
}

template <class T>
Registry<T>& Engine::registry() {
  auto& slot = registries_[std::type_index(typeid(T))];
  if (!slot) slot = std::make_unique<Registry<T>>();
  return static_cast<Registry<T>&>(*slot);
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (o->isDestroyed() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  return out;
}

}  // namespace engine
