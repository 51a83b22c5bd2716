// The 2D physics world: one Box2D world stepped by the frame loop, with deferred contacts.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

/// Steps Box2D once per fixed step and then delivers contact and trigger callbacks, so
/// callbacks may freely create, move and destroy objects. An engine service: the application
/// (or a test) makes one with engine.AddService(std::make_unique<PhysicsWorld>()) before the
/// scene, and physics components reach it through their object's engine. World units are
/// metres, time is seconds. Main thread only.
///
/// One fixed step, in order: objects destroyed this frame leave the simulation silently;
/// changed tilemap cells are rebuilt; bodies whose Transform (or an ancestor) changed since the
/// last sync are teleported to it and collider shapes follow scale and parenting changes;
/// joints waiting for their bodies are made; Box2D steps; dynamic and kinematic bodies write
/// their pose back to their Transform; enter/exit callbacks run through Engine::Deliver, which
/// holds those of a behaviour that has not started yet until right after its Start.
///
/// Box2D 2.4 never reports a kinematic body to a static or kinematic collider (those pairs are
/// not tested at all): anything that must touch triggers or static walls is dynamic, with a
/// gravity scale of 0 where it should not fall.
class PhysicsWorld : public System {
 public:
  /// Makes a world with the given gravity (world units/s^2; (0, 0) for a top-down game).
  explicit PhysicsWorld(Vector2 gravity = {0, 0});
  /// Detaches every component still attached (their bodies go with the world).
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Called by the frame loop for each fixed step of dt seconds; see the class comment.
  SystemPhase phase() const override { return SystemPhase::Physics; }
  void FixedStep(float dt) override;
  /// At the end of a frame in which the world was left empty (a scene with no physics after
  /// one with some), makes Box2D's world afresh: a scene's physics then plays the same
  /// whatever scenes came before, as recordings of a game need.
  void EndOfFrame() override;
  void ListRegistries(std::vector<RegistryBase*>& out) override;

  /// World gravity in world units/s^2.
  Vector2 gravity() const;
  void SetGravity(Vector2 g);
  /// Box2D solver iterations per step.
  int velocityIterations = 8;
  int positionIterations = 3;
  /// Sleeping is off by default: a resting body must still notice a trigger appearing on it.
  void SetAllowSleeping(bool allow);

  /// True while Box2D is inside its step (nothing may create or destroy bodies then; the
  /// engine never calls game code at that time).
  bool isStepping() const;
  /// Number of Box2D bodies, including the world's own ground body (for tests and tools).
  int bodyCount() const;
  /// Number of collider pairs currently overlapping (for tests and tools).
  int overlappingPairCount() const;

  /// Engine-internal state, defined in physics/internal/WorldImpl.h; opaque to game code.
  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
