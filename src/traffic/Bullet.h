// A tank's shell: flies where it was fired and is gone at the first thing it touches.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Rigidbody2D;
}

/// The squid takes a shell's contact as a damage contact, like a vehicle's. Main thread only.
class Bullet : public engine::Behaviour {
 public:
  engine::Rigidbody2D* rb2D = nullptr;  ///< own body; the tank sets its velocity

  void Start() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
