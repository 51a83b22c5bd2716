/*
 * Turns Box2D's begin and end callbacks for fixtures into enter and exit events for pairs of
 * colliders, and decides which pairs may collide at all. BeginContact and EndContact count
 * touching fixtures per pair and list changed keys in dirty_; Collect compares each listed pair
 * with what it last reported, emits the difference and erases pairs that no longer touch. Ignoring
 * rests on shared group numbers or on ignored_, which ShouldCollide consults. Map nodes that are
 * taken out are kept as spares, so steady contact traffic need not allocate.
 */
#include "engine/physics/internal/ContactTracker.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/internal/ColliderImpl.h"
#include "engine/physics/internal/JointImpl.h"

namespace engine {
namespace {
Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
Vector2 ToVector(const b2Vec2& v) {
  return {v.x, v.y};
}
}  // namespace

// Only records state; events wait for Collect. Several fixtures of one collider can touch the same
// other collider, so the pair counts contacts: two tiles under one box give a count of 2, and
// losing one of them is not an exit.
void ContactTracker::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* ca = ColliderOf(fa);
  Collider2D* cb = ColliderOf(fb);
  // Fixtures without a collider in their user data, and two fixtures of the same collider, form no
  // pair.
  if (!ca || !cb || ca == cb) return;
  const Key key = MakeKey(ca, cb);
  auto it = pairs_.find(key);
  if (it == pairs_.end()) {
    it = AddPair(key);
    CountPair(key.a);
    CountPair(key.b);
  }
  Pair& p = it->second;
  // True for a new pair, or one that touched and parted since the last Collect. A pair already
  // reported keeps its trigger flag, so its exit is of the same kind as its enter.
  if (p.count == 0 && !p.reported) {
    p.a = const_cast<Collider2D*>(key.a);
    p.b = const_cast<Collider2D*>(key.b);
    p.trigger = fa->IsSensor() || fb->IsSensor();
  }
  ++p.count;
  // The first contact of an unreported pair supplies the event details; further fixtures only
  // raise the count. The velocities are taken here because solving the contact may change them.
  if (!p.reported && !p.haveInfo) {
    // Oriented so that "a" is key.a whatever order Box2D gave the fixtures in.
    const bool swapped = key.a != ca;
    b2Body* bodyA = (swapped ? fb : fa)->GetBody();
    b2Body* bodyB = (swapped ? fa : fb)->GetBody();
    Event& e = p.info;
    e.pointCount = 0;
    // Triggers have no manifold points, so velocities are sampled midway between the centres of
    // mass: centres (0,0) and (4,2) give (2,1). A solid contact with points uses its first one
    // instead.
    b2Vec2 at = 0.5f * (bodyA->GetWorldCenter() + bodyB->GetWorldCenter());
    if (!p.trigger) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      e.pointCount = std::clamp(contact->GetManifold()->pointCount, 0, b2_maxManifoldPoints);
      for (int i = 0; i < e.pointCount; ++i) e.points[i] = ToVector(wm.points[i]);
      // Box2D's normal points from fixture A to fixture B; negating it when swapped makes it point
      // from key.a to key.b.
      e.normal = ToVector(swapped ? -wm.normal : wm.normal);
      if (e.pointCount > 0) at = wm.points[0];
    }
    e.velocityA = ToVector(bodyA->GetLinearVelocityFromWorldPoint(at));
    e.velocityB = ToVector(bodyB->GetLinearVelocityFromWorldPoint(at));
    p.haveInfo = true;
  }
  if (!p.dirty) {
    p.dirty = true;
    dirty_.push_back(key);
  }
}

// Leaves a pair in the map even at count 0. If it touches again before Collect, the count is
// positive once more and no exit or second enter is reported.
void ContactTracker::EndContact(b2Contact* contact) {
  Collider2D* ca = ColliderOf(contact->GetFixtureA());
  Collider2D* cb = ColliderOf(contact->GetFixtureB());
  if (!ca || !cb || ca == cb) return;
  const Key key = MakeKey(ca, cb);
  auto it = pairs_.find(key);
  if (it == pairs_.end()) return;  // dropped while its fixtures were being removed
  Pair& p = it->second;
  if (p.count > 0) --p.count;
  if (!p.dirty) {
    p.dirty = true;
    dirty_.push_back(key);
  }
}

// Gives the same key for (x, y) and (y, x). Creation order decides, so event sides do not depend
// on memory addresses unless the orders are equal.
ContactTracker::Key ContactTracker::MakeKey(const Collider2D* x, const Collider2D* y) {
  const auto ox = x->creationOrder(), oy = y->creationOrder();
  const bool xFirst = ox != oy ? ox < oy : std::less<const Collider2D*>()(x, y);
  return xFirst ? Key{x, y} : Key{y, x};
}

