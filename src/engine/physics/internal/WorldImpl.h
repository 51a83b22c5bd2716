// Engine-internal: what the physics world keeps besides its public settings.
#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/ContactTracker.h"

namespace engine {

class Collider2D;
class Component;
class Joint2D;
class Rigidbody2D;

struct PhysicsWorld::Impl {
  explicit Impl(Vector2 gravity);
  ~Impl();

  ContactTracker tracker;  ///< pair bookkeeping, contact filter and destruction listener
  std::unique_ptr<b2World> world;
  /// A static body at the origin; joints with no connected body attach to it.
  b2Body* ground = nullptr;
  bool stepping = false;
  /// Whether Box2D has held a body of a component since it was made.
  bool used = false;
  /// Replaces Box2D's world with a new one of the same settings; only while nothing uses it.
  void Renew();
  /// Makes Box2D's world with the tracker listening and its ground body.
  void MakeWorld(b2Vec2 gravity, bool allowSleeping);
  // Adding and removing are O(1), so destroying thousands of bodies in a frame stays linear.
  Registry<Rigidbody2D> bodies;
  Registry<Collider2D> colliders;
  Registry<Joint2D> joints;
  std::vector<Rigidbody2D*> writeOrder;
  std::vector<std::pair<int, Rigidbody2D*>> scratchOrder;  ///< room for sorting writeOrder
  bool writeOrderDirty = true;
  /// The change stamps the last write-back handed out: (writtenAfter, writtenUpTo]. Poses
  /// written back move bodies, never a collider's shape on its body, so a collider whose
  /// Transform changed only in there needs no look.
  unsigned long long writtenAfter = 0, writtenUpTo = 0;
  std::vector<Collider2D*> scratchColliders;
  std::vector<Joint2D*> scratchJoints;
  std::vector<ContactTracker::Event> scratchEvents;
  std::vector<Weak<Behaviour>> scratchReceivers;

  std::size_t roomFor = 0;  ///< the colliders' room the lists below were last sized for
  void KeepRoom();
  void SyncBeforeStep(float dt);
  void WriteBack();
  void Deliver(Engine& engine);
};

/// The physics world of the component's engine, or nullptr.
PhysicsWorld* WorldOf(const Component& component);
/// Logs (once per process) that a physics component was enabled without a world.
void WarnNoWorld(const char* what);

}  // namespace engine
