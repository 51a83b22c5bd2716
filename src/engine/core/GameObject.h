// A named object in a scene: a Transform plus components; found by exact name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class EngineContext;

/// A scene object. Created through Engine/Scene calls or Instantiate, deleted at the end of the
/// frame in which Destroy was called. All calls are main-thread only.
class GameObject : public Object {
 public:
  GameObject(EngineContext& engine, std::string objectName, int sceneId);
  ~GameObject() override;

  std::string name;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  EngineContext& engine() const { return engine_; }
  /// The scene this object belongs to (the persistent scene id after DontDestroyOnLoad).
  int sceneId() const { return sceneId_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  /// Activates or deactivates this object and so its children; fires OnEnable/OnDisable.
  void SetActive(bool value);
  /// True once Destroy has been called on this object or an ancestor.
  bool isDestroyed() const { return destroyed_; }

  /// Adds a component. Awake and OnEnable run now, or when the template or scene being built
  /// is finished, or when the object is first activated.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  PooledVector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const PooledVector<std::unique_ptr<Component>>& components() const { return components_; }

  /// The first active object with exactly this name in any loaded scene, or nullptr.
  static GameObject* Find(std::string_view objectName);

 private:
  friend class Engine;
  friend class EngineContext;
  EngineContext& engine_;
  Transform transform_;
  PooledVector<std::unique_ptr<Component>> components_;
  int sceneId_;
  bool active_ = true;
  bool destroyed_ = false;
  bool gone_ = false;  // its OnDestroy has run; deleted at the end of the destruction pass
  std::size_t teardownIndex_ = 0;

  void Attach(std::unique_ptr<Component> c, Behaviour* b, unsigned hooks);
  template <class T>
  void CollectInChildren(PooledVector<T*>& out, bool includeInactive) const;
  void RefreshActivation();  // recomputes OnEnable/OnDisable of this subtree
};

/// Marks the object and its children for deletion at the end of the frame. Null or already
/// destroyed objects are ignored.
void Destroy(GameObject* object);
inline void Destroy(GameObject& object) {
  Destroy(&object);
}
/// Moves a root object into the persistent scene so it survives scene loads.
void DontDestroyOnLoad(GameObject& object);

// ---- templates ----

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  Behaviour* b = nullptr;
  unsigned hooks = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    b = &ref;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
      hooks |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
      hooks |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
      hooks |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>) hooks |= kHookOnGUI;
  }
  Attach(std::move(owned), b, hooks);
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children()) {
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
PooledVector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  PooledVector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  CollectInChildren(out, includeInactive);
  return out;
}

template <class T>
void GameObject::CollectInChildren(PooledVector<T*>& out, bool includeInactive) const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (Transform* child : transform_.children()) {
    const GameObject& o = child->gameObject();
    if (includeInactive || o.activeSelf()) o.CollectInChildren(out, includeInactive);
  }
}

}  // namespace engine
