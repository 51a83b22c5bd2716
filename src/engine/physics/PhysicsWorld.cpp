#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {
PhysicsWorld*& CurrentWorld() {
  static PhysicsWorld* current = nullptr;
  return current;
}

template <class T>
void EraseOne(std::vector<T*>& v, T* item) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it != v.end()) v.erase(it);
}

// The behaviours that hear about a collider: those on its object and, if the body belongs to
// another object (a parent), those on that object too. Taken as weak handles so a callback
// that destroys or deactivates anything leaves the rest of the delivery safe.
void Receivers(Collider2D& c, std::vector<Weak<Behaviour>>& out) {
  out.clear();
  auto add = [&out](GameObject& o) {
    if (o.isDestroyed()) return;
    for (const auto& comp : o.components()) {
      if (auto* b = dynamic_cast<Behaviour*>(comp.get())) out.emplace_back(b);
    }
  };
  add(c.gameObject());
  if (Rigidbody2D* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
    add(rb->gameObject());
}

template <class F>
void CallEach(const std::vector<Weak<Behaviour>>& receivers, const Weak<Collider2D>& other,
              F&& call) {
  for (const auto& w : receivers) {
    Behaviour* b = w.Get();
    if (!b || !other) continue;
    if (!b->isActiveAndEnabled() || b->gameObject().isDestroyed()) continue;
    call(*b);
  }
}
}  // namespace

PhysicsWorld::PhysicsWorld(Vector2 gravity)
    : tracker_(std::make_unique<ContactTracker>()),
      world_(std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y))) {
  world_->SetContactListener(tracker_.get());
  world_->SetContactFilter(tracker_.get());
  world_->SetDestructionListener(tracker_.get());
  world_->SetAllowSleeping(false);
  b2BodyDef def;
  ground_ = world_->CreateBody(&def);
  previous_ = CurrentWorld();
  CurrentWorld() = this;
}

PhysicsWorld::~PhysicsWorld() {
  if (Engine* e = Engine::TryCurrent()) e->RemoveSystem(*this);
  // Components outliving the world keep working as inert components.
  for (Joint2D* j : std::vector<Joint2D*>(joints_)) j->ForgetWorld();
  for (Collider2D* c : std::vector<Collider2D*>(colliders_)) c->ForgetWorld();
  for (Rigidbody2D* b : std::vector<Rigidbody2D*>(bodies_)) b->ForgetWorld();
  world_->SetContactListener(nullptr);
  world_->SetContactFilter(nullptr);
  world_->SetDestructionListener(nullptr);
  world_.reset();
  if (CurrentWorld() == this) CurrentWorld() = previous_;
}

PhysicsWorld* PhysicsWorld::Current() {
  return CurrentWorld();
}

Vector2 PhysicsWorld::gravity() const {
  const b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vector2 g) {
  world_->SetGravity(b2Vec2(g.x, g.y));
}

void PhysicsWorld::SetAllowSleeping(bool allow) {
  world_->SetAllowSleeping(allow);
}

int PhysicsWorld::bodyCount() const {
  return world_->GetBodyCount();
}

int PhysicsWorld::overlappingPairCount() const {
  return tracker_->touchingPairs();
}

void PhysicsWorld::Register(Rigidbody2D& body) {
  if (std::find(bodies_.begin(), bodies_.end(), &body) != bodies_.end()) return;
  bodies_.push_back(&body);
  writeOrderDirty_ = true;
}
void PhysicsWorld::Unregister(Rigidbody2D& body) {
  EraseOne(bodies_, &body);
  writeOrderDirty_ = true;
}
void PhysicsWorld::Register(Collider2D& collider) {
  if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end())
    colliders_.push_back(&collider);
}
void PhysicsWorld::Unregister(Collider2D& collider) {
  EraseOne(colliders_, &collider);
}
void PhysicsWorld::Register(Joint2D& joint) {
  if (std::find(joints_.begin(), joints_.end(), &joint) == joints_.end()) joints_.push_back(&joint);
}
void PhysicsWorld::Unregister(Joint2D& joint) {
  EraseOne(joints_, &joint);
}

void PhysicsWorld::WarnNoWorld(const char* what) {
  static bool warned = false;
  if (warned) return;
  warned = true;
  Log::Warning("PHYSICS", std::string(what) +
                              " enabled with no PhysicsWorld: it stays out of the simulation. "
                              "Make a PhysicsWorld (and add it to the engine) before the scene.");
}

void PhysicsWorld::FixedStep(float dt) {
  SyncBeforeStep(dt);
  stepping_ = true;
  world_->Step(dt, velocityIterations, positionIterations);
  stepping_ = false;
  WriteBack();
  Deliver();
}

void PhysicsWorld::SyncBeforeStep(float dt) {
  // Bodies first, so colliders and joints measure against where their bodies are now. The
  // collider and joint lists are copied because a collider that changed parents re-registers
  // itself and a joint may make its body.
  for (Rigidbody2D* b : bodies_) {
    if (b->gameObject().isDestroyed()) {
      b->Retire();
    } else {
      b->SyncToBody(dt);
    }
  }
  scratchColliders_ = colliders_;
  for (Collider2D* c : scratchColliders_) c->SyncBeforeStep();
  scratchJoints_ = joints_;
  for (Joint2D* j : scratchJoints_) j->SyncBeforeStep();
}

void PhysicsWorld::WriteBack() {
  if (writeOrderDirty_) {
    // Parents first: a parent's move drags its children's Transforms, which their own bodies
    // then correct.
    std::vector<std::pair<int, Rigidbody2D*>> order;
    order.reserve(bodies_.size());
    for (Rigidbody2D* b : bodies_) order.emplace_back(b->depth(), b);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    writeOrder_.clear();
    for (auto& [d, b] : order) writeOrder_.push_back(b);
    writeOrderDirty_ = false;
  }
  for (Rigidbody2D* b : writeOrder_) b->SyncFromBody();
}

void PhysicsWorld::Deliver() {
  std::vector<ContactTracker::Event> events;
  tracker_->Collect(events);
  if (events.empty()) return;
  std::vector<Weak<Behaviour>> receivers;
  for (const auto& e : events) {
    // Each side hears about the other; a side whose collider has gone hears nothing.
    for (int side = 0; side < 2; ++side) {
      const Weak<Collider2D>& selfHandle = side == 0 ? e.a : e.b;
      const Weak<Collider2D>& otherHandle = side == 0 ? e.b : e.a;
      Collider2D* self = selfHandle.Get();
      Collider2D* other = otherHandle.Get();
      if (!self || !other) continue;
      Receivers(*self, receivers);
      using Kind = ContactTracker::Event::Kind;
      if (e.kind == Kind::TriggerEnter) {
        CallEach(receivers, otherHandle, [&](Behaviour& b) { b.OnTriggerEnter2D(*other); });
      } else if (e.kind == Kind::TriggerExit) {
        CallEach(receivers, otherHandle, [&](Behaviour& b) { b.OnTriggerExit2D(*other); });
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
        for (int i = 0; i < e.pointCount; ++i) col.contacts.push_back({e.points[i], normal});
        CallEach(receivers, otherHandle, [&](Behaviour& b) { b.OnCollisionEnter2D(col); });
      }
    }
  }
}

}  // namespace engine
