// Questions and settings about the current physics world: ignored pairs, overlap queries.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;

/// Static helpers on the physics world of the running engine (Engine::Current, a facade kept
/// because game code calls these without an object at hand). Without a world they do nothing
/// and find nothing. Main thread only; not from inside the physics step (which runs no game code).
class Physics2D {
 public:
  /// Makes the physics ignore (or again consider) contacts between two colliders. Holds while
  /// both exist, across disabling and re-enabling. An ongoing trigger overlap between them ends
  /// with OnTriggerExit2D after the next step.
  static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
  /// IgnoreCollision for every pair of the colliders, held by Box2D itself as a collision
  /// group (a negative group index on their fixtures) instead of pair by pair: their contacts
  /// cost no lookup. A collider that is in a group already makes its pairs be held one by one.
  static void IgnoreCollisionsAmong(const std::vector<Collider2D*>& colliders);
  /// Whether contacts between the two are ignored.
  static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

  /// The first collider (trigger or not) containing the world point, or nullptr.
  static Collider2D* OverlapPoint(Vector2 point);
  /// Every collider containing the world point.
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
  /// The first collider overlapping the circle (world units), or nullptr.
  static Collider2D* OverlapCircle(Vector2 center, float radius);
  /// Every collider overlapping the circle.
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius);
};

}  // namespace engine
