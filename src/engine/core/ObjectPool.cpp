#include "engine/core/ObjectPool.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

ObjectPool::Spawned ObjectPool::Spawn(const Template& tmpl, Vector3 position, float rotation) {
  const bool reusable = tmpl.keep && tmpl.renew;
  if (reusable) {
    for (const Weak<GameObject>& w : instances_) {
      GameObject* o = w.Get();
      if (!o || o->isDestroyed() || o->activeSelf() || o->name != tmpl.name) continue;
      o->transform().SetPosition(position);
      o->transform().SetRotation(rotation);
      tmpl.renew(*o);
      o->SetActive(true);
      return {o, false};
    }
  }
  GameObject* o = Instantiate(tmpl, position, rotation);
  if (!o || !reusable) return {o, true};
  tmpl.keep(*o);
  // The slot of an instance gone with its scene is taken first.
  auto gone = std::find_if(instances_.begin(), instances_.end(),
                           [](const Weak<GameObject>& w) { return !w.Get(); });
  if (gone != instances_.end()) {
    *gone = o;
  } else {
    instances_.emplace_back(o);
  }
  return {o, true};
}

int ObjectPool::size() const {
  return static_cast<int>(std::count_if(instances_.begin(), instances_.end(),
                                        [](const Weak<GameObject>& w) { return w.Get(); }));
}

}  // namespace engine
