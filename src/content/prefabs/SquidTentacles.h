// The squid's limbs: tentacles fanned out under its head and tied to a legs anchor that rides
// on the squid, ready for the squid controller to still, colour and animate.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "tentacle/Tentacle.h"

namespace engine {
class GameObject;
class Rigidbody2D;
}  // namespace engine

namespace content {

/// How many tentacles the squid carries.
inline constexpr int kSquidTentacleCount = 8;
/// The total mass of each squid tentacle (what the hit reaction restores), kilograms.
inline constexpr float kSquidTentacleMass = 65.15f;

/// Keeps a kinematic legs anchor on the squid: every physics step, before the step, the anchor
/// takes the squid body's position, rotation, velocity and angular velocity, so the two move
/// together through the step and the tentacles' weight never drags the squid.
class LegsAnchor : public engine::Behaviour {
 public:
  engine::Weak<engine::Rigidbody2D> squid;
  /// After the squid's own controller has set its velocity for the step.
  int ExecutionOrder() const override { return 100; }
  void Start() override { UpdateLegs(); }
  void FixedUpdate() override { UpdateLegs(); }
  /// Puts the anchor on the squid now.
  void UpdateLegs();
};

/// What AddSquidTentacles made; all of it belongs to the squid's scene.
struct SquidLimbs {
  engine::GameObject* anchor = nullptr;        ///< "PlayerLegsAnchor", kinematic, with LegsAnchor
  std::vector<engine::GameObject*> tentacles;  ///< "PlayerTentacle 1" ... with a Tentacle each
};

/// Gives the squid (an object with a Rigidbody2D) `count` tentacles in `colour`, waving, fanned
/// out under its head and trailing down, each pinned by its pivot hinge to a legs anchor that
/// follows the squid. The tentacles ignore contacts with the squid's colliders and with each
/// other. Call it while building the scene (or at any time outside the physics step); a squid
/// without a Rigidbody2D gets none (logged). The tentacles draw just behind the squid's sprite
/// (sorting order -1 on the squid's layer).
SquidLimbs AddSquidTentacles(engine::GameObject& squid, engine::Color colour,
                             int count = kSquidTentacleCount,
                             Tentacle::UVsLayout layout = Tentacle::UVsLayout::stretchy);

}  // namespace content
