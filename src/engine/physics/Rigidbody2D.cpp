/*
 * Ties a Box2D body to its object's Transform and keeps settings such as type, mass and damping in
 * Impl, so they can be set before a body exists. EnsureBody builds the body from those values, and
 * later setter calls update both the stored copy and the live body. Around a step, SyncToBody
 * carries Transform changes and MovePosition targets into Box2D, then SyncFromBody carries the
 * resulting pose back. Both rely on syncedVersion, writtenPos and writtenAngle to tell an outside
 * Transform change from one made here. Public angles are in degrees and are converted where they
 * meet Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BodyImpl.h"
#include "engine/physics/internal/ColliderImpl.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {
namespace {
// Dynamic leaves the switch and shares the last return, so a value outside the enum becomes
// dynamic too.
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

// No Box2D body is made yet; that waits for EnsureBody. The counter goes up here and in the
// destructor, so it changes whenever a Rigidbody2D comes or goes.
Rigidbody2D::Rigidbody2D() : impl_(std::make_unique<Impl>(*this)) {
  ++Impl::madeOrGone;
}

Rigidbody2D::~Rigidbody2D() {
  ++Impl::madeOrGone;
  Impl& m = *impl_;
  // Colliders leave first so Box2D never destroys fixtures behind their backs.
  for (Collider2D* c : PooledVector<Collider2D*>(m.colliders)) c->impl().Detach();
  m.colliders.clear();
  if (m.world && m.body) m.world->impl().world->DestroyBody(m.body);  // joints hear SayGoodbye
  m.body = nullptr;
  if (m.world) {
    m.world->impl().bodies.Remove(this);
    m.world->impl().writeOrderDirty = true;
  }
}

// Returns the existing body or makes one from the stored settings. The result is null without a
// world or during a step, so callers must check it.
b2Body* Rigidbody2D::Impl::EnsureBody() {
  if (body) return body;
  if (!world) world = WorldOf(self);
  if (!world) {
    WarnNoWorld("Rigidbody2D");
    return nullptr;
  }
  if (world->isStepping()) {
    Log::Error("PHYSICS", "a body cannot be made inside the physics step");
    return nullptr;
  }
  const Transform& t = self.transform();
  const Vector3 p = t.position();
  b2BodyDef def;
  def.type = ToNative(type);
  def.position.Set(p.x, p.y);
  def.angle = t.rotation() * kDeg2Rad;
  def.linearVelocity.Set(velocity.x, velocity.y);
  def.angularVelocity = angularVelocity * kDeg2Rad;
  def.linearDamping = drag;
  def.angularDamping = angularDrag;
  def.gravityScale = gravityScale;
  def.fixedRotation = freezeRotation;
  def.bullet = bullet;
  def.enabled = simulated && active && !retired;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&self);
  body = world->impl().world->CreateBody(&def);
  transform = &self.transform();
  world->impl().bodies.Add(&self);
  world->impl().writeOrderDirty = true;
  // Records the pose the body was made with, so the next SyncToBody does not teleport it and
  // SyncFromBody skips the write if it has not moved.
  syncedVersion = t.version();
  writtenPos = {p.x, p.y};
  writtenAngle = def.angle;
  ApplyMass();
  return body;
}

void Rigidbody2D::OnEnable() {
  // Set before EnsureBody, which reads it for def.enabled. If the body already exists,
  // UpdateEnabled switches it back on.
  impl_->active = true;
  if (!impl_->EnsureBody()) return;
  impl_->UpdateEnabled();
  // Colliders that came first got bodies of their own; they move onto this one.
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>()) {
    if (c->isAttached() && c->attachedRigidbody() != this) c->impl().Reattach();
  }
}

void Rigidbody2D::OnDisable() {
  impl_->active = false;
  impl_->UpdateEnabled();
}

// The body is enabled while simulated, active and not retired all hold. SetSimulated(true) on an
// inactive object therefore changes nothing until OnEnable.
void Rigidbody2D::Impl::UpdateEnabled() {
  if (!body) return;
  const bool on = simulated && active && !retired;
  if (body->IsEnabled() != on) body->SetEnabled(on);
}

RigidbodyType2D Rigidbody2D::bodyType() const {
  return impl_->type;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  Impl& m = *impl_;
  if (type == m.type) return;
  m.type = type;
  if (!m.body) return;
  m.body->SetType(ToNative(type));
  // Box2D recomputes mass from density when the type changes, so the chosen mass must be applied
  // again afterwards.
  m.ApplyMass();
  m.body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool value) {
  SetBodyType(value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

// With a body this is Box2D's pose, so a Transform moved directly shows up here after the next
// SyncToBody.
Vector2 Rigidbody2D::position() const {
  if (b2Body* b = impl_->body) return {b->GetPosition().x, b->GetPosition().y};
  return transform().position();
}

void Rigidbody2D::SetPosition(Vector2 p) {
  Impl& m = *impl_;
  Transform& t = transform();
  t.SetPosition({p.x, p.y, t.position().z});
  if (!m.body) return;
  m.body->SetTransform(b2Vec2(p.x, p.y), m.body->GetAngle());
  m.body->SetAwake(true);
  // Takes the version after the Transform change above, so SyncToBody does not treat it as an
  // outside move.
  m.syncedVersion = t.version();
  m.writtenPos = p;
}

float Rigidbody2D::rotation() const {
  return impl_->body ? impl_->body->GetAngle() * kRad2Deg : transform().rotation();
}

void Rigidbody2D::SetRotation(float degrees) {
  Impl& m = *impl_;
  Transform& t = transform();
  t.SetRotation(degrees);
  if (!m.body) return;
  m.body->SetTransform(m.body->GetPosition(), degrees * kDeg2Rad);
  m.body->SetAwake(true);
  m.syncedVersion = t.version();
  // Kept in radians, because SyncFromBody compares it exactly with the body's own angle.
  m.writtenAngle = degrees * kDeg2Rad;
}

// Without a body this is the last value set, not the last one simulated.
Vector2 Rigidbody2D::velocity() const {
  if (!impl_->body) return impl_->velocity;
  const b2Vec2 v = impl_->body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  Impl& m = *impl_;
  m.velocity = v;
  m.restoreVelocity = false;  // an explicit velocity wins over a pending MovePosition sweep
  if (m.body) m.body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
  return impl_->body ? impl_->body->GetAngularVelocity() * kRad2Deg : impl_->angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  impl_->angularVelocity = degreesPerSecond;
  if (impl_->body) impl_->body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

float Rigidbody2D::mass() const {
  return impl_->mass;
}

void Rigidbody2D::SetMass(float kilograms) {
  // Written as a negated test so that NaN, which fails every comparison, is also replaced by the
  // minimum.
  if (!(kilograms >= kMinMass)) {
    Log::Warning("PHYSICS", "mass must be positive; using the smallest allowed");
    kilograms = kMinMass;
  }
  impl_->mass = kilograms;
  impl_->ApplyMass();
}

void Rigidbody2D::Impl::ApplyMass() {
  if (!body || body->GetType() != b2_dynamicBody) return;
  // Box2D derives mass from the shapes' density; keep its centre and inertia distribution and
  // rescale to the chosen mass.
  body->ResetMassData();
  b2MassData md;
  body->GetMassData(&md);
  // Box2D gives inertia about the body's origin, so the mass * c2 part is removed before scaling
  // and added back for the new mass. With md.mass 4, centre (1, 0), md.I 6 and a chosen mass of 2,
  // the central inertia is (6 - 4) * 0.5 = 1 and out.I is 1 + 2 * 1 = 3.
  const float c2 = b2Dot(md.center, md.center);
  b2MassData out;
  out.center = md.center;
  out.mass = mass;
  const float centralInertia = md.mass > 0 ? (md.I - md.mass * c2) * (mass / md.mass) : 0.0f;
  out.I = centralInertia > 1e-9f ? centralInertia + mass * c2 : 0.0f;
  body->SetMassData(&out);
}

float Rigidbody2D::drag() const {
  return impl_->drag;
}

void Rigidbody2D::SetDrag(float value) {
  // The argument order matters: std::max returns its first argument when the comparison fails, so
  // NaN becomes 0 just as negative values do.
  impl_->drag = std::max(0.0f, value);
  if (impl_->body) impl_->body->SetLinearDamping(impl_->drag);
}

float Rigidbody2D::angularDrag() const {
  return impl_->angularDrag;
}

void Rigidbody2D::SetAngularDrag(float value) {
  impl_->angularDrag = std::max(0.0f, value);
  if (impl_->body) impl_->body->SetAngularDamping(impl_->angularDrag);
}

float Rigidbody2D::gravityScale() const {
  return impl_->gravityScale;
}

void Rigidbody2D::SetGravityScale(float value) {
  impl_->gravityScale = value;
  if (impl_->body) impl_->body->SetGravityScale(value);
}

bool Rigidbody2D::freezeRotation() const {
  return impl_->freezeRotation;
}

void Rigidbody2D::SetFreezeRotation(bool value) {
  impl_->freezeRotation = value;
  if (!impl_->body) return;
  impl_->body->SetFixedRotation(value);
  // SetFixedRotation makes Box2D recompute mass from density, so the chosen mass is restored here.
  impl_->ApplyMass();
}

bool Rigidbody2D::isBullet() const {
  return impl_->bullet;
}

void Rigidbody2D::SetBullet(bool value) {
  impl_->bullet = value;
  if (impl_->body) impl_->body->SetBullet(value);
}

bool Rigidbody2D::simulated() const {
  return impl_->simulated;
}

void Rigidbody2D::SetSimulated(bool value) {
  impl_->simulated = value;
  impl_->UpdateEnabled();
}

// Without a body the force is dropped, not kept for later as the settings are. Passing true wakes
// a sleeping body.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  b2Body* b = impl_->body;
  if (!b) return;
  if (mode == ForceMode2D::Force) {
    b->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  } else {
    b->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  b2Body* b = impl_->body;
  if (!b) return;
  if (mode == ForceMode2D::Force) {
    b->ApplyTorque(torque, true);
  } else {
    b->ApplyAngularImpulse(torque, true);
  }
}

// Just stores the target for the next SyncToBody; a second call before then replaces the first.
void Rigidbody2D::MovePosition(Vector2 target) {
  impl_->hasMoveTarget = true;
  impl_->moveTarget = target;
}

const PooledVector<Collider2D*>& Rigidbody2D::attachedColliders() const {
  return impl_->colliders;
}

void Rigidbody2D::Impl::AddCollider(Collider2D& c) {
  if (std::find(colliders.begin(), colliders.end(), &c) == colliders.end()) colliders.push_back(&c);
}

void Rigidbody2D::Impl::RemoveCollider(Collider2D& c) {
  std::erase(colliders, &c);
}

// Needs a body; SyncToBody checks for one first. Velocity is kept, since SetTransform changes the
// pose alone.
void Rigidbody2D::Impl::TeleportToTransform() {
  const Transform& t = self.transform();
  const Vector3 p = t.position();
  const float angle = t.rotation() * kDeg2Rad;
  body->SetTransform(b2Vec2(p.x, p.y), angle);
  body->SetAwake(true);
  syncedVersion = t.version();
  writtenPos = {p.x, p.y};
  writtenAngle = angle;
}

void Rigidbody2D::Impl::SyncToBody(float dt) {
  if (!body || retired) return;
  // Goes before the move target, so a sweep starts from the pose the Transform was given.
  if (transform->version() != syncedVersion) TeleportToTransform();
  if (!hasMoveTarget) return;
  hasMoveTarget = false;
  // Sweeps by setting the velocity that covers the distance in one step: from x = 2 to x = 3 with
  // dt = 0.02 gives 50 units/s. A dt of 0 would divide by zero, so it takes the teleport branch.
  if (type == RigidbodyType2D::Kinematic && dt > 0) {
    const b2Vec2 from = body->GetPosition();
    // Must be read before the sweep velocity replaces it; SyncFromBody puts it back after the
    // step.
    savedVelocity = self.velocity();
    body->SetLinearVelocity(b2Vec2((moveTarget.x - from.x) / dt, (moveTarget.y - from.y) / dt));
    restoreVelocity = true;
  } else {
    body->SetTransform(b2Vec2(moveTarget.x, moveTarget.y), body->GetAngle());
    body->SetAwake(true);
  }
}

void Rigidbody2D::Impl::SyncFromBody() {
  if (!body || retired || !body->IsEnabled()) return;
  // Comes before the static check, so the sweep velocity is undone even if the type has changed
  // since.
  if (restoreVelocity) {
    body->SetLinearVelocity(b2Vec2(savedVelocity.x, savedVelocity.y));
    restoreVelocity = false;
  }
  if (type == RigidbodyType2D::Static) return;
  Transform& t = *transform;
  const b2Vec2 p = body->GetPosition();
  const float angle = body->GetAngle();
  // A parent written back just before moves this Transform too, so compare versions as well.
  const unsigned long long v = t.version();
  // Exact comparison is intended: a resting body returns the same floats, and skipping the write
  // leaves the Transform's version alone.
  if (v == syncedVersion && p.x == writtenPos.x && p.y == writtenPos.y && angle == writtenAngle)
    return;
  t.SetPositionAndRotation({p.x, p.y, t.position().z}, angle * kRad2Deg);
  writtenPos = {p.x, p.y};
  writtenAngle = angle;
  syncedVersion = Transform::latestVersion();  // the change just made is the newest
}

// Drops the pointers without destroying the body, which belongs to the world. The settings stay,
// so EnsureBody can build a new body from them.
void Rigidbody2D::Impl::ForgetWorld() {
  body = nullptr;
  world = nullptr;
  colliders.clear();
}

void Rigidbody2D::Impl::Retire() {
  if (!body || retired) return;
  // Nothing here clears this flag, so UpdateEnabled cannot switch the body on again and both syncs
  // skip it.
  retired = true;
  body->SetEnabled(false);
  for (Collider2D* c : colliders) world->impl().tracker.DropPairs(*c);
}

// Counts ancestors: 0 for a root object, 2 for a grandchild.
int Rigidbody2D::Impl::depth() const {
  int d = 0;
  for (const Transform* t = self.transform().parent(); t; t = t->parent()) ++d;
  return d;
}

}  // namespace engine
