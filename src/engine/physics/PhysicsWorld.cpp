#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/BodyImpl.h"
#include "engine/physics/internal/ColliderImpl.h"
#include "engine/physics/internal/JointImpl.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {
namespace {

// The behaviours that hear about a collider: those on its object and, if the body belongs to
// another object (a parent), those on that object too. Taken as weak handles so a callback
// that destroys or deactivates anything leaves the rest of the delivery safe. The search is
// kept until either object gains a component.
void Receivers(Collider2D& c, std::vector<Weak<Behaviour>>& out) {
  out.clear();
  GameObject& own = c.gameObject();
  Rigidbody2D* rb = c.attachedRigidbody();
  GameObject* other = rb && &rb->gameObject() != &own ? &rb->gameObject() : nullptr;
  Collider2D::Impl::Receivers& kept = c.impl().receivers;
  const std::size_t otherCount = other ? other->components().size() : 0;
  if (kept.ownComponents != own.components().size() || kept.hostComponents != otherCount) {
    kept.ownComponents = own.components().size();
    kept.hostComponents = otherCount;
    kept.list.clear();
    auto add = [&kept](GameObject& o) {
      for (const auto& comp : o.components()) {
        if (auto* b = dynamic_cast<Behaviour*>(comp.get())) kept.list.push_back(b);
      }
    };
    add(own);
    kept.ownCount = kept.list.size();
    if (other) add(*other);
  }
  auto hand = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) out.emplace_back(kept.list[i]);
  };
  if (!own.isDestroyed()) hand(0, kept.ownCount);
  if (other && !other->isDestroyed()) hand(kept.ownCount, kept.list.size());
}

// Hands the callback to each receiver through the engine, which holds it for a receiver that
// has not started yet; by then either collider may be gone, so the call checks both again.
template <class Call>
void Hand(Engine& engine, const std::vector<Weak<Behaviour>>& receivers, const Call& call) {
  for (const auto& w : receivers) {
    if (Behaviour* b = w.Get()) engine.Deliver(*b, call);
  }
}

}  // namespace

PhysicsWorld::Impl::Impl(Vector2 gravity) {
  MakeWorld(b2Vec2(gravity.x, gravity.y), false);
}

void PhysicsWorld::Impl::MakeWorld(b2Vec2 gravity, bool allowSleeping) {
  world = std::make_unique<b2World>(gravity);
  world->SetContactListener(&tracker);
  world->SetContactFilter(&tracker);
  world->SetDestructionListener(&tracker);
  world->SetAllowSleeping(allowSleeping);
  b2BodyDef def;
  ground = world->CreateBody(&def);
}

PhysicsWorld::Impl::~Impl() {
  // Components outliving the world keep working as inert components.
  for (Joint2D* j : std::vector<Joint2D*>(joints.items())) j->impl().ForgetWorld();
  for (Collider2D* c : std::vector<Collider2D*>(colliders.items())) c->impl().ForgetWorld();
  for (Rigidbody2D* b : std::vector<Rigidbody2D*>(bodies.items())) b->impl().ForgetWorld();
  world->SetContactListener(nullptr);
  world->SetContactFilter(nullptr);
  world->SetDestructionListener(nullptr);
  world.reset();
}

PhysicsWorld::PhysicsWorld(Vector2 gravity) : impl_(std::make_unique<Impl>(gravity)) {}

PhysicsWorld::~PhysicsWorld() {
  if (Engine* e = engine()) e->RemoveSystem(*this);
  impl_.reset();
}

PhysicsWorld* WorldOf(const Component& component) {
  return component.gameObject().engine().GetService<PhysicsWorld>();
}

Vector2 PhysicsWorld::gravity() const {
  const b2Vec2 g = impl_->world->GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vector2 g) {
  impl_->world->SetGravity(b2Vec2(g.x, g.y));
}

void PhysicsWorld::SetAllowSleeping(bool allow) {
  impl_->world->SetAllowSleeping(allow);
}

bool PhysicsWorld::isStepping() const {
  return impl_->stepping;
}

int PhysicsWorld::bodyCount() const {
  return impl_->world->GetBodyCount();
}

int PhysicsWorld::overlappingPairCount() const {
  return impl_->tracker.touchingPairs();
}

void WarnNoWorld(const char* what) {
  static bool warned = false;
  if (warned) return;
  warned = true;
  Log::Warning("PHYSICS", std::string(what) +
                              " enabled with no PhysicsWorld: it stays out of the simulation. "
                              "Add a PhysicsWorld service to the engine before the scene.");
}

void PhysicsWorld::EndOfFrame() {
  Impl& i = *impl_;
  if (!i.used && i.world->GetBodyCount() > 1) i.used = true;
  if (i.used && i.world->GetBodyCount() <= 1 && i.bodies.items().empty() &&
      i.colliders.items().empty() && i.joints.items().empty())
    i.Renew();
}

void PhysicsWorld::Impl::Renew() {
  const b2Vec2 g = world->GetGravity();
  const bool sleep = world->GetAllowSleeping();
  world->SetContactListener(nullptr);
  world->SetContactFilter(nullptr);
  world->SetDestructionListener(nullptr);
  MakeWorld(g, sleep);
  used = false;
}

void PhysicsWorld::ListRegistries(std::vector<RegistryBase*>& out) {
  out.insert(out.end(), {&impl_->bodies, &impl_->colliders, &impl_->joints});
}

