#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
b2BodyType ToNative(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}
constexpr float kMinMass = 1e-4f;
}  // namespace

Rigidbody2D::~Rigidbody2D() {
  // Colliders leave first so Box2D never destroys fixtures behind their backs.
  for (Collider2D* c : std::vector<Collider2D*>(colliders_)) c->Detach();
  colliders_.clear();
  if (world_ && body_) world_->native().DestroyBody(body_);  // joints hear SayGoodbye
  body_ = nullptr;
  if (world_) world_->Unregister(*this);
}

b2Body* Rigidbody2D::EnsureBody() {
  if (body_) return body_;
  if (!world_) world_ = PhysicsWorld::Current();
  if (!world_) {
    PhysicsWorld::WarnNoWorld("Rigidbody2D");
    return nullptr;
  }
  if (world_->isStepping()) {
    Log::Error("PHYSICS", "a body cannot be made inside the physics step");
    return nullptr;
  }
  const Vector3 p = transform().position();
  b2BodyDef def;
  def.type = ToNative(type_);
  def.position.Set(p.x, p.y);
  def.angle = transform().rotation() * kDeg2Rad;
  def.linearVelocity.Set(velocity_.x, velocity_.y);
  def.angularVelocity = angularVelocity_ * kDeg2Rad;
  def.linearDamping = drag_;
  def.angularDamping = angularDrag_;
  def.gravityScale = gravityScale_;
  def.fixedRotation = freezeRotation_;
  def.bullet = bullet_;
  def.enabled = simulated_ && active_ && !retired_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->native().CreateBody(&def);
  world_->Register(*this);
  syncedVersion_ = transform().version();
  writtenPos_ = {p.x, p.y};
  writtenAngle_ = def.angle;
  ApplyMass();
  return body_;
}

void Rigidbody2D::OnEnable() {
  active_ = true;
  if (!EnsureBody()) return;
  UpdateEnabled();
  // Colliders that came first got bodies of their own; they move onto this one.
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>()) {
    if (c->isAttached() && c->attachedRigidbody() != this) c->Reattach();
  }
}

void Rigidbody2D::OnDisable() {
  active_ = false;
  UpdateEnabled();
}

