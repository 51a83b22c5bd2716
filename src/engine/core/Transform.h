// Position, z-rotation (degrees) and 3D scale of an object, relative to its parent.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// The placement of one GameObject. World values are derived through the parent chain.
/// Safe to change at any time on the main thread; physics bodies follow on their next step.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  /// Local values, relative to the parent (world units, degrees).
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  /// World values.
  Vector3 position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
  }
  void SetPosition(Vector3 p);
  float rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }
  void SetRotation(float degrees);
  /// SetPosition then SetRotation, as one change.
  void SetPositionAndRotation(Vector3 p, float degrees);
  /// The world scale as the product of the scales up the chain (ignores shear).
  Vector3 lossyScale() const;

  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  /// Unit vectors of this transform's local axes in world space.
  Vector2 up() const;
  Vector2 right() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  /// World-to-local conversion worked out once, for converting many points: Apply(p) gives
  /// InverseTransformPoint(p) up to rounding, without walking the parent chain each time.
  struct PointMap {
    Vector3 from;  ///< the world position of the local origin
    float xx = 1, xy = 0, yx = 0, yy = 1, zz = 1;
    Vector3 Apply(Vector3 world) const {
      const float dx = world.x - from.x, dy = world.y - from.y;
      return {xx * dx + xy * dy, yx * dx + yy * dy, zz * (world.z - from.z)};
    }
  };
  PointMap WorldToLocal() const;
  Vector2 TransformDirection(Vector2 local) const;

  Transform* parent() const { return parent_; }
  /// Re-parents; keeps the world placement when worldPositionStays. Under a parent that is
  /// being destroyed, this object is destroyed with it at the end of the frame.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// The child at index, 0 first. An index outside [0, childCount()) is a programmer error:
  /// dev builds stop, release logs it and returns nullptr.
  Transform* GetChild(int index) const;
  const PooledVector<Transform*>& children() const { return children_; }
  /// Direct child by exact name, or nullptr.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& other) const;
  Transform& root();

  /// Changes whenever this transform or an ancestor changes (the latest change stamp along the
  /// chain); lets systems notice moves cheaply. Compare for equality only.
  unsigned long long version() const { return parent_ ? ChainVersion() : version_; }
  /// The newest change stamp any transform holds: a version above it is a change made later.
  static unsigned long long latestVersion() { return clock_; }
  /// Counts the re-parentings of all transforms: while it holds, every ancestor chain does.
  static unsigned long long parentings() { return parentings_; }

 private:
  friend class Engine;  // unlinks whole batches of destroyed objects in one pass
  GameObject& owner_;
  Vector3 localPosition_{};
  float localRotation_ = 0;
  // Of localRotation_, kept with it: points are carried through a transform far more often
  // than it turns.
  float cos_ = 1, sin_ = 0;
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  PooledVector<Transform*> children_;
  unsigned long long version_ = 0;
  // One clock for all transforms, so a re-parented child always reads as changed.
  static inline unsigned long long clock_ = 0;
  static inline unsigned long long parentings_ = 0;

  void Touch();
  unsigned long long ChainVersion() const;
  void Turn(float degrees);
};

}  // namespace engine
