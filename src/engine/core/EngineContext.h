// What code running in an engine reaches through its objects and scenes (GameObject::engine(),
// Scene::engine()): the objects, the services, the component registries, the scenes, time and
// the random generator. Engine (Engine.h) is this and the frame loop; only the application,
// the engine's own systems and tests that run frames need the whole of it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

class Engine;
class Executor;
class Routine;

/// The part of Engine that game code uses. Only Engine is one; see Engine for the frame.
class EngineContext {
 public:
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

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

  /// The clock state behind Time.
  TimeState& time() { return time_; }
  /// This engine's random generators (Random's statics read them while it is current).
  RandomState& random() { return random_; }
  SceneManager& scenes() { return scenes_; }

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

  /// What the engine holds now: objects, behaviours, the items of its own and its systems'
  /// registries, and this thread's pool blocks. Two, read around building something, tell
  /// what one of it takes.
  struct Census {
    std::size_t objects = 0, behaviours = 0;
    std::vector<std::pair<RegistryBase*, std::size_t>> registries;
    BlockPoolTally blocks;
  };
  Census TakeCensus() const;
  /// Room for `count` more of what was built between two censuses, made now: the lists behind
  /// the objects and the frame loop, the registries and the block pool then take that many more
  /// without reaching the heap.
  void ReserveRoom(const Census& before, const Census& after, double count);

 private:
  friend class Engine;
  friend class GameObject;
  friend class Behaviour;
  friend class SceneManager;
  EngineContext();
  ~EngineContext();
  /// The engine this is part of.
  Engine& self();

  // The containers behind the objects and the frame loop, in Engine.cpp, so that changing them
  // rebuilds only the engine.
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RandomState random_;
  TimeState time_;
  SceneManager scenes_;
  int buildDepth_ = 0;
  unsigned long long nextSequence_ = 1;

  // Services and registries are found by a small number per type: comparing type_info costs a
  // string comparison for every type that does not match, on every lookup.
  static std::size_t NextTypeKey();
  template <class T>
  static std::size_t TypeKey() {
    static const std::size_t key = NextTypeKey();
    return key;
  }
  void* FindService(std::size_t type) const;
  /// Keeps the service; one that is a System joins the frame loop.
  void StoreService(std::size_t type, std::shared_ptr<void> service, System* system);
  RegistryBase* FindRegistry(std::size_t type) const;
  RegistryBase& StoreRegistry(std::size_t type, std::unique_ptr<RegistryBase> registry);
  void RegisterBehaviour(Behaviour& b);
  void RefreshBehaviour(Behaviour& b);
};

template <class T>
T& EngineContext::AddService(std::unique_ptr<T> service) {
  T& ref = *service;
  ENGINE_ASSERT(!GetService<T>(), "ENGINE", "a second service of one type was added");
  System* system = nullptr;
  if constexpr (std::is_base_of_v<System, T>) system = &ref;
  StoreService(TypeKey<T>(), std::shared_ptr<void>(std::move(service)), system);
  return ref;
}

template <class T>
T* EngineContext::GetService() const {
  return static_cast<T*>(FindService(TypeKey<T>()));
}

template <class T>
Registry<T>& EngineContext::registry() {
  const std::size_t type = TypeKey<T>();
  if (RegistryBase* found = FindRegistry(type)) return static_cast<Registry<T>&>(*found);
  return static_cast<Registry<T>&>(StoreRegistry(type, std::make_unique<Registry<T>>()));
}

template <class T>
std::vector<T*> EngineContext::FindObjectsOfType() const {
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