void Rigidbody2D::UpdateEnabled() {
  if (!body_) return;
  const bool on = simulated_ && active_ && !retired_;
  if (body_->IsEnabled() != on) body_->SetEnabled(on);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == type_) return;
  type_ = type;
  if (!body_) return;
  body_->SetType(ToNative(type));
  ApplyMass();
  body_->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool value) {
  SetBodyType(value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

Vector2 Rigidbody2D::position() const {
  if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
  return transform().position();
}

void Rigidbody2D::SetPosition(Vector2 p) {
  Transform& t = transform();
  t.SetPosition({p.x, p.y, t.position().z});
  if (!body_) return;
  body_->SetTransform(b2Vec2(p.x, p.y), body_->GetAngle());
  body_->SetAwake(true);
  syncedVersion_ = t.version();
  writtenPos_ = p;
}

float Rigidbody2D::rotation() const {
  return body_ ? body_->GetAngle() * kRad2Deg : transform().rotation();
}

void Rigidbody2D::SetRotation(float degrees) {
  Transform& t = transform();
  t.SetRotation(degrees);
  if (!body_) return;
  body_->SetTransform(body_->GetPosition(), degrees * kDeg2Rad);
  body_->SetAwake(true);
  syncedVersion_ = t.version();
  writtenAngle_ = degrees * kDeg2Rad;
}

Vector2 Rigidbody2D::velocity() const {
  if (!body_) return velocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  velocity_ = v;
  restoreVelocity_ = false;  // an explicit velocity wins over a pending MovePosition sweep
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetMass(float kilograms) {
  if (!(kilograms >= kMinMass)) {
    Log::Warning("PHYSICS", "mass must be positive; using the smallest allowed");
    kilograms = kMinMass;
  }
  mass_ = kilograms;
  ApplyMass();
}

void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // Box2D derives mass from the shapes' density; keep its centre and inertia distribution and
  // rescale to the chosen mass.
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  const float c2 = b2Dot(md.center, md.center);
  b2MassData out;
  out.center = md.center;
  out.mass = mass_;
  const float centralInertia = md.mass > 0 ? (md.I - md.mass * c2) * (mass_ / md.mass) : 0.0f;
  out.I = centralInertia > 1e-9f ? centralInertia + mass_ * c2 : 0.0f;
  body_->SetMassData(&out);
}

void Rigidbody2D::SetDrag(float value) {
  drag_ = std::max(0.0f, value);
  if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float value) {
  angularDrag_ = std::max(0.0f, value);
  if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetGravityScale(float value) {
  gravityScale_ = value;
  if (body_) body_->SetGravityScale(value);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
  freezeRotation_ = value;
  if (!body_) return;
  body_->SetFixedRotation(value);
  ApplyMass();
}

void Rigidbody2D::SetBullet(bool value) {
  bullet_ = value;
  if (body_) body_->SetBullet(value);
}

void Rigidbody2D::SetSimulated(bool value) {
  simulated_ = value;
  UpdateEnabled();
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Force) {
    body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  } else {
    body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Force) {
    body_->ApplyTorque(torque, true);
  } else {
    body_->ApplyAngularImpulse(torque, true);
  }
}

void Rigidbody2D::MovePosition(Vector2 target) {
  hasMoveTarget_ = true;
  moveTarget_ = target;
}

void Rigidbody2D::AddCollider(Collider2D& c) {
  if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end())
    colliders_.push_back(&c);
}

void Rigidbody2D::RemoveCollider(Collider2D& c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
}

void Rigidbody2D::TeleportToTransform() {
  const Transform& t = transform();
  const Vector3 p = t.position();
  const float angle = t.rotation() * kDeg2Rad;
  body_->SetTransform(b2Vec2(p.x, p.y), angle);
  body_->SetAwake(true);
  syncedVersion_ = t.version();
  writtenPos_ = {p.x, p.y};
  writtenAngle_ = angle;
}

void Rigidbody2D::SyncToBody(float dt) {
  if (!body_ || retired_) return;
  if (transform().version() != syncedVersion_) TeleportToTransform();
  if (!hasMoveTarget_) return;
  hasMoveTarget_ = false;
  if (type_ == RigidbodyType2D::Kinematic && dt > 0) {
    const b2Vec2 from = body_->GetPosition();
    savedVelocity_ = velocity();
    body_->SetLinearVelocity(b2Vec2((moveTarget_.x - from.x) / dt, (moveTarget_.y - from.y) / dt));
    restoreVelocity_ = true;
  } else {
    body_->SetTransform(b2Vec2(moveTarget_.x, moveTarget_.y), body_->GetAngle());
    body_->SetAwake(true);
  }
}

void Rigidbody2D::SyncFromBody() {
  if (!body_ || retired_ || !body_->IsEnabled()) return;
  if (restoreVelocity_) {
    body_->SetLinearVelocity(b2Vec2(savedVelocity_.x, savedVelocity_.y));
    restoreVelocity_ = false;
  }
  if (type_ == RigidbodyType2D::Static) return;
  Transform& t = transform();
  const b2Vec2 p = body_->GetPosition();
  const float angle = body_->GetAngle();
  // A parent written back just before moves this Transform too, so compare versions as well.
  if (t.version() != syncedVersion_ || p.x != writtenPos_.x || p.y != writtenPos_.y ||
      angle != writtenAngle_) {
    t.SetPosition({p.x, p.y, t.position().z});
    t.SetRotation(angle * kRad2Deg);
    writtenPos_ = {p.x, p.y};
    writtenAngle_ = angle;
  }
  syncedVersion_ = t.version();
}

void Rigidbody2D::ForgetWorld() {
  body_ = nullptr;
  world_ = nullptr;
  colliders_.clear();
}

void Rigidbody2D::Retire() {
  if (!body_ || retired_) return;
  retired_ = true;
  body_->SetEnabled(false);
  for (Collider2D* c : colliders_) world_->contacts().DropPairs(*c);
}

int Rigidbody2D::depth() const {
  int d = 0;
  for (const Transform* t = transform().parent(); t; t = t->parent()) ++d;
  return d;
}

}  // namespace engine
