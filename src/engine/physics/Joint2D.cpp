/*
 * Manages the life of the Box2D joint behind a component. Setters only record values and set
 * dirty; SyncBeforeStep, which the world calls after syncing its bodies, then destroys the old
 * joint and makes a new one through the kind supplied by the derived class. OnEnable enters the
 * component in the world's registry, from which the world finds the joints to sync. When the
 * native joint goes with a body or the world, only the pointers are dropped.
 */
#include "engine/physics/Joint2D.h"

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/BodyImpl.h"
#include "engine/physics/internal/JointImpl.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {

Joint2D::Joint2D(bool autoConnectedAnchor)
    : impl_(std::make_unique<Impl>(*this, autoConnectedAnchor)) {}

Joint2D::~Joint2D() {
  impl_->DestroyNative();
  if (impl_->world) impl_->world->impl().joints.Remove(this);
}

void Joint2D::OnEnable() {
  Impl& m = *impl_;
  m.world = WorldOf(*this);
  if (!m.world) {
    WarnNoWorld("Joint2D");
    return;
  }
  m.world->impl().joints.Add(this);
  m.dirty = true;
}

void Joint2D::OnDisable() {
  Impl& m = *impl_;
  // Must come before world is cleared, because DestroyNative reaches Box2D through it.
  m.DestroyNative();
  if (m.world) m.world->impl().joints.Remove(this);
  m.world = nullptr;
}

Rigidbody2D* Joint2D::connectedBody() const {
  return impl_->connected.Get();
}
Vector2 Joint2D::anchor() const {
  return impl_->anchor;
}
Vector2 Joint2D::connectedAnchor() const {
  return impl_->connectedAnchor;
}
bool Joint2D::autoConfigureConnectedAnchor() const {
  return impl_->autoConnectedAnchor;
}
bool Joint2D::enableCollision() const {
  return impl_->enableCollision;
}
bool Joint2D::isCreated() const {
  return impl_->joint != nullptr;
}

Rigidbody2D* Joint2D::attachedRigidbody() const {
  return GetComponent<Rigidbody2D>();
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  Impl& m = *impl_;
  // Once the connected body is destroyed, the handle reads null while hadConnected is still true.
  // Passing nullptr then counts as a change, and clearing haveLostAnchor below stops the next sync
  // from moving connectedAnchor.
  if (body == m.connected.Get() && m.hadConnected == (body != nullptr)) return;
  m.connected = body;
  m.hadConnected = body != nullptr;
  m.haveLostAnchor = false;
  m.dirty = true;
}

void Joint2D::SetAnchor(Vector2 value) {
  impl_->anchor = value;
  impl_->dirty = true;
}

void Joint2D::SetConnectedAnchor(Vector2 value) {
  impl_->connectedAnchor = value;
  impl_->autoConnectedAnchor = false;
  impl_->dirty = true;
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool value) {
  impl_->autoConnectedAnchor = value;
  impl_->dirty = true;
}

void Joint2D::SetEnableCollision(bool value) {
  impl_->enableCollision = value;
  impl_->dirty = true;
}

void Joint2D::Impl::DestroyNative() {
  // Box2D is locked during a step and cannot destroy joints then.
  if (joint && world && !world->isStepping()) world->impl().world->DestroyJoint(joint);
  joint = nullptr;
}

void Joint2D::Impl::OnNativeJointLost() {
  if (!joint) return;
  // Remember where the other end was, in case it was the connected body that went.
  const b2Vec2 b = joint->GetAnchorB();
  // This is a world point, which can serve as connectedAnchor because the ground body sits
  // unrotated at the origin.
  lostAnchor = {b.x, b.y};
  haveLostAnchor = true;
  joint = nullptr;
  dirty = true;
}

void Joint2D::Impl::ForgetWorld() {
  joint = nullptr;
  world = nullptr;
}

void Joint2D::Impl::SyncBeforeStep() {
  if (!world || self.gameObject().isDestroyed()) return;
  if (hadConnected && !connected) {
    // The connected body was destroyed: hold on to the world where it was.
    hadConnected = false;
    if (haveLostAnchor && !autoConnectedAnchor) connectedAnchor = lostAnchor;
    dirty = true;
  }
  // Also discards an anchor saved when the joint was lost but the connected body lived on, so it
  // cannot be used for a later loss.
  haveLostAnchor = false;
  if (dirty) {
    DestroyNative();
    Create();
  }
  if (joint && kind) kind->BeforeStep();
}

void Joint2D::Impl::Create() {
  // Cleared first, so an attempt that ends early is not repeated before each step but waits until
  // dirty is set again.
  dirty = false;
  Rigidbody2D* own = self.attachedRigidbody();
  b2Body* a = own ? own->impl().EnsureBody() : nullptr;
  if (!a || !kind) {
    if (own == nullptr && !warnedNoBody) {
      warnedNoBody = true;
      Log::Warning("PHYSICS", "joint on '" + self.gameObject().name +
                                  "' needs a Rigidbody2D on the same object; it holds nothing");
    }
    return;
  }
  b2Body* b = world->impl().ground;
  if (Rigidbody2D* other = connected.Get()) {
    b = other->impl().EnsureBody();
    if (!b) return;
  }
  if (a == b) {
    if (!warnedNoBody) {
      warnedNoBody = true;
      Log::Warning("PHYSICS",
                   "joint on '" + self.gameObject().name + "' is connected to its own body");
    }
    return;
  }
  if (autoConnectedAnchor) {
    // An anchor of (1, 0) on an unrotated body at (3, 2) is the world point (4, 2); for an
    // unrotated other body at (5, 2) that gives (-1, 0).
    const b2Vec2 local = b->GetLocalPoint(a->GetWorldPoint(b2Vec2(anchor.x, anchor.y)));
    connectedAnchor = {local.x, local.y};
  }
  kind->BeforeCreate(*a, *b);
  joint = kind->Create(*a, *b);
}

void Joint2D::Impl::FillDef(b2JointDef& def, b2Body& a, b2Body& b) {
  def.bodyA = &a;
  def.bodyB = &b;
  def.collideConnected = enableCollision;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&self);
}

}  // namespace engine
