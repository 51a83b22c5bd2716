/*
 * Keeps each object's placement relative to its parent and works out world values on demand by
 * walking up the parent chain. World setters go the other way: they convert through the parent's
 * inverse and store a local value. The setters finish with Touch, which stamps the change from one
 * shared counter, so caches can compare stamps instead of placements.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"

namespace engine {

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(float degrees) {
  Turn(degrees);
  Touch();
}

// Keeps the angle and its cosine and sine in step, but does not stamp the change: callers must
// Touch afterwards. The bitwise test treats 0 and -0 as different angles.
void Transform::Turn(float degrees) {
  // Most turns are to the angle already held (bodies that do not spin, tracks that hold still).
  if (std::bit_cast<std::uint32_t>(degrees) == std::bit_cast<std::uint32_t>(localRotation_)) return;
  localRotation_ = degrees;
  // As math::RotateScale turns, so points come out the same to the last bit.
  const float r = degrees * kDeg2Rad;
  cos_ = std::cos(r);
  sin_ = std::sin(r);
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Touch();
}

// Scales, turns, then shifts, and hands the result to the parent. With scale 2, rotation 90 and
// position (5, 0), local (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
  const float x = local.x * localScale_.x, y = local.y * localScale_.y;
  const Vector2 p{cos_ * x - sin_ * y, sin_ * x + cos_ * y};
  Vector3 out{p.x + localPosition_.x, p.y + localPosition_.y,
              local.z * localScale_.z + localPosition_.z};
  return parent_ ? parent_->TransformPoint(out) : out;
}

// Undoes the outermost ancestor first, then at each level the shift, the turn and the scale, the
// reverse of TransformPoint.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p -= localPosition_;
  // cos and sin of the reverse turn, as the library gives them for -angle to the last bit.
  const float c = cos_, s = -sin_;
  Vector3 q{c * p.x - s * p.y, s * p.x + c * p.y, p.z};
  // An axis scaled to almost nothing cannot be inverted; it yields 0 rather than infinity or NaN.
  auto safeDiv = [](float v, float d) { return std::fabs(d) > 1e-9f ? v / d : 0.0f; };
  return {safeDiv(q.x, localScale_.x), safeDiv(q.y, localScale_.y), safeDiv(q.z, localScale_.z)};
}

// Multiplies the inverse turns and scales of the whole chain into one matrix. Shifts need no terms
// of their own, because Apply first subtracts the world position of the local origin.
Transform::PointMap Transform::WorldToLocal() const {
  auto safeInverse = [](float d) { return std::fabs(d) > 1e-9f ? 1 / d : 0.0f; };
  PointMap m;
  m.from = position();
  // The linear part, leaf first: each level un-rotates, then un-scales.
  for (const Transform* t = this; t; t = t->parent_) {
    const float c = t->cos_, s = -t->sin_;  // of the reverse turn, as in InverseTransformPoint
    const float ix = safeInverse(t->localScale_.x), iy = safeInverse(t->localScale_.y);
    const float ax = c * ix, bx = -s * ix, ay = s * iy, by = c * iy;
    // All four products are formed before any is stored, since they read the old entries.
    const float xx = m.xx * ax + m.xy * ay, xy = m.xx * bx + m.xy * by;
    const float yx = m.yx * ax + m.yy * ay, yy = m.yx * bx + m.yy * by;
    m.xx = xx;
    m.xy = xy;
    m.yx = yx;
    m.yy = yy;
    m.zz *= safeInverse(t->localScale_.z);
  }
  return m;
}

// Turns by the summed world angle and ignores scale, so a unit vector stays a unit vector.
Vector2 Transform::TransformDirection(Vector2 local) const {
  const float r = rotation() * kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  return {c * local.x - s * local.y, s * local.x + c * local.y};
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetPositionAndRotation(Vector3 p, float degrees) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    // rotation() adds the parent's angle back: under a parent at 30, a request for 90 is stored as
    // 60.
    Turn(degrees - parent_->rotation());
  } else {
    localPosition_ = p;
    Turn(degrees);
  }
  Touch();
}

void Transform::SetRotation(float degrees) {
  Turn(parent_ ? degrees - parent_->rotation() : degrees);
  Touch();
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  Vector3 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vector2 Transform::up() const {
  return TransformDirection({0, 1});
}
Vector2 Transform::right() const {
  return TransformDirection({1, 0});
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* t = newParent; t; t = t->parent_) {
    if (t == this) return;  // would make a cycle
  }
  // Read before the link changes, as both values come through the old parent.
  const Vector3 worldPos = position();
  const float worldRot = rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  ++parentings_;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    // Only position and rotation are restored. The local scale is kept, so the world size follows
    // the new parent's scale.
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  // Stamps the change when the local values were left alone, since the world placement still
  // moved.
  Touch();
  if (parent_ && parent_->owner_.isDestroyed() && !owner_.isDestroyed()) Destroy(owner_);
}

Transform* Transform::GetChild(int index) const {
  if (!ENGINE_ASSERT(index >= 0 && index < childCount(), "ENGINE",
                     "Transform::GetChild(" + std::to_string(index) + ") on '" + owner_.name +
                         "', which has " + std::to_string(childCount()) + " children"))
    return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->gameObject().name == name) return c;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::Touch() {
  version_ = ++clock_;
}

// A new stamp is higher than all earlier ones, so a change anywhere in the chain raises the
// maximum: stamps 5, 9 and 7 give 9, and touching the 5 next gives at least 10.
unsigned long long Transform::ChainVersion() const {
  unsigned long long v = version_;
  for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->version_);
  return v;
}

}  // namespace engine
