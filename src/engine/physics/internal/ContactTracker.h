// Engine-internal: turns Box2D's per-fixture contacts into per-collider-pair enter and exit.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"
#include "engine/core/NodePool.h"
#include "engine/core/Object.h"

namespace engine {

class Collider2D;
class Joint2D;

/// Listens to Box2D during the step (and while fixtures are destroyed outside it), counts the
/// touching fixture pairs of every collider pair and, after the step, reports the pairs whose
/// touching state changed since the last report. A count that drops to zero and rises again
/// between two reports (a cell rebuilt, a shape remade) reports nothing. Also the contact
/// filter for ignored pairs and the destruction listener. Used only by PhysicsWorld.
class ContactTracker : public b2ContactListener,
                       public b2ContactFilter,
                       public b2DestructionListener {
 public:
  /// A change to deliver. The points and velocities are taken when the pair began touching.
  struct Event {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
    Kind kind;
    Weak<Collider2D> a, b;
    int pointCount = 0;
    Vector2 points[b2_maxManifoldPoints];
    Vector2 normal;     ///< from a towards b
    Vector2 velocityA;  ///< a's body velocity at the first point
    Vector2 velocityB;
  };

  /// Moves the pending changes into out (cleared first).
  void Collect(std::vector<Event>& out);
  /// Forgets every pair of this collider without reporting (it is disabled or destroyed).
  /// Costs nothing for a collider with no pairs, so mass destruction stays linear.
  void DropPairs(const Collider2D& c);
  /// Number of pairs touching now.
  int touchingPairs() const;
  /// Room for `pairs` pairs touching at once and as many ignored entries, their nodes made
  /// now, so play that stays within it allocates nothing here.
  void Reserve(std::size_t pairs);

  void SetIgnored(const Collider2D& a, const Collider2D& b, bool ignore);
  bool IsIgnored(const Collider2D& a, const Collider2D& b) const;
  /// Removes a destroyed collider from the ignore set and its group, in time proportional to
  /// its own pairs (a wall ignored by every vehicle does not make each vehicle's end cost all
  /// the others).
  void ForgetIgnored(const Collider2D& c);
  /// A new group for colliders that all ignore each other, given to Box2D as a negative group
  /// index so it rejects their contacts itself; 0 when one of them has a group already or the
  /// group indices are used up. Sets each member's group.
  int MakeGroup(const std::vector<Collider2D*>& members);
  /// Ends a group: its members ignore each other pair by pair instead. Returns them.
  std::vector<Collider2D*> Dissolve(int group);

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;

 private:
  struct Key {
    const Collider2D* a;
    const Collider2D* b;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
      const auto x = reinterpret_cast<std::size_t>(k.a), y = reinterpret_cast<std::size_t>(k.b);
      return x * 0x9E3779B97F4A7C15ull ^ (y + (x >> 7));
    }
  };
  struct Pair {
    Weak<Collider2D> a, b;
    int count = 0;
    bool reported = false;
    bool dirty = false;
    bool trigger = false;
    bool haveInfo = false;
    Event info;
  };
  // Which collider is a decides who hears of a contact first, so it goes by creation order:
  // a replay in another process, whose addresses differ, must deliver in the same order.
  static Key MakeKey(const Collider2D* x, const Collider2D* y);
  /// Whether the ignore set holds the pair (groups aside).
  bool InIgnoreSet(const Collider2D& a, const Collider2D& b) const;

  std::unordered_map<Key, Pair, KeyHash> pairs_;
  std::unordered_map<const Collider2D*, int> pairsOf_;  // entries of pairs_ per collider
  std::vector<Key> dirty_;
  // Symmetric: each ignored pair is listed under both colliders.
  using IgnoredSet =
      std::unordered_set<const Collider2D*, std::hash<const Collider2D*>,
                         std::equal_to<const Collider2D*>, BlockPoolAllocator<const Collider2D*>>;
  using IgnoredMap =
      std::unordered_map<const Collider2D*, IgnoredSet, std::hash<const Collider2D*>,
                         std::equal_to<const Collider2D*>,
                         BlockPoolAllocator<std::pair<const Collider2D* const, IgnoredSet>>>;
  IgnoredMap ignored_;
  // Vehicles come and go ignoring the same walls: their entries are kept for the next ones
  // (each kept set emptied, so it keeps its room).
  NodePool<IgnoredMap> spareIgnored_;
  NodePool<IgnoredSet> spareIgnoredMembers_;
  void EraseIgnored(const Collider2D* of, const Collider2D* other);
  std::unordered_map<int, std::vector<Collider2D*>> groups_;
  int nextGroup_ = 1;

  // Nodes of ended pairs, kept for the next pairs so steady play allocates nothing.
  std::vector<std::unordered_map<Key, Pair, KeyHash>::node_type> sparePairs_;
  std::vector<std::unordered_map<const Collider2D*, int>::node_type> spareCounts_;

  void Erase(std::unordered_map<Key, Pair, KeyHash>::iterator it);
  std::unordered_map<Key, Pair, KeyHash>::iterator AddPair(const Key& key);
  void CountPair(const Collider2D* c);
};

}  // namespace engine
