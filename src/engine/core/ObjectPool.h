// Instances of templates kept for reuse, so effects spawned again and again (crash bursts)
// stop building and destroying objects once a few exist.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine {

class GameObject;

/// Spawn hands out an instance of the template that has finished (deactivated itself) or, when
/// none has, instantiates one. Only templates with `keep` and `renew` are reused; others are
/// simply instantiated. Instances belong to their scene as usual and are held weakly, so a pool
/// may outlive them. Main thread only; not from inside the physics step.
class ObjectPool {
 public:
  /// At a world position and z-rotation (degrees), in the active scene like Instantiate.
  /// Returns the instance and whether it was built just now (nullptr when nothing could be).
  struct Spawned {
    GameObject* object = nullptr;
    bool built = false;
  };
  Spawned Spawn(const Template& tmpl, Vector3 position, float rotation = 0);
  /// Builds instances of a reusable template, finished at once, until `count` are kept: what
  /// the busiest moment plays at once is then made before play, not during it.
  void Prefill(const Template& tmpl, int count, Vector3 position);
  /// Instances kept now, finished or playing (for tests and tools).
  int size() const;

 private:
  std::vector<Weak<GameObject>> instances_;
  /// Instantiates a reusable template and keeps the instance.
  GameObject* Build(const Template& tmpl, Vector3 position, float rotation);
};

}  // namespace engine
