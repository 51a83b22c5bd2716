/*
 * Runs overlap queries and changes which colliders ignore each other, in the world of the current
 * engine. A query has two stages: Box2D offers the fixtures near a search box, then Collect
 * applies an exact test and maps each hit to its collider. Ignored colliders are recorded in the
 * world's contact tracker, as pairs or as groups, and after a change there the fixtures are
 * filtered again so that existing contacts follow it.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/ColliderImpl.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {
namespace {
// The facade acts on the physics world of the engine the game is running in.
PhysicsWorld* CurrentWorld() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetService<PhysicsWorld>() : nullptr;
}

PhysicsWorld* QueryWorld() {
  PhysicsWorld* w = CurrentWorld();
  // Callers treat nullptr as having no world, so during a step a query finds nothing and a change
  // is dropped.
  if (w && w->isStepping()) {
    Log::Error("PHYSICS", "physics queries cannot run inside the physics step");
    return nullptr;
  }
  return w;
}

// Collects the colliders whose fixtures pass a test, each once, in query order.
class Collect : public b2QueryCallback {
 public:
  template <class Test>
  Collect(Test test, bool firstOnly) : test_(std::move(test)), firstOnly_(firstOnly) {}
  bool ReportFixture(b2Fixture* f) override {
    auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    if (!c || !test_(*f)) return true;
    // A collider may own several fixtures, and each one that passes arrives here separately.
    if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return !firstOnly_;
  }
  std::vector<Collider2D*> found;

 private:
  std::function<bool(b2Fixture&)> test_;
  bool firstOnly_;
};

std::vector<Collider2D*> QueryPoint(Vector2 point, bool firstOnly) {
  PhysicsWorld* w = QueryWorld();
  if (!w) return {};
  const b2Vec2 p(point.x, point.y);
  Collect cb([p](b2Fixture& f) { return f.TestPoint(p); }, firstOnly);
  b2AABB box;
  // The small margin only gives the search box some size; TestPoint still decides on the exact
  // point.
  box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
  w->impl().world->QueryAABB(&cb, box);
  return cb.found;
}

std::vector<Collider2D*> QueryCircle(Vector2 center, float radius, bool firstOnly) {
  PhysicsWorld* w = QueryWorld();
  // Written as a negated comparison so that NaN is turned away along with negative radii.
  if (!w || !(radius >= 0)) return {};
  b2CircleShape circle;
  // A radius of 0 becomes a tiny circle, and the search box below uses the same raised value.
  circle.m_radius = std::max(radius, b2_linearSlop);
  b2Transform at;
  at.Set(b2Vec2(center.x, center.y), 0);
  Collect cb(
      [&circle, &at](b2Fixture& f) {
        return b2TestOverlap(&circle, 0, f.GetShape(), 0, at, f.GetBody()->GetTransform());
      },
      firstOnly);
  b2AABB box;
  box.lowerBound.Set(center.x - circle.m_radius, center.y - circle.m_radius);
  box.upperBound.Set(center.x + circle.m_radius, center.y + circle.m_radius);
  w->impl().world->QueryAABB(&cb, box);
  return cb.found;
}
// Gives the collider's fixtures its group; Box2D filters their contacts again at the next step.
void ApplyGroup(Collider2D& c) {
  // Reads the group number at the time of the call, so the tracker must have updated it before.
  // Box2D keeps fixtures with the same negative index apart: group 3 gives -3, while group 0 gives
  // 0, which means ordinary filtering.
  c.impl().ForEachFixture([group = c.impl().group](b2Fixture& f) {
    b2Filter filter = f.GetFilterData();
    filter.groupIndex = static_cast<int16>(-group);
    f.SetFilterData(filter);
  });
}
}  // namespace

void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
  PhysicsWorld* w = QueryWorld();
  if (!w || &a == &b) return;
  ContactTracker& tracker = w->impl().tracker;
  // Group 0 means no group, and without that test two ungrouped colliders would match. With A, B
  // and C in one group, allowing A and B leaves A-C and B-C ignored as pairs.
  if (!ignore && a.impl().group != 0 && a.impl().group == b.impl().group) {
    // A group cannot leave one pair out: its members go back to pairs, then this pair goes.
    for (Collider2D* c : tracker.Dissolve(a.impl().group)) ApplyGroup(*c);
  }
  tracker.SetIgnored(a, b, ignore);
  // Allowing a pair again leaves these flags set, since either collider may still be in other
  // pairs.
  if (ignore) a.impl().inIgnoreSet = b.impl().inIgnoreSet = true;
  // Existing contacts between the two are filtered again at the next step.
  a.impl().ForEachFixture([](b2Fixture& f) { f.Refilter(); });
  b.impl().ForEachFixture([](b2Fixture& f) { f.Refilter(); });
}

void Physics2D::IgnoreCollisionsAmong(const std::vector<Collider2D*>& colliders) {
  PhysicsWorld* w = QueryWorld();
  if (!w) return;
  std::vector<Collider2D*> members;
  for (Collider2D* c : colliders) {
    if (c && std::find(members.begin(), members.end(), c) == members.end()) members.push_back(c);
  }
  if (members.size() < 2) return;
  // A result of 0 means no group was made, so the pairs are held singly: four members take 4 * 3 /
  // 2 = 6 calls.
  if (w->impl().tracker.MakeGroup(members) == 0) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      for (std::size_t k = i + 1; k < members.size(); ++k)
        IgnoreCollision(*members[i], *members[k]);
    }
    return;
  }
  for (Collider2D* c : members) {
    c->impl().inIgnoreSet = true;
    ApplyGroup(*c);
  }
}

bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
  // Uses CurrentWorld rather than QueryWorld, so it also answers during a step; it reads the
  // tracker and runs no Box2D query.
  PhysicsWorld* w = CurrentWorld();
  return w && w->impl().tracker.IsIgnored(a, b);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
  auto found = QueryPoint(point, true);
  return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
  return QueryPoint(point, false);
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius) {
  auto found = QueryCircle(center, radius, true);
  return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius) {
  return QueryCircle(center, radius, false);
}

}  // namespace engine
