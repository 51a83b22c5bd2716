// Base of the 2D colliders: a set of Box2D fixtures on the body of the nearest Rigidbody2D.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody2D;

/// A collision shape of an object. It attaches to the Rigidbody2D on its object or on the
/// nearest ancestor; without one it gets a static body of its own that follows its Transform.
/// Shapes follow the Transform's scale (lossyScale) and its placement relative to the body.
/// A trigger (isTrigger) senses overlaps without pushing: OnTriggerEnter2D/OnTriggerExit2D;
/// solid colliders give OnCollisionEnter2D. Callbacks run after the physics step and go to the
/// active, enabled behaviours of the collider's object and, if different, of the object that
/// owns the attached Rigidbody2D. An object destroyed by an earlier callback hears nothing
/// more, while the other party still hears about it (it lives to the end of the frame).
/// Disabling or destroying a collider ends its overlaps silently (no exit callbacks). Main
/// thread only; setters may be called at any time outside the physics step (which never runs
/// game code). A behaviour made or enabled during the physics callbacks hears its first
/// callbacks right after its Start (Engine::Deliver).
class Collider2D : public Behaviour {
 public:
  Collider2D();
  ~Collider2D() override;

  /// Sensor that reports overlaps instead of colliding. Changing it restarts its overlaps.
  bool isTrigger() const;
  void SetIsTrigger(bool value);
  /// Shift of the shape in the object's local space (before scale), world units.
  Vector2 offset() const;
  void SetOffset(Vector2 value);
  /// Surface friction (0 slides) and bounciness (0 stops, 1 bounces fully).
  float friction() const;
  void SetFriction(float value);
  float bounciness() const;
  void SetBounciness(float value);

  /// World-space box around the shape as it is placed now (world units).
  Bounds bounds() const;
  /// The body this collider is attached to, or nullptr for a collider with its own static body.
  Rigidbody2D* attachedRigidbody() const;
  /// True when the world point lies inside one of this collider's attached shapes.
  bool OverlapPoint(Vector2 point) const;
  /// True when the collider has shapes in a physics world now.
  bool isAttached() const;

  /// Engine hooks: shapes are made when enabled and removed when disabled.
  void OnEnable() override;
  void OnDisable() override;

  /// A polygon's points held in place, so shapes are built every step without the heap. Holds
  /// as many as a polygon fit takes; size() still counts any beyond, which makes the shape
  /// degenerate.
  class ShapePoints {
   public:
    static constexpr std::size_t kCapacity = 16;
    ShapePoints() = default;
    ShapePoints(std::initializer_list<Vector2> list) {
      for (Vector2 p : list) push_back(p);
    }
    void push_back(Vector2 p) {
      if (size_ < kCapacity) points_[size_] = p;
      ++size_;
    }
    void reserve(std::size_t) {}
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Vector2* begin() const { return points_.data(); }
    const Vector2* end() const { return points_.data() + std::min(size_, kCapacity); }

   private:
    std::array<Vector2, kCapacity> points_{};
    std::size_t size_ = 0;
  };
  /// One piece of geometry in the collider's local space (before the Transform's scale).
  struct LocalShape {
    bool circle = false;
    Vector2 center;        ///< circle centre
    float radius = 0;      ///< circle radius
    ShapePoints points;    ///< convex polygon, 3..8 points
    float edgeRadius = 0;  ///< rounds a polygon's corners, world units
  };
  /// A local-to-somewhere affine map: p -> origin + axisX * p.x + axisY * p.y.
  struct Frame {
    Vector2 origin, axisX{1, 0}, axisY{0, 1};
    Vector2 Apply(Vector2 p) const { return origin + axisX * p.x + axisY * p.y; }
    float RadiusScale() const;
    bool NearlyEquals(const Frame& o) const;
  };

  /// Engine-internal state, defined in physics/internal/ColliderImpl.h; opaque to game code.
  struct Impl;
  Impl& impl() const { return *impl_; }

 protected:
  /// The shapes of this collider in local space.
  virtual void BuildShapes(std::vector<LocalShape>& out) const = 0;
  /// Local space to world space; colliders follow the Transform's placement by default.
  virtual Frame LocalToWorld() const;
  /// Local space to the space of a body at host's world pose (host is this object or an
  /// ancestor): the Transforms in between, then host's scale.
  virtual Frame BodyFrame(const Transform& host) const;
  /// Marks the shapes changed: they are rebuilt now if attached.
  void ShapeChanged();
  /// Logs once that this collider's shape is too small or degenerate to simulate.
  void WarnDegenerate();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