// Empties out first, then appends in the order the pairs became dirty. A pair that both began and
// ended since the last call matches its unreported state, so it is erased without an event.
void ContactTracker::Collect(std::vector<Event>& out) {
  out.clear();
  for (const Key& key : dirty_) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) continue;
    Pair& p = it->second;
    if (!p.dirty) continue;  // the same key listed twice after a drop and a new begin
    p.dirty = false;
    const bool touching = p.count > 0;
    if (touching != p.reported) {
      p.reported = touching;
      // Solid pairs produce no event on parting; only triggers have an exit. That exit reuses the
      // info stored at the enter, including its velocities.
      if (touching || p.trigger) {
        Event e = p.info;
        e.a = p.a;
        e.b = p.b;
        if (!touching) e.pointCount = 0;
        e.kind = p.trigger ? (touching ? Event::Kind::TriggerEnter : Event::Kind::TriggerExit)
                           : Event::Kind::CollisionEnter;
        out.push_back(e);
      }
    }
    p.haveInfo = false;
    if (!touching) Erase(it);
  }
  dirty_.clear();
}

std::unordered_map<ContactTracker::Key, ContactTracker::Pair, ContactTracker::KeyHash>::iterator
ContactTracker::AddPair(const Key& key) {
  if (sparePairs_.empty()) return pairs_.try_emplace(key).first;
  auto node = std::move(sparePairs_.back());
  sparePairs_.pop_back();
  node.key() = key;
  // A spare node still holds the count and flags of its former pair, so they must be reset before
  // it goes back in.
  node.mapped() = Pair{};
  return pairs_.insert(std::move(node)).position;
}

// pairsOf_ holds how many entries of pairs_ involve a collider. Each AddPair needs one call per
// side, which Erase later undoes.
void ContactTracker::CountPair(const Collider2D* c) {
  if (auto n = pairsOf_.find(c); n != pairsOf_.end()) {
    ++n->second;
    return;
  }
  if (spareCounts_.empty()) {
    pairsOf_.emplace(c, 1);
    return;
  }
  auto node = std::move(spareCounts_.back());
  spareCounts_.pop_back();
  node.key() = c;
  node.mapped() = 1;
  pairsOf_.insert(std::move(node));
}

void ContactTracker::Erase(std::unordered_map<Key, Pair, KeyHash>::iterator it) {
  for (const Collider2D* c : {it->first.a, it->first.b}) {
    auto n = pairsOf_.find(c);
    if (n != pairsOf_.end() && --n->second <= 0) spareCounts_.push_back(pairsOf_.extract(n));
  }
  sparePairs_.push_back(pairs_.extract(it));
}

// Removes the pairs of c without any event. Keys left in dirty_ are harmless, since Collect skips
// those it cannot find. The count in pairsOf_ lets the scan be skipped for a collider with no
// pairs and stopped after its last one.
void ContactTracker::DropPairs(const Collider2D& c) {
  auto n = pairsOf_.find(&c);
  if (n == pairsOf_.end()) return;
  for (auto it = pairs_.begin(); it != pairs_.end() && pairsOf_.count(&c);) {
    // Erase extracts the node, so the next position has to be taken first.
    auto next = std::next(it);
    if (it->first.a == &c || it->first.b == &c) Erase(it);
    it = next;
  }
}

void ContactTracker::Reserve(std::size_t pairs) {
  pairs_.reserve(pairs);
  pairsOf_.reserve(2 * pairs);
  dirty_.reserve(2 * pairs);
  sparePairs_.reserve(pairs);
  spareCounts_.reserve(2 * pairs);
  // Nodes made under keys no live pair has (no collider sits at the first addresses) and
  // taken out at once.
  const auto unused = [](std::size_t i) { return reinterpret_cast<const Collider2D*>(i + 1); };
  // Live and spare nodes both count towards the target: with 30 live and 20 spare, reserving 100
  // makes 50 more.
  for (std::size_t i = pairs_.size() + sparePairs_.size(); i < pairs; ++i)
    sparePairs_.push_back(pairs_.extract(pairs_.try_emplace(Key{nullptr, unused(i)}).first));
  for (std::size_t i = pairsOf_.size() + spareCounts_.size(); i < 2 * pairs; ++i)
    spareCounts_.push_back(pairsOf_.extract(pairsOf_.try_emplace(unused(i), 0).first));
  // Each ignored pair is listed under both its colliders.
  ignored_.reserve(pairs);
  spareIgnored_.Fill(2 * pairs, unused);
  spareIgnoredMembers_.Fill(4 * pairs, unused);
}

int ContactTracker::touchingPairs() const {
  return static_cast<int>(
      std::count_if(pairs_.begin(), pairs_.end(), [](const auto& kv) { return kv.second.count; }));
}

// Stores each pair in both directions, so InIgnoreSet needs one lookup and ForgetIgnored can find
// every partner from either side.
void ContactTracker::SetIgnored(const Collider2D& a, const Collider2D& b, bool ignore) {
  if (ignore) {
    for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      IgnoredSet& set = spareIgnored_.EmplaceKeepingValue(ignored_, x).first->second;
      spareIgnoredMembers_.Emplace(set, y);
      x->impl().ignoresPairs = true;
    }
    return;
  }
  EraseIgnored(&a, &b);
  EraseIgnored(&b, &a);
}

