/*
 * Rebuilds a running game's Box2D bodies, fixtures and joints in a separate world and steps that
 * copy at a fixed rate. The constructor takes the snapshot and remembers the source of each
 * dynamic body's polygons; Record compares those with the source and queues the changed shapes;
 * Frame uses up the queue, one batch per step. Record must be given the world that was copied,
 * while Frame touches only the copy.
 */
#include "BareWorld.h"

#include <algorithm>
#include <unordered_map>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/WorldImpl.h"

namespace bench {
namespace {
// For the source's fixtures only: a copied fixture carries an owner's index in its user data, not
// a pointer.
engine::Collider2D* OwnerOf(b2Fixture* f) {
  return reinterpret_cast<engine::Collider2D*>(f->GetUserData().pointer);
}
}  // namespace

// The base filter applies the category, mask and group rules first. The indices are then put in
// order because pairs are stored smaller first: owners 7 and 2 are looked up as (2, 7).
bool BareWorld::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  if (!b2ContactFilter::ShouldCollide(a, b)) return false;
  int x = static_cast<int>(a->GetUserData().pointer),
      y = static_cast<int>(b->GetUserData().pointer);
  if (x > y) std::swap(x, y);
  return !std::binary_search(ignored.begin(), ignored.end(), std::pair{x, y});
}

BareWorld::BareWorld(const engine::PhysicsWorld& source) {
  b2World& from = *source.impl().world;
  world_ = std::make_unique<b2World>(from.GetGravity());
  // The world keeps a bare pointer to the filter, so filter_ is declared before world_ and
  // outlives it.
  world_->SetContactFilter(&filter_);
  velocityIterations_ = source.velocityIterations;
  positionIterations_ = source.positionIterations;
  std::unordered_map<b2Body*, b2Body*> bodies;
  std::unordered_map<const engine::Collider2D*, int> owners;
  std::vector<engine::Collider2D*> owned;
  for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.gravityScale = b->GetGravityScale();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.awake = b->IsAwake();
    def.enabled = b->IsEnabled();
    def.allowSleep = b->IsSleepingAllowed();
    b2Body* copy = world_->CreateBody(&def);
    bodies[b] = copy;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      engine::Collider2D* owner = OwnerOf(f);
      // Colliders are numbered in the order they are met, and several fixtures of one collider
      // share its number: owners A, A, B give 0, 0, 1.
      auto [it, made] = owners.try_emplace(owner, static_cast<int>(owned.size()));
      if (made) owned.push_back(owner);
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      fd.userData.pointer = static_cast<uintptr_t>(it->second);
      b2Fixture* copied = copy->CreateFixture(&fd);
      if (f->GetType() == b2Shape::e_polygon && def.type == b2_dynamicBody) {
        tracked_.push_back({f, b, copied, *static_cast<const b2PolygonShape*>(f->GetShape())});
      }
    }
    // Copied after the fixtures, because CreateFixture recomputes the body's mass from their
    // densities and would overwrite it.
    b2MassData mass;
    b->GetMassData(&mass);
    if (def.type == b2_dynamicBody) copy->SetMassData(&mass);
  }
  // Joints wait until every body is copied, since both ends are looked up in the map.
  for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
    b2Body* a = bodies[j->GetBodyA()];
    b2Body* b = bodies[j->GetBodyB()];
    if (j->GetType() == e_distanceJoint) {
      auto* d = static_cast<b2DistanceJoint*>(j);
      b2DistanceJointDef def;
      def.bodyA = a;
      def.bodyB = b;
      def.localAnchorA = d->GetLocalAnchorA();
      def.localAnchorB = d->GetLocalAnchorB();
      def.length = d->GetLength();
      def.minLength = d->GetMinLength();
      def.maxLength = d->GetMaxLength();
      def.stiffness = d->GetStiffness();
      def.damping = d->GetDamping();
      def.collideConnected = d->GetCollideConnected();
      world_->CreateJoint(&def);
    } else if (j->GetType() == e_revoluteJoint) {
      auto* r = static_cast<b2RevoluteJoint*>(j);
      b2RevoluteJointDef def;
      def.bodyA = a;
      def.bodyB = b;
      def.localAnchorA = r->GetLocalAnchorA();
      def.localAnchorB = r->GetLocalAnchorB();
      def.referenceAngle = r->GetReferenceAngle();
      def.enableLimit = r->IsLimitEnabled();
      def.lowerAngle = r->GetLowerLimit();
      def.upperAngle = r->GetUpperLimit();
      def.enableMotor = r->IsMotorEnabled();
      def.motorSpeed = r->GetMotorSpeed();
      def.maxMotorTorque = r->GetMaxMotorTorque();
      def.collideConnected = r->GetCollideConnected();
      world_->CreateJoint(&def);
    }
  }
  // The game's ignored pairs, asked once of the engine, as the filter's sorted list.
  for (int i = 0; i < static_cast<int>(owned.size()); ++i) {
    // Starting at i + 1 asks about each pair once and stores it smaller index first, as the filter
    // expects.
    for (int k = i + 1; k < static_cast<int>(owned.size()); ++k) {
      if (owned[i] && owned[k] && engine::Physics2D::GetIgnoreCollision(*owned[i], *owned[k]))
        filter_.ignored.emplace_back(i, k);
    }
  }
  // The binary search needs this order, and it must be ready before the first step, which already
  // consults the filter.
  std::sort(filter_.ignored.begin(), filter_.ignored.end());
  // A step of no time finds the pairs of the bodies just made, which the game found long ago;
  // nothing moves.
  world_->Step(0, velocityIterations_, positionIterations_);
}

