#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {
constexpr float kFrameTolerance = 1e-5f;
// Box2D welds points closer than half a slop and needs some area; stay clear of both.
constexpr float kWeld = b2_linearSlop;
constexpr float kMinArea2 = 2 * b2_linearSlop * b2_linearSlop;

bool Near(Vector2 a, Vector2 b) {
  return std::fabs(a.x - b.x) <= kFrameTolerance && std::fabs(a.y - b.y) <= kFrameTolerance;
}

}  // namespace

float Collider2D::Frame::RadiusScale() const {
  return std::max(axisX.Magnitude(), axisY.Magnitude());
}

bool Collider2D::Frame::NearlyEquals(const Frame& o) const {
  return Near(origin, o.origin) && Near(axisX, o.axisX) && Near(axisY, o.axisY);
}

Collider2D::~Collider2D() {
  Detach();
  if (inIgnoreSet) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->contacts().ForgetIgnored(*this);
  }
}

void Collider2D::OnEnable() {
  active_ = true;
  Attach();
}

void Collider2D::OnDisable() {
  active_ = false;
  Detach();
}

Rigidbody2D* Collider2D::FindRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>()) return rb;
  }
  return nullptr;
}

void Collider2D::Attach() {
  if (world_ || !active_ || gameObject().isDestroyed()) return;
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) {
    PhysicsWorld::WarnNoWorld("Collider2D");
    return;
  }
  if (w->isStepping()) {
    Log::Error("PHYSICS", "a collider cannot be attached inside the physics step");
    return;
  }
  Rigidbody2D* rb = FindRigidbody();
  b2Body* body = rb ? rb->EnsureBody() : nullptr;
  if (rb && !body) return;
  world_ = w;
  retired_ = false;
  if (rb) {
    host_ = rb;
    body_ = body;
    rb->AddCollider(*this);
  } else {
    const Vector3 p = transform().position();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = transform().rotation() * kDeg2Rad;
    ownBody_ = body_ = w->native().CreateBody(&def);
  }
  bodyFrame_ = BodyFrame(host_ ? host_->transform() : transform());
  CreateFixtures();
  if (host_) host_->ApplyMass();
  syncedVersion_ = transform().version();
  w->Register(*this);
}

void Collider2D::Detach() {
  if (!world_) return;
  if (world_->isStepping()) {
    Log::Error("PHYSICS", "a collider cannot be removed inside the physics step");
    return;
  }
  DestroyFixtures();
  world_->contacts().DropPairs(*this);
  if (host_) {
    host_->RemoveCollider(*this);
    host_->ApplyMass();
  }
  if (ownBody_) world_->native().DestroyBody(ownBody_);
  host_ = nullptr;
  body_ = ownBody_ = nullptr;
  world_->Unregister(*this);
  world_ = nullptr;
}

void Collider2D::Reattach() {
  if (world_ && FindRigidbody() == host_) return;
  Detach();
  Attach();
}

void Collider2D::Rebuild() {
  DestroyFixtures();
  bodyFrame_ = BodyFrame(host_ ? host_->transform() : transform());
  CreateFixtures();
  if (host_) host_->ApplyMass();
}

void Collider2D::ShapeChanged() {
  if (world_ && !retired_) Rebuild();
}

void Collider2D::SyncBeforeStep() {
  if (!world_) return;
  if (gameObject().isDestroyed()) {
    // Leaves the simulation now; the object itself goes at the end of the frame.
    if (!retired_) {
      retired_ = true;
      if (ownBody_) {
        ownBody_->SetEnabled(false);
      } else {
        DestroyFixtures();
      }
      world_->contacts().DropPairs(*this);
    }
    return;
  }
  const unsigned long long v = transform().version();
  if (v != syncedVersion_) {
    syncedVersion_ = v;
    // A body on the collider's own object is always the nearest; only others need a search.
    const bool ownObjectBody = host_ && &host_->gameObject() == &gameObject();
    if (!ownObjectBody && FindRigidbody() != host_) {
      Reattach();
      return;
    }
    if (ownBody_) {
      const Vector3 p = transform().position();
      const float angle = transform().rotation() * kDeg2Rad;
      const b2Vec2 at = ownBody_->GetPosition();
      if (at.x != p.x || at.y != p.y || ownBody_->GetAngle() != angle)
        ownBody_->SetTransform(b2Vec2(p.x, p.y), angle);
    }
    if (!BodyFrame(host_ ? host_->transform() : transform()).NearlyEquals(bodyFrame_)) Rebuild();
  }
  SyncExtra();
}

Collider2D::Frame Collider2D::LocalToWorld() const {
  const Transform& t = transform();
  Frame f;
  const Vector3 o = t.TransformPoint({0, 0, 0});
  f.origin = o;
  f.axisX = Vector2(t.TransformPoint({1, 0, 0})) - f.origin;
  f.axisY = Vector2(t.TransformPoint({0, 1, 0})) - f.origin;
  return f;
}