void ContactTracker::EraseIgnored(const Collider2D* of, const Collider2D* other) {
  auto it = ignored_.find(of);
  if (it == ignored_.end()) return;
  if (auto m = it->second.find(other); m != it->second.end())
    spareIgnoredMembers_.Erase(it->second, m);
  // Dropping the empty set along with the flag keeps ignoresPairs true exactly while a collider
  // has an entry here, which ShouldCollide relies on.
  if (it->second.empty()) {
    of->impl().ignoresPairs = false;
    spareIgnored_.Erase(ignored_, it);
  }
}

bool ContactTracker::IsIgnored(const Collider2D& a, const Collider2D& b) const {
  if (a.impl().group != 0 && a.impl().group == b.impl().group) return true;
  return InIgnoreSet(a, b);
}

bool ContactTracker::InIgnoreSet(const Collider2D& a, const Collider2D& b) const {
  if (ignored_.empty()) return false;
  auto it = ignored_.find(&a);
  return it != ignored_.end() && it->second.count(&b) > 0;
}

// Returns 0 when numbers have run out or a member already has a group. Both checks come before any
// assignment, so a refusal changes nothing. Only the colliders' group field is set here, not the
// filter data of their fixtures.
int ContactTracker::MakeGroup(const std::vector<Collider2D*>& members) {
  constexpr int kMaxGroup = 32767;  // Box2D's group index is 16 bits
  if (nextGroup_ > kMaxGroup) return 0;
  for (const Collider2D* c : members) {
    if (c->impl().group != 0) return 0;
  }
  const int group = nextGroup_++;
  for (Collider2D* c : members) c->impl().group = group;
  groups_[group] = members;
  return group;
}

// Replaces the group with explicit pairs, so its members still ignore each other: 4 members become
// 6 pairs. An unknown group yields an empty list.
std::vector<Collider2D*> ContactTracker::Dissolve(int group) {
  auto it = groups_.find(group);
  if (it == groups_.end()) return {};
  std::vector<Collider2D*> members = std::move(it->second);
  groups_.erase(it);
  for (Collider2D* c : members) c->impl().group = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    for (std::size_t k = i + 1; k < members.size(); ++k) SetIgnored(*members[i], *members[k], true);
  }
  return members;
}

// Removes c from its group's member list and from the set of every partner, so no stored pointer
// to it remains in either.
void ContactTracker::ForgetIgnored(const Collider2D& c) {
  if (const int group = c.impl().group) {
    if (auto g = groups_.find(group); g != groups_.end()) {
      std::erase(g->second, &c);
      if (g->second.empty()) groups_.erase(g);
    }
  }
  auto it = ignored_.find(&c);
  if (it == ignored_.end()) return;
  // Erasing a partner's entry leaves this iterator valid, because unordered_map erasure only
  // invalidates iterators to the erased element.
  for (const Collider2D* other : it->second) EraseIgnored(other, &c);
  spareIgnoredMembers_.Clear(it->second);
  c.impl().ignoresPairs = false;
  spareIgnored_.Erase(ignored_, it);
}

bool ContactTracker::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  // Box2D's own test (b2ContactFilter::ShouldCollide), written out: the pair search asks it
  // for every pair whose boxes meet, the limbs' hundreds of pairs each step among them.
  const b2Filter& fa = a->GetFilterData();
  const b2Filter& fb = b->GetFilterData();
  // An equal nonzero group overrides the masks: -3 with -3 is refused, while -3 with -4 falls
  // through to the mask test. An equal positive group skips the masks but still reaches the ignore
  // check.
  if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) {
    if (fa.groupIndex < 0) return false;
  } else if ((fa.maskBits & fb.categoryBits) == 0 || (fa.categoryBits & fb.maskBits) == 0) {
    return false;
  }
  // Groups were settled by the filter data above; most pairs have a side that ignores no one.
  const Collider2D* ca = ColliderOf(a);
  const Collider2D* cb = ColliderOf(b);
  // An ignored pair sets the flag on both colliders, so one clear flag settles it without a hash
  // lookup.
  if (!ca || !cb || !ca->impl().ignoresPairs || !cb->impl().ignoresPairs) return true;
  return !InIgnoreSet(*ca, *cb);
}

// Box2D calls this for a joint destroyed along with one of its bodies, so the owning Joint2D
// learns that its pointer is gone.
void ContactTracker::SayGoodbye(b2Joint* joint) {
  if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer))
    j->impl().OnNativeJointLost();
}

void ContactTracker::SayGoodbye(b2Fixture* fixture) {
  // Box2D destroyed a body with our fixtures still on it; a collider removing bodies of its
  // own knows, and says so.
  if (Collider2D* c = ColliderOf(fixture); c && !c->impl().removingBodies)
    c->impl().ForgetFixtures();
}

}  // namespace engine
