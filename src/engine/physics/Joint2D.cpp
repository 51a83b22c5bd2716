#include "engine/physics/Joint2D.h"

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Joint2D::~Joint2D() {
  DestroyNative();
  if (world_) world_->Unregister(*this);
}

void Joint2D::OnEnable() {
  world_ = PhysicsWorld::Current();
  if (!world_) {
    PhysicsWorld::WarnNoWorld("Joint2D");
    return;
  }
  world_->Register(*this);
  dirty_ = true;
}

void Joint2D::OnDisable() {
  DestroyNative();
  if (world_) world_->Unregister(*this);
  world_ = nullptr;
}

Rigidbody2D* Joint2D::attachedRigidbody() const {
  return GetComponent<Rigidbody2D>();
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  if (body == connected_.Get() && hadConnected_ == (body != nullptr)) return;
  connected_ = body;
  hadConnected_ = body != nullptr;
  haveLostAnchor_ = false;
  dirty_ = true;
}

void Joint2D::SetAnchor(Vector2 value) {
  anchor_ = value;
  dirty_ = true;
}

void Joint2D::SetConnectedAnchor(Vector2 value) {
  connectedAnchor_ = value;
  autoConnectedAnchor_ = false;
  dirty_ = true;
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool value) {
  autoConnectedAnchor_ = value;
  dirty_ = true;
}

void Joint2D::SetEnableCollision(bool value) {
  enableCollision_ = value;
  dirty_ = true;
}

void Joint2D::DestroyNative() {
  if (joint_ && world_ && !world_->isStepping()) world_->native().DestroyJoint(joint_);
  joint_ = nullptr;
}

void Joint2D::OnNativeJointLost() {
  if (!joint_) return;
  // Remember where the other end was, in case it was the connected body that went.
  const b2Vec2 b = joint_->GetAnchorB();
  lostAnchor_ = {b.x, b.y};
  haveLostAnchor_ = true;
  joint_ = nullptr;
  dirty_ = true;
}

void Joint2D::ForgetWorld() {
  joint_ = nullptr;
  world_ = nullptr;
}

void Joint2D::SyncBeforeStep() {
  if (!world_ || gameObject().isDestroyed()) return;
  if (hadConnected_ && !connected_) {
    // The connected body was destroyed: hold on to the world where it was.
    hadConnected_ = false;
    if (haveLostAnchor_ && !autoConnectedAnchor_) connectedAnchor_ = lostAnchor_;
    dirty_ = true;
  }
  haveLostAnchor_ = false;
  if (dirty_) {
    DestroyNative();
    Create();
  }
  if (joint_) BeforeStep();
}

void Joint2D::Create() {
  dirty_ = false;
  Rigidbody2D* own = attachedRigidbody();
  b2Body* a = own ? own->EnsureBody() : nullptr;
  if (!a) {
    if (own == nullptr && !warnedNoBody_) {
      warnedNoBody_ = true;
      Log::Warning("PHYSICS", "joint on '" + gameObject().name +
                                  "' needs a Rigidbody2D on the same object; it holds nothing");
    }
    return;
  }
  b2Body* b = world_->groundBody();
  if (Rigidbody2D* other = connected_.Get()) {
    b = other->EnsureBody();
    if (!b) return;
  }
  if (a == b) {
    if (!warnedNoBody_) {
      warnedNoBody_ = true;
      Log::Warning("PHYSICS", "joint on '" + gameObject().name + "' is connected to its own body");
    }
    return;
  }
  if (autoConnectedAnchor_) {
    const b2Vec2 local = b->GetLocalPoint(a->GetWorldPoint(b2Vec2(anchor_.x, anchor_.y)));
    connectedAnchor_ = {local.x, local.y};
  }
  BeforeCreate(*a, *b);
  joint_ = CreateNative(*a, *b);
}

void Joint2D::FillDef(b2JointDef& def, b2Body& a, b2Body& b) {
  def.bodyA = &a;
  def.bodyB = &b;
  def.collideConnected = enableCollision_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
}

}  // namespace engine