Collider2D::Frame Collider2D::BodyFrame(const Transform& host) const {
  // Composed from local values so far-away objects do not pick up rounding noise.
  Frame m;
  for (const Transform* t = &transform(); t && t != &host; t = t->parent()) {
    const float r = t->localRotation();
    const Vector3 s = t->localScale();
    const Vector3 lp = t->localPosition();
    m.origin = math::RotateScale(m.origin, r, s) + Vector2(lp.x, lp.y);
    m.axisX = math::RotateScale(m.axisX, r, s);
    m.axisY = math::RotateScale(m.axisY, r, s);
  }
  const Vector3 hs = host.lossyScale();
  auto scale = [&hs](Vector2 v) { return Vector2{v.x * hs.x, v.y * hs.y}; };
  m.origin = scale(m.origin);
  m.axisX = scale(m.axisX);
  m.axisY = scale(m.axisY);
  return m;
}

b2Fixture* Collider2D::MakeFixture(const LocalShape& shape) {
  if (!body_) return nullptr;
  b2FixtureDef def;
  def.density = 1;
  def.friction = friction_;
  def.restitution = bounciness_;
  def.isSensor = isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  if (shape.circle) {
    const float r = shape.radius * bodyFrame_.RadiusScale();
    if (!(r >= b2_linearSlop) || !std::isfinite(r)) return nullptr;
    const Vector2 c = bodyFrame_.Apply(shape.center);
    b2CircleShape circle;
    circle.m_p.Set(c.x, c.y);
    circle.m_radius = r;
    def.shape = &circle;
    return body_->CreateFixture(&def);
  }
  std::vector<Vector2> pts;
  pts.reserve(shape.points.size());
  for (Vector2 p : shape.points) pts.push_back(bodyFrame_.Apply(p));
  std::vector<Vector2> hull = ConvexHull(std::move(pts), kWeld);
  if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices || SignedArea2(hull) < kMinArea2)
    return nullptr;
  b2Vec2 v[b2_maxPolygonVertices];
  for (std::size_t i = 0; i < hull.size(); ++i) v[i].Set(hull[i].x, hull[i].y);
  b2PolygonShape poly;
  poly.Set(v, static_cast<int32>(hull.size()));
  poly.m_radius = b2_polygonRadius + std::max(0.0f, shape.edgeRadius);
  def.shape = &poly;
  return body_->CreateFixture(&def);
}

void Collider2D::WarnDegenerate() {
  if (warnedDegenerate_) return;
  warnedDegenerate_ = true;
  Log::Warning("PHYSICS", "collider on '" + gameObject().name +
                              "' is too small or degenerate to collide; check its size and scale");
}

void Collider2D::CreateFixtures() {
  std::vector<LocalShape> shapes;
  BuildShapes(shapes);
  for (const LocalShape& s : shapes) {
    if (b2Fixture* f = MakeFixture(s)) fixtures_.push_back(f);
  }
  if (!shapes.empty() && fixtures_.empty()) WarnDegenerate();
}

void Collider2D::DestroyFixtures() {
  if (body_) {
    for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
  }
  fixtures_.clear();
}

void Collider2D::ForEachFixture(const std::function<void(b2Fixture&)>& f) const {
  for (b2Fixture* fx : fixtures_) f(*fx);
}

void Collider2D::ForgetWorld() {
  fixtures_.clear();
  world_ = nullptr;
  host_ = nullptr;
  body_ = ownBody_ = nullptr;
}

void Collider2D::ForgetFixtures() {
  fixtures_.clear();
}

void Collider2D::SetIsTrigger(bool value) {
  if (value == isTrigger_) return;
  isTrigger_ = value;
  if (!world_ || retired_) return;
  // A pair cannot turn from solid to trigger half-way: its overlaps start again.
  DestroyFixtures();
  world_->contacts().DropPairs(*this);
  CreateFixtures();
  if (host_) host_->ApplyMass();
}

void Collider2D::SetOffset(Vector2 value) {
  offset_ = value;
  ShapeChanged();
}

void Collider2D::SetFriction(float value) {
  friction_ = std::max(0.0f, value);
  ForEachFixture([this](b2Fixture& f) { f.SetFriction(friction_); });
}

void Collider2D::SetBounciness(float value) {
  bounciness_ = std::clamp(value, 0.0f, 1.0f);
  ForEachFixture([this](b2Fixture& f) { f.SetRestitution(bounciness_); });
}

Bounds Collider2D::bounds() const {
  std::vector<LocalShape> shapes;
  BuildShapes(shapes);
  const Frame f = LocalToWorld();
  bool any = false;
  Vector2 lo, hi;
  auto grow = [&](Vector2 p, float r) {
    if (!any) {
      lo = hi = p;
      any = true;
    }
    lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y - r)};
    hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + r)};
  };
  for (const LocalShape& s : shapes) {
    if (s.circle) {
      grow(f.Apply(s.center), s.radius * f.RadiusScale());
    } else {
      for (Vector2 p : s.points) grow(f.Apply(p), s.edgeRadius);
    }
  }
  if (!any) return {Vector2(transform().position()), {0, 0}};
  return Bounds::FromMinMax(lo, hi);
}

bool Collider2D::OverlapPoint(Vector2 point) const {
  bool inside = false;
  const b2Vec2 p(point.x, point.y);
  ForEachFixture([&](b2Fixture& f) { inside = inside || f.TestPoint(p); });
  return inside;
}

}  // namespace engine
