// Templates: named factories that build an object (its components and children) on demand.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

/// What an editor would hold as a prefab. `build` adds components and children to a fresh
/// object whose name is `name`; it must not move the root (Instantiate places it).
struct Template {
  std::string name;
  std::function<void(GameObject&)> build;
  /// Optional, for an ObjectPool: `keep` is called once on an instance the pool built, which
  /// from then on deactivates itself when done instead of destroying itself; `renew` makes such
  /// a finished instance fresh (it is placed already, still inactive) before it plays again.
  std::function<void(GameObject&)> keep = {}, renew = {};
  explicit operator bool() const { return static_cast<bool>(build); }
};

/// Builds the template in the active scene at a world position and z-rotation (degrees).
/// Awake and OnEnable of everything built run after the whole template is built.
GameObject* Instantiate(const Template& tmpl, Vector3 position = {}, float rotation = 0,
                        Transform* parent = nullptr);

}  // namespace engine
