// Engine-internal: a collider's Box2D fixtures, the body they are on, and how they follow the
// Transform.
#pragma once

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PhysicsWorld;

/// A collider that keeps its fixtures its own way (the tilemap's cells) instead of one fixture
/// per BuildShapes piece on the collider's body.
class FixtureSet {
 public:
  virtual ~FixtureSet() = default;
  /// Makes every fixture (the collider is attached and its body frame is current).
  virtual void Create() = 0;
  /// Destroys every fixture.
  virtual void Destroy() = 0;
  /// The world or body went away with the fixtures: forget the pointers.
  virtual void Forget() = 0;
  virtual void ForEach(const std::function<void(b2Fixture&)>& f) const = 0;
  virtual int count() const = 0;
  /// Before each step, after the collider followed its Transform.
  virtual void Sync() {}
  /// The object was destroyed this frame: out of the simulation now, silently.
  virtual void Retire() { Destroy(); }
  /// The collider's own static body was moved to its Transform.
  virtual void Moved(const b2Transform& /*pose*/) {}
};

struct Collider2D::Impl : Pooled {
  explicit Impl(Collider2D& owner) : self(owner) {}

  Collider2D& self;
  PhysicsWorld* world = nullptr;
  Rigidbody2D* host = nullptr;
  b2Body* body = nullptr;                ///< the host's body, or ownBody
  b2Body* ownBody = nullptr;             ///< a static body of its own when there is no host
  const Transform* transform = nullptr;  ///< the object's, kept while attached for the syncs
  PooledVector<b2Fixture*> pieces;       ///< one per BuildShapes shape; nullptr where degenerate
  std::unique_ptr<FixtureSet> custom;    ///< replaces pieces when set (at construction)
  Frame bodyFrame;  ///< local space to the body's space, as of the last rebuild
  Vector2 offset;
  float friction = 0.4f;
  float bounciness = 0;
  bool isTrigger = false;
  bool active = false;
  bool retired = false;
  bool warnedDegenerate = false;
  bool inIgnoreSet = false;     ///< set by Physics2D::IgnoreCollision and IgnoreCollisionsAmong
  bool ignoresPairs = false;    ///< has pairs in the tracker's ignore set (groups aside)
  int group = 0;                ///< its fixtures' negative Box2D group index, negated; 0 for none
  bool removingBodies = false;  ///< while destroying Box2D bodies of its own
  unsigned long long syncedVersion = ~0ull;
  unsigned long long searchedAt = ~0ull;  ///< HierarchyStamp() when host was looked up
  /// The behaviours that hear of this collider's contacts, its own object's first, as of the
  /// component counts noted (components are only ever added); dropped on Attach, so a new body
  /// never inherits them.
  struct Receivers {
    std::size_t ownComponents = ~std::size_t{0}, hostComponents = 0, ownCount = 0;
    PooledVector<Behaviour*> list;
  } receivers;

  /// Changes whenever the nearest Rigidbody2D up any chain may have: a re-parenting, a body
  /// made or destroyed.
  static unsigned long long HierarchyStamp();

  /// Joins the nearest Rigidbody2D's body, or a static body of its own.
  void Attach();
  /// Leaves its body and world (fixtures destroyed, overlaps dropped silently).
  void Detach();
  /// Attaches again when the nearest body changed.
  void Reattach();
  /// Before each step: follows re-parenting, moves its own static body, rebuilds changed
  /// shapes. Returns quickly when nothing changed.
  void SyncBeforeStep();
  /// Its own body to the Transform's pose, its shapes to the Transform's scale and placement.
  void FollowTransform(const Transform& t);
  void Rebuild();
  void CreateFixtures();
  void DestroyFixtures();
  void ForEachFixture(const std::function<void(b2Fixture&)>& f) const;
  int fixtureCount() const;
  /// The world's bodies are gone: forget every Box2D pointer.
  void ForgetWorld();
  /// Box2D destroyed the fixtures with their body: forget them.
  void ForgetFixtures();
  /// One fixture from a local shape on `on` (the collider's body by default), or nullptr when
  /// the shape is degenerate at the current scale.
  b2Fixture* MakeFixture(const LocalShape& shape, b2Body* on = nullptr);
  /// A static body placed like the collider's own one (for shapes kept on bodies of their own).
  b2Body* MakeStaticBody() const;
  void WarnDegenerate() { self.WarnDegenerate(); }
  Frame CurrentBodyFrame() const;
  Rigidbody2D* FindRigidbody() const;
};

}  // namespace engine
