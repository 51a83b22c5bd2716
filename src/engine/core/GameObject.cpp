/*
 * Keeps a scene object's components and active flag, and tells the engine when either changes.
 * Attaching a behaviour registers it, and switching an object or behaviour on or off leads to
 * RefreshBehaviour. Each object stores only its own flag, so its effective state is worked out by
 * walking up the parents.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

namespace engine {

GameObject::GameObject(EngineContext& engine, std::string objectName, int sceneId)
    : name(std::move(objectName)), engine_(engine), transform_(*this), sceneId_(sceneId) {}

// Popping from the back fixes the order: the component added last is destroyed first.
GameObject::~GameObject() {
  // Components go before the transform links so their destructors may still read them.
  while (!components_.empty()) components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->gameObject().active_) return false;
  }
  return true;
}

void GameObject::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  RefreshActivation();
}

void GameObject::RefreshActivation() {
  for (auto& c : components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      // Inside a template or scene build, Awake waits for the end of the build.
      if (!b->awoken_ && engine_.buildDepth_ > 0) continue;
      engine_.RefreshBehaviour(*b);
    }
  }
  // A child's own flag has not changed, but its effective state depends on this object, so the
  // whole subtree is refreshed.
  for (Transform* child : transform_.children()) child->gameObject().RefreshActivation();
}

void GameObject::Attach(std::unique_ptr<Component> c, Behaviour* b, unsigned hooks) {
  // The component's constructor has already run, so transform() and name(), which go through
  // owner_, work only from here on.
  c->owner_ = this;
  components_.push_back(std::move(c));
  if (b) {
    b->hooks_ = hooks;
    engine_.RegisterBehaviour(*b);
  }
}

GameObject* GameObject::Find(std::string_view objectName) {
  Engine* e = Engine::TryCurrent();
  return e ? e->Find(objectName) : nullptr;
}

Transform& Component::transform() const {
  return owner_->transform();
}
const std::string& Component::name() const {
  return owner_->name;
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  gameObject().engine().RefreshBehaviour(*this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject().activeInHierarchy();
}

void Behaviour::StartCoroutine(Routine routine) {
  gameObject().engine().StartRoutine(*this, std::move(routine));
}

}  // namespace engine