BareWorld::~BareWorld() = default;

namespace {
// Exact comparison, so the slightest bend counts as a change. The counts are compared first
// because only the first m_count vertices are meaningful.
bool SameShape(const b2PolygonShape& a, const b2PolygonShape& b) {
  if (a.m_count != b.m_count || a.m_radius != b.m_radius) return false;
  for (int i = 0; i < a.m_count; ++i) {
    if (a.m_vertices[i] != b.m_vertices[i]) return false;
  }
  return true;
}
}  // namespace

void BareWorld::Record(const engine::PhysicsWorld& source) {
  // Only fixtures still on the body they were copied from: one destroyed since is not followed.
  std::unordered_map<const b2Fixture*, const b2Body*> alive;
  for (const b2Body* b = source.impl().world->GetBodyList(); b; b = b->GetNext()) {
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) alive[f] = b;
  }
  Batch batch;
  for (Tracked& t : tracked_) {
    auto it = alive.find(t.source);
    // This test comes before anything reads through t.source, which dangles once its fixture is
    // destroyed; the lookup uses only the pointer's value.
    if (it == alive.end() || it->second != t.sourceBody ||
        t.source->GetType() != b2Shape::e_polygon)
      continue;
    const auto& now = *static_cast<const b2PolygonShape*>(t.source->GetShape());
    if (SameShape(now, t.last)) continue;
    t.last = now;
    batch.shapes.emplace_back(t.copy, now);
    b2Body* body = t.copy->GetBody();
    // The constructor tracked fixtures body by body, so those of one body are adjacent and
    // checking the last entry gives one mass per body.
    if (batch.masses.empty() || batch.masses.back().first != body) {
      b2MassData mass;
      t.sourceBody->GetMassData(&mass);
      batch.masses.emplace_back(body, mass);
    }
  }
  // Calls that found no change leave no batch, so batches follow the changes, not the frames: 30
  // calls with 10 unchanged queue 20, used by the next 20 steps.
  if (!batch.shapes.empty()) batches_.push_back(std::move(batch));
}

void BareWorld::ApplyBatch() {
  if (nextBatch_ >= batches_.size()) return;
  const Batch& batch = batches_[nextBatch_++];
  // All shapes go in before any mass is remade, because ResetMassData reads every fixture of the
  // body.
  for (const auto& [fixture, shape] : batch.shapes)
    *static_cast<b2PolygonShape*>(fixture->GetShape()) = shape;
  // As the game does after reshaping: the body wakes, and its mass is made from the new shapes
  // and then scaled to the body's chosen mass.
  for (const auto& [body, mass] : batch.masses) {
    body->SetAwake(true);
    body->ResetMassData();
    body->SetMassData(&mass);
  }
}

// Time short of a step carries over to the next call. With frames of 1/60 s and steps of 0.02 s,
// the first frame takes no step and the next five take one each, so six frames make five steps.
// The 1e-9 lets a remainder that rounding left just under a step still count.
void BareWorld::Frame(double seconds) {
  accumulator_ += seconds;
  while (accumulator_ + 1e-9 >= step_) {
    accumulator_ -= step_;
    ApplyBatch();
    world_->Step(step_, velocityIterations_, positionIterations_);
  }
}

}  // namespace bench