void PhysicsWorld::FixedStep(float dt) {
  impl_->SyncBeforeStep(dt);
  impl_->stepping = true;
  impl_->world->Step(dt, velocityIterations, positionIterations);
  impl_->stepping = false;
  impl_->WriteBack();
  if (Engine* e = engine()) impl_->Deliver(*e);
}

void PhysicsWorld::Impl::SyncBeforeStep(float dt) {
  // Bodies first, so colliders and joints measure against where their bodies are now. The
  // collider and joint lists are copied because a collider that changed parents re-registers
  // itself and a joint may make its body.
  for (Rigidbody2D* b : bodies.items()) {
    if (b->gameObject().isDestroyed()) {
      b->impl().Retire();
    } else {
      b->impl().SyncToBody(dt);
    }
  }
  KeepRoom();
  scratchColliders = colliders.items();
  for (Collider2D* c : scratchColliders) c->impl().SyncBeforeStep();
  scratchJoints = joints.items();
  for (Joint2D* j : scratchJoints) j->impl().SyncBeforeStep();
}

void PhysicsWorld::Impl::KeepRoom() {
  // The step's own lists follow the registries' room (made ahead of play for the busiest
  // moment), as does the contact table, with a touching pair for every collider.
  const std::size_t room = colliders.capacity();
  if (room + bodies.capacity() <= roomFor) return;
  roomFor = room + bodies.capacity();
  scratchColliders.reserve(room);
  scratchJoints.reserve(joints.capacity());
  scratchEvents.reserve(room);
  scratchReceivers.reserve(room);
  tracker.Reserve(room / 2);
  // Box2D keeps a destroyed body's block for the next body: bodies made and destroyed now, out
  // of the simulation (disabled and without shapes, so nothing else sees them), leave blocks
  // for the bodies the registry has room for.
  const int more = static_cast<int>(bodies.capacity() / 2) - world->GetBodyCount();
  if (more <= 0) return;
  b2BodyDef def;
  def.enabled = false;
  std::vector<b2Body*> made(static_cast<std::size_t>(more));
  for (b2Body*& b : made) b = world->CreateBody(&def);
  for (b2Body* b : made) world->DestroyBody(b);
}

void PhysicsWorld::Impl::WriteBack() {
  if (writeOrderDirty) {
    // Parents first: a parent's move drags its children's Transforms, which their own bodies
    // then correct.
    std::vector<std::pair<int, Rigidbody2D*>>& order = scratchOrder;
    order.clear();
    order.reserve(bodies.capacity());
    writeOrder.reserve(bodies.capacity());
    int deepest = 0;
    for (Rigidbody2D* b : bodies.items()) {
      order.emplace_back(b->impl().depth(), b);
      deepest = std::max(deepest, order.back().first);
    }
    // A pass per depth (hierarchies are shallow) keeps each depth in registry order, as a
    // stable sort would, without the sort's buffer.
    writeOrder.clear();
    for (int depth = 0; depth <= deepest; ++depth) {
      for (auto& [d, b] : order) {
        if (d == depth) writeOrder.push_back(b);
      }
    }
    writeOrderDirty = false;
  }
  writtenAfter = Transform::latestVersion();
  for (Rigidbody2D* b : writeOrder) b->impl().SyncFromBody();
  writtenUpTo = Transform::latestVersion();
}

void PhysicsWorld::Impl::Deliver(Engine& engine) {
  // Kept between steps, so steady play delivers without allocating.
  std::vector<ContactTracker::Event>& events = scratchEvents;
  std::vector<Weak<Behaviour>>& receivers = scratchReceivers;
  tracker.Collect(events);
  if (events.empty()) return;
  for (const auto& e : events) {
    // Each side hears about the other; a side whose collider has gone hears nothing.
    for (int side = 0; side < 2; ++side) {
      const Weak<Collider2D> selfHandle = side == 0 ? e.a : e.b;
      const Weak<Collider2D> otherHandle = side == 0 ? e.b : e.a;
      Collider2D* self = selfHandle.Get();
      Collider2D* other = otherHandle.Get();
      if (!self || !other) continue;
      Receivers(*self, receivers);
      using Kind = ContactTracker::Event::Kind;
      if (e.kind == Kind::TriggerEnter) {
        Hand(engine, receivers, [otherHandle](Behaviour& b) {
          if (Collider2D* o = otherHandle.Get()) b.OnTriggerEnter2D(*o);
        });
      } else if (e.kind == Kind::TriggerExit) {
        Hand(engine, receivers, [otherHandle](Behaviour& b) {
          if (Collider2D* o = otherHandle.Get()) b.OnTriggerExit2D(*o);
        });
      } else {
        Collision2D col;
        col.collider = other;
        col.otherCollider = self;
        col.rigidbody = other->attachedRigidbody();
        col.otherRigidbody = self->attachedRigidbody();
        col.gameObject = &other->gameObject();
        const Vector2 vSelf = side == 0 ? e.velocityA : e.velocityB;
        const Vector2 vOther = side == 0 ? e.velocityB : e.velocityA;
        col.relativeVelocity = vOther - vSelf;
        // The stored normal points from a to b; each side gets it pointing towards itself.
        const Vector2 normal = side == 0 ? -e.normal : e.normal;
        col.pointCount = std::min(e.pointCount, static_cast<int>(col.contacts.size()));
        for (int i = 0; i < col.pointCount; ++i)
          col.contacts[static_cast<std::size_t>(i)] = {e.points[i], normal};
        Hand(engine, receivers, [col, selfHandle, otherHandle](Behaviour& b) {
          if (selfHandle && otherHandle) b.OnCollisionEnter2D(col);
        });
      }
    }
  }
}

}  // namespace engine
