// A baby squid from the frogs car: it swims straight up beside and ahead of the squid, through
// the squid and out of the view, and rams the traffic until ten counted contacts have worn it out.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace engine {
class GameObject;
class Rigidbody2D;
}  // namespace engine

class PseudoFrog : public engine::Behaviour {
 public:
  /// Spawned at contact points.
  engine::Template carCrashParticle;

  /// Its upward speed, world units per second: the squid's base speed once or twice.
  float speed() const { return speed_; }
  /// Counted contacts left.
  int health() const { return health_; }

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  int collisionTimer_ = 0;
  int health_ = 10;
  engine::Rigidbody2D* rb2D_ = nullptr;
  float speed_ = 0;

  void IgnoreCollider(const std::string& name);
  void Ignore(engine::GameObject& other);
};
