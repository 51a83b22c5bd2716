/*
 * Reuses inactive objects for templates that supply both keep and renew; others are instantiated
 * each time and not tracked. Spawn looks for a free instance and falls back on Build, which
 * records what it makes. The handles are weak, so an instance may be deleted elsewhere and its
 * slot then reads as empty.
 */
#include "engine/core/ObjectPool.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

ObjectPool::Spawned ObjectPool::Spawn(const Template& tmpl, Vector3 position, float rotation) {
  const bool reusable = tmpl.keep && tmpl.renew;
  if (reusable) {
    for (const Weak<GameObject>& w : instances_) {
      GameObject* o = w.Get();
      // An instance counts as in use while activeSelf is true, so deactivating it frees it;
      // templates are told apart by name alone.
      if (!o || o->isDestroyed() || o->activeSelf() || o->name != tmpl.name) continue;
      o->transform().SetPosition(position);
      o->transform().SetRotation(rotation);
      tmpl.renew(*o);
      // Comes last, so hooks that run on activation see the new position and the renewed state.
      o->SetActive(true);
      return {o, false};
    }
  }
  return {reusable ? Build(tmpl, position, rotation) : Instantiate(tmpl, position, rotation), true};
}

GameObject* ObjectPool::Build(const Template& tmpl, Vector3 position, float rotation) {
  GameObject* o = Instantiate(tmpl, position, rotation);
  if (!o) return nullptr;
  tmpl.keep(*o);
  // The slot of an instance gone with its scene is taken first.
  auto gone = std::find_if(instances_.begin(), instances_.end(),
                           [](const Weak<GameObject>& w) { return !w.Get(); });
  if (gone != instances_.end()) {
    *gone = o;
  } else {
    instances_.emplace_back(o);
  }
  return o;
}

void ObjectPool::Prefill(const Template& tmpl, int count, Vector3 position) {
  if (!tmpl.keep || !tmpl.renew) return;
  instances_.reserve(static_cast<std::size_t>(count));
  // All alive at once first, as at the busiest moment, so the registries they join grow now.
  std::vector<GameObject*> made;
  // The count is a total for the pool, whatever the template: with 3 alive and a count of 8, 5 are
  // built.
  for (int kept = size(); kept < count; ++kept) {
    GameObject* o = Build(tmpl, position, 0);
    if (!o) break;
    made.push_back(o);
  }
  for (GameObject* o : made) o->SetActive(false);
}

int ObjectPool::size() const {
  return static_cast<int>(std::count_if(instances_.begin(), instances_.end(),
                                        [](const Weak<GameObject>& w) { return w.Get(); }));
}

}  // namespace engine
