/*
 * Keeps a collider's Box2D fixtures in line with its Transform, its settings and the nearest
 * Rigidbody2D. Attach finds or makes the body, records the collider's placement on it in bodyFrame
 * and builds fixtures from BuildShapes; Detach undoes this. SyncBeforeStep compares version stamps
 * and then follows, rebuilds or reattaches only where something changed. A non-null `world` marks
 * the attached state throughout, and where `custom` is set the making and removing of fixtures is
 * passed to it.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/BodyImpl.h"
#include "engine/physics/internal/ColliderImpl.h"
#include "engine/physics/internal/SafePolygon.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {
namespace {
// Absolute, per component: frames that differ by no more than this count as equal, so rounding
// noise does not rebuild fixtures.
constexpr float kFrameTolerance = 1e-5f;

// Shapes are built into this between uses (main thread only), so steady play reuses its room.
std::vector<Collider2D::LocalShape>& ScratchShapes() {
  // CreateFixtures and bounds() share this vector, so a BuildShapes that called bounds() would
  // empty the list it is filling.
  static std::vector<Collider2D::LocalShape> shapes;
  shapes.clear();
  return shapes;
}

bool Near(Vector2 a, Vector2 b) {
  return std::fabs(a.x - b.x) <= kFrameTolerance && std::fabs(a.y - b.y) <= kFrameTolerance;
}

}  // namespace

// A circle must stay a circle, so the longer axis wins: axes of length 2 and 3 turn a radius of
// 0.5 into 1.5.
float Collider2D::Frame::RadiusScale() const {
  return std::max(axisX.Magnitude(), axisY.Magnitude());
}

bool Collider2D::Frame::NearlyEquals(const Frame& o) const {
  return Near(origin, o.origin) && Near(axisX, o.axisX) && Near(axisY, o.axisY);
}

Collider2D::Collider2D() : impl_(std::make_unique<Impl>(*this)) {}

// Detach clears the collider's own world pointer, so the ignore set is reached through WorldOf
// instead. Leaving the entry there would keep a pointer to a dead collider.
Collider2D::~Collider2D() {
  Impl& m = *impl_;
  m.Detach();
  if (m.inIgnoreSet) {
    if (PhysicsWorld* w = WorldOf(*this)) w->impl().tracker.ForgetIgnored(*this);
  }
}

void Collider2D::OnEnable() {
  // Set before Attach, which returns at once for an inactive collider.
  impl_->active = true;
  impl_->Attach();
}

void Collider2D::OnDisable() {
  impl_->active = false;
  impl_->Detach();
}

bool Collider2D::isTrigger() const {
  return impl_->isTrigger;
}
Vector2 Collider2D::offset() const {
  return impl_->offset;
}
float Collider2D::friction() const {
  return impl_->friction;
}
float Collider2D::bounciness() const {
  return impl_->bounciness;
}
Rigidbody2D* Collider2D::attachedRigidbody() const {
  return impl_->host;
}
bool Collider2D::isAttached() const {
  return impl_->world != nullptr;
}

// An unchanged sum is taken to mean that no parent changed and no Rigidbody2D came or went, which
// lets SyncBeforeStep skip the search.
unsigned long long Collider2D::Impl::HierarchyStamp() {
  return Transform::parentings() + Rigidbody2D::Impl::madeOrGone;
}

// The walk starts at the collider's own object, so a body there wins over one on an ancestor.
Rigidbody2D* Collider2D::Impl::FindRigidbody() const {
  for (const Transform* t = &self.transform(); t; t = t->parent()) {
    if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>()) return rb;
  }
  return nullptr;
}

Collider2D::Frame Collider2D::Impl::CurrentBodyFrame() const {
  return self.BodyFrame(host ? host->transform() : self.transform());
}

// Only position and angle go to the body, the angle in radians as Box2D wants; scale reaches the
// fixtures through bodyFrame.
b2Body* Collider2D::Impl::MakeStaticBody() const {
  const Transform& t = self.transform();
  const Vector3 p = t.position();
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(p.x, p.y);
  def.angle = t.rotation() * kDeg2Rad;
  return world->impl().world->CreateBody(&def);
}

// The order matters: MakeStaticBody needs `world`, MakeFixture needs `body` and `bodyFrame`, and
// the host's mass can be worked out only once the fixtures exist. Each early return comes before
// `world` is set, so a refused collider simply stays unattached.
void Collider2D::Impl::Attach() {
  if (world || !active || self.gameObject().isDestroyed()) return;
  PhysicsWorld* w = WorldOf(self);
  if (!w) {
    WarnNoWorld("Collider2D");
    return;
  }
  if (w->isStepping()) {
    Log::Error("PHYSICS", "a collider cannot be attached inside the physics step");
    return;
  }
  searchedAt = HierarchyStamp();
  Rigidbody2D* rb = FindRigidbody();
  b2Body* hostBody = rb ? rb->impl().EnsureBody() : nullptr;
  if (rb && !hostBody) return;
  world = w;
  transform = &self.transform();
  receivers.ownComponents = ~std::size_t{0};  // the body, and who owns it, may be another now
  retired = false;
  if (rb) {
    host = rb;
    body = hostBody;
    rb->impl().AddCollider(self);
  } else {
    ownBody = body = MakeStaticBody();
  }
  bodyFrame = CurrentBodyFrame();
  CreateFixtures();
  if (host) host->impl().ApplyMass();
  syncedVersion = self.transform().version();
  w->impl().colliders.Add(&self);
}

// Fixtures go first, while their body still exists, and the host's mass is redone without them.
// `world` is cleared last because the steps before it go through it.
void Collider2D::Impl::Detach() {
  if (!world) return;
  if (world->isStepping()) {
    Log::Error("PHYSICS", "a collider cannot be removed inside the physics step");
    return;
  }
  DestroyFixtures();
  world->impl().tracker.DropPairs(self);
  if (host) {
    host->impl().RemoveCollider(self);
    host->impl().ApplyMass();
  }
  if (ownBody) world->impl().world->DestroyBody(ownBody);
  host = nullptr;
  body = ownBody = nullptr;
  world->impl().colliders.Remove(&self);
  world = nullptr;
}

void Collider2D::Impl::Reattach() {
  if (world && FindRigidbody() == host) return;
  Detach();
  Attach();
}

// Keeps the body and the tracker's pairs, unlike SetIsTrigger, which drops the pairs too.
void Collider2D::Impl::Rebuild() {
  DestroyFixtures();
  bodyFrame = CurrentBodyFrame();
  CreateFixtures();
  if (host) host->impl().ApplyMass();
}

// A retired collider must not get fixtures back while its object waits to be deleted.
void Collider2D::ShapeChanged() {
  if (impl_->world && !impl_->retired) impl_->Rebuild();
}

void Collider2D::Impl::SyncBeforeStep() {
  if (!world) return;
  if (self.gameObject().isDestroyed()) {
    // Leaves the simulation now; the object itself goes at the end of the frame.
    if (!retired) {
      retired = true;
      if (custom) {
        custom->Retire();
      } else if (!ownBody) {
        // A shared body has to live on for its other colliders, so only the fixtures go. An own
        // body is instead switched off whole just below.
        DestroyFixtures();
      }
      if (ownBody) ownBody->SetEnabled(false);
      world->impl().tracker.DropPairs(self);
    }
    return;
  }
  const Transform& t = *transform;
  const unsigned long long v = t.version();
  if (v != syncedVersion) {
    syncedVersion = v;
    // A body on the collider's own object is always the nearest; only others need a search,
    // and only once the hierarchy changed.
    const bool ownObjectBody = host && &host->gameObject() == &self.gameObject();
    if (!ownObjectBody && searchedAt != HierarchyStamp()) {
      searchedAt = HierarchyStamp();
      if (FindRigidbody() != host) {
        Reattach();
        return;
      }
    }
    // Every collider was in step before the last write-back, so a latest change from inside
    // it moved bodies only: no scale, nothing between the collider and its body, no own body.
    const PhysicsWorld::Impl& w = world->impl();
    // With writtenAfter 10 and writtenUpTo 14, versions 11 to 14 are skipped, while 10 or 15 is
    // followed.
    if (v <= w.writtenAfter || v > w.writtenUpTo) FollowTransform(t);
  }
  if (custom) custom->Sync();
}

// Moving or turning an own body needs no new fixtures. Its bodyFrame holds only scale, so Rebuild
// comes into play when that changes, or when a hosted collider shifts against its body.
void Collider2D::Impl::FollowTransform(const Transform& t) {
  if (ownBody) {
    const Vector3 p = t.position();
    const float angle = t.rotation() * kDeg2Rad;
    const b2Vec2 at = ownBody->GetPosition();
    if (at.x != p.x || at.y != p.y || ownBody->GetAngle() != angle) {
      ownBody->SetTransform(b2Vec2(p.x, p.y), angle);
      if (custom) custom->Moved(ownBody->GetTransform());
    }
  }
  if (!CurrentBodyFrame().NearlyEquals(bodyFrame)) Rebuild();
}

// Maps the origin and two unit points, then subtracts to get the axes. At position (5, 0) with
// scale 2 and no rotation this gives origin (5, 0) and axes (2, 0) and (0, 2).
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
  // The host's position and rotation are left out, since the body carries them. For an unrotated
  // child at (1, 0) with scale 2 under a host of scale 3, the origin ends at (3, 0) and axisX at
  // (6, 0).
  const Vector3 hs = host.lossyScale();
  auto scale = [&hs](Vector2 v) { return Vector2{v.x * hs.x, v.y * hs.y}; };
  m.origin = scale(m.origin);
  m.axisX = scale(m.axisX);
  m.axisY = scale(m.axisY);
  return m;
}

// Returns null for a shape Box2D could not use, which callers keep as an empty entry. Without
// `on`, the fixture goes to the collider's current body.
b2Fixture* Collider2D::Impl::MakeFixture(const LocalShape& shape, b2Body* on) {
  if (!on) on = body;
  if (!on) return nullptr;
  b2FixtureDef def;
  def.density = 1;
  def.friction = friction;
  def.restitution = bounciness;
  def.isSensor = isTrigger;
  // Box2D's default filter never lets fixtures with the same negative index collide, so two
  // colliders of group 3 (stored as -3) pass through each other. Zero leaves the choice to the
  // other filter bits.
  def.filter.groupIndex = static_cast<int16>(-group);
  // The way back from a fixture to its collider, so no fixture may outlive the collider.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&self);
  if (shape.circle) {
    const float r = shape.radius * bodyFrame.RadiusScale();
    // Written as a negated comparison so that NaN fails too; isfinite then catches infinity.
    if (!(r >= b2_linearSlop) || !std::isfinite(r)) return nullptr;
    const Vector2 c = bodyFrame.Apply(shape.center);
    b2CircleShape circle;
    circle.m_p.Set(c.x, c.y);
    circle.m_radius = r;
    def.shape = &circle;
    return on->CreateFixture(&def);
  }
  // size() also counts points that found no room, so an oversized polygon is refused whole, not
  // cut short. The test also keeps the loop below inside `pts`.
  if (shape.points.size() > static_cast<std::size_t>(kFitPolygonMaxInput)) return nullptr;
  Vector2 pts[kFitPolygonMaxInput];
  int count = 0;
  for (Vector2 p : shape.points) pts[count++] = bodyFrame.Apply(p);
  b2PolygonShape poly;
  if (!FitPolygon(pts, count, poly)) return nullptr;
  // The edge radius is in world units and is not scaled, unlike a circle's radius.
  poly.m_radius = b2_polygonRadius + std::max(0.0f, shape.edgeRadius);
  def.shape = &poly;
  return on->CreateFixture(&def);
}

void Collider2D::WarnDegenerate() {
  if (impl_->warnedDegenerate) return;
  impl_->warnedDegenerate = true;
  Log::Warning("PHYSICS", "collider on '" + gameObject().name +
                              "' is too small or degenerate to collide; check its size and scale");
}

void Collider2D::Impl::CreateFixtures() {
  if (custom) {
    custom->Create();
    return;
  }
  std::vector<LocalShape>& shapes = ScratchShapes();
  self.BuildShapes(shapes);
  // One entry per shape, empty where a shape is degenerate, so shapes can be found again.
  for (const LocalShape& s : shapes) pieces.push_back(MakeFixture(s));
  // Warns only when no shape worked; a single bad piece among good ones passes silently.
  if (!shapes.empty() && fixtureCount() == 0) WarnDegenerate();
}

void Collider2D::Impl::DestroyFixtures() {
  if (custom) {
    custom->Destroy();
    return;
  }
  if (body) {
    for (b2Fixture* f : pieces) {
      if (f) body->DestroyFixture(f);
    }
  }
  pieces.clear();
}

void Collider2D::Impl::ForEachFixture(const std::function<void(b2Fixture&)>& f) const {
  if (custom) {
    custom->ForEach(f);
    return;
  }
  for (b2Fixture* fx : pieces) {
    if (fx) f(*fx);
  }
}

int Collider2D::Impl::fixtureCount() const {
  if (custom) return custom->count();
  return static_cast<int>(
      std::count_if(pieces.begin(), pieces.end(), [](b2Fixture* f) { return f; }));
}

// Drops the pointers without a call to Box2D, where Detach would destroy what they point to.
// `active` is untouched, so a later Attach can still succeed.
void Collider2D::Impl::ForgetWorld() {
  ForgetFixtures();
  world = nullptr;
  host = nullptr;
  body = ownBody = nullptr;
}

void Collider2D::Impl::ForgetFixtures() {
  if (custom) custom->Forget();
  pieces.clear();
}

// The pairs are dropped between destroying and creating, so that none carries over from the old
// kind of fixture. bodyFrame still holds, as nothing has moved.
void Collider2D::SetIsTrigger(bool value) {
  Impl& m = *impl_;
  if (value == m.isTrigger) return;
  m.isTrigger = value;
  if (!m.world || m.retired) return;
  // A pair cannot turn from solid to trigger half-way: its overlaps start again.
  m.DestroyFixtures();
  m.world->impl().tracker.DropPairs(*this);
  m.CreateFixtures();
  if (m.host) m.host->impl().ApplyMass();
}

void Collider2D::SetOffset(Vector2 value) {
  impl_->offset = value;
  ShapeChanged();
}

// Changes live fixtures without a rebuild. Box2D contacts that already exist keep the friction
// they were made with.
void Collider2D::SetFriction(float value) {
  impl_->friction = std::max(0.0f, value);
  impl_->ForEachFixture([this](b2Fixture& f) { f.SetFriction(impl_->friction); });
}

void Collider2D::SetBounciness(float value) {
  // Above 1, each bounce would add speed.
  impl_->bounciness = std::clamp(value, 0.0f, 1.0f);
  impl_->ForEachFixture([this](b2Fixture& f) { f.SetRestitution(impl_->bounciness); });
}

// Works from the shapes and the present Transform, not the fixtures, so it answers for an
// unattached collider too. A circle at (1, 2) with radius 0.5 gives (0.5, 1.5) to (1.5, 2.5); with
// no shapes the result is an empty box at the object's position.
Bounds Collider2D::bounds() const {
  std::vector<LocalShape>& shapes = ScratchShapes();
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

// Asks the fixtures where their body stands now, so a Transform moved since the last sync does not
// count yet. With no fixtures the answer is false.
bool Collider2D::OverlapPoint(Vector2 point) const {
  bool inside = false;
  const b2Vec2 p(point.x, point.y);
  impl_->ForEachFixture([&](b2Fixture& f) { inside = inside || f.TestPoint(p); });
  return inside;
}

}  // namespace engine
