// The 2D physics world: one Box2D world stepped by the frame loop, with deferred contacts.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

class b2World;
class b2Body;

namespace engine {

class Collider2D;
class ContactTracker;
class Joint2D;
class Rigidbody2D;

/// Steps Box2D once per fixed step and then delivers contact and trigger callbacks, so
/// callbacks may freely create, move and destroy objects. The application (or a test) makes
/// one, adds it with Engine::AddSystem and keeps it alive while the engine runs; components
/// find it through Current(). World units are metres, time is seconds. Main thread only.
///
/// One fixed step, in order: objects destroyed this frame leave the simulation silently;
/// changed tilemap cells are rebuilt; bodies whose Transform (or an ancestor) changed since the
/// last sync are teleported to it and collider shapes follow scale and parenting changes;
/// joints waiting for their bodies are made; Box2D steps; dynamic and kinematic bodies write
/// their pose back to their Transform; enter/exit callbacks run.
///
/// Box2D 2.4 never reports a kinematic body to a static or kinematic collider (those pairs are
/// not tested at all): anything that must touch triggers or static walls is dynamic, with a
/// gravity scale of 0 where it should not fall.
class PhysicsWorld : public System {
 public:
  /// Makes a world with the given gravity (world units/s^2; (0, 0) for a top-down game). It is
  /// Current() until it is destroyed or another is made.
  explicit PhysicsWorld(Vector2 gravity = {0, 0});
  /// Detaches every component (their bodies go with the world) and restores the previous world.
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The last world made that still exists, or nullptr.
  static PhysicsWorld* Current();

  /// Called by the frame loop for each fixed step of dt seconds; see the class comment.
  void FixedStep(float dt) override;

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
  bool isStepping() const { return stepping_; }
  /// Number of Box2D bodies, including the world's own ground body (for tests and tools).
  int bodyCount() const;
  /// Number of collider pairs currently overlapping (for tests and tools).
  int overlappingPairCount() const;

  // ---- engine-internal: used by the physics components, not by game code ----

  /// The Box2D world.
  b2World& native() { return *world_; }
  /// A static body at the origin; joints with no connected body attach to it.
  b2Body* groundBody() const { return ground_; }
  /// Pair bookkeeping and contact filter.
  ContactTracker& contacts() { return *tracker_; }
  void Register(Rigidbody2D& body);
  void Unregister(Rigidbody2D& body);
  void Register(Collider2D& collider);
  void Unregister(Collider2D& collider);
  void Register(Joint2D& joint);
  void Unregister(Joint2D& joint);
  /// Logs (once per process) that a physics component was enabled without a world.
  static void WarnNoWorld(const char* what);

 private:
  std::unique_ptr<ContactTracker> tracker_;
  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;
  PhysicsWorld* previous_ = nullptr;
  bool stepping_ = false;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Joint2D*> joints_;
  std::vector<Rigidbody2D*> writeOrder_;
  std::vector<Collider2D*> scratchColliders_;
  std::vector<Joint2D*> scratchJoints_;
  bool writeOrderDirty_ = true;

  void SyncBeforeStep(float dt);
  void WriteBack();
  void Deliver();
};

}  // namespace engine
