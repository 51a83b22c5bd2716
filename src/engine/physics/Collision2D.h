// What a solid contact tells each of the two behaviours it is delivered to.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;

/// One point of a contact manifold, in world units.
struct ContactPoint2D {
  Vector2 point;   ///< world position of the point
  Vector2 normal;  ///< unit normal pointing from the other collider towards the receiver's
};

/// Passed to OnCollisionEnter2D after the physics step in which two solid colliders began to
/// touch. Pointers are valid for the duration of the call only (the objects may be destroyed
/// later in the frame); keep a Weak handle to hold on to them.
struct Collision2D {
  Collider2D* collider = nullptr;            ///< the other party's collider
  Collider2D* otherCollider = nullptr;       ///< the receiver's own collider
  Rigidbody2D* rigidbody = nullptr;          ///< the other party's body, or nullptr when static
  Rigidbody2D* otherRigidbody = nullptr;     ///< the receiver's body, or nullptr when static
  GameObject* gameObject = nullptr;          ///< the object of the other party's collider
  Vector2 relativeVelocity;                  ///< other's velocity minus the receiver's (units/s)
  std::array<ContactPoint2D, 2> contacts{};  ///< the first contactCount() are the points
  int pointCount = 0;                        ///< at least one point for a solid contact

  /// Number of contact points.
  int contactCount() const { return pointCount; }
  /// Point i (0 is the first); i must be below contactCount().
  const ContactPoint2D& GetContact(int i) const {
    return contacts.at(static_cast<std::size_t>(i < pointCount ? i : contacts.size()));
  }
};

}  // namespace engine
