// A reusable limb: a chain of four physics bodies (pivot, two segments, tip) drawn as one
// smooth, tapered mesh with rounded caps, animated by sideways pushes, colliding through an
// outline collider on the tip, and able to reach for, catch, attach to and detach from bodies.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
class HingeJoint2D;
class MeshFilter;
class MeshRenderer;
class PolygonCollider2D;
class Rigidbody2D;
class SpringJoint2D;
class Transform;
}  // namespace engine

/// Sits on the tentacle's root object, whose four children are, in order, the pivot, segment 1,
/// segment 2 and the tip, each with a Rigidbody2D; segments and tip carry a SpringJoint2D to the
/// body before them; pivot and tip carry a HingeJoint2D; the tip a PolygonCollider2D; the pivot
/// a MeshFilter and MeshRenderer. Fields in the first section are set by the scene before the
/// object wakes. The mesh is rebuilt in the frame step, the pull towards the target, the
/// animations and the collider run in the physics step; all but the pull only while the mesh is
/// in view. Main thread only.
class Tentacle : public engine::Behaviour {
 public:
  enum class UVsLayout { solidColor = 0, stretchy = 1, tiled = 2 };
  enum class Animations { none = 0, wave = 1, swing = 2 };

  /// Geometry helpers of the mesh and the animations.
  class Utilities {
   public:
    /// The cubic Bezier point of p0..p3 at t (0 gives p0, 1 gives p3).
    static engine::Vector2 GetPoint(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2,
                                    engine::Vector2 p3, float t);
    /// With d = from - to: (d.y * side, -d.x * side), not normalised. side +1 points to the
    /// left of the direction from `from` to `to`, -1 to its right.
    static engine::Vector2 GetPerpendicular(engine::Vector2 from, engine::Vector2 to, float side);
    /// point turned about pivot by angle degrees, counter-clockwise.
    static engine::Vector3 RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot,
                                                  float angle);
    /// (value - min) / (max - min).
    static float Normalize(float value, float max, float min);
  };

  // ---- set by the scene ----
  engine::Color color = engine::Color::White();  ///< the colour the mesh starts in
  engine::MaterialPtr material;                  ///< given to the pivot's renderer
  UVsLayout textureType = UVsLayout::solidColor;
  int smoothness = 12;         ///< centre-line points, at least 2
  int pivotCapSmoothness = 0;  ///< vertices of the rounded cap at the pivot, 0 or more
  int tipCapSmoothness = 4;    ///< vertices of the rounded cap at the tip, 0 or more
  float width = 1.2f;          ///< half-width where the shape is 1, world units
  /// Width factor along the tentacle: 0 at the pivot, 1 at the tip.
  engine::Curve shape = engine::Curve::Linear(0, 1, 1, 0.3f);
  int reduction = 2;  ///< keeps every (reduction + 1)-th side vertex in the collider; 0 or more
  Animations animation = Animations::wave;
  /// What the tip reaches for: the object whose transform is the target.
  engine::Weak<engine::GameObject> target;
  engine::Weak<engine::Rigidbody2D> targetRigidbody;  ///< what Catch() holds
  float speed = 0;                                    ///< pull of the tip towards the target
  float frequency = 1;       ///< of the animations, radians per second of game time
  float amplitude = 1;       ///< of the animations' pushes, newtons
  float animationDelay = 0;  ///< phase of the animations, radians

  // ---- properties ----
  engine::Color Color() const { return color; }
  /// Stores the colour and recolours the mesh at once through the property block.
  void SetColor(engine::Color value);
  float Width() const { return width; }
  void SetWidth(float value) { width = value; }
  const engine::Curve& Shape() const { return shape; }
  void SetShape(engine::Curve value) { shape = std::move(value); }

  /// Total mass of the four bodies; setting spreads it evenly (value / 4 each), kilograms.
  float Mass() const;
  void SetMass(float value);
  /// The pivot's linear drag; setting gives every body the value.
  float Drag() const;
  void SetDrag(float value);
  /// The pivot's gravity scale; setting gives every body the value.
  float Gravity() const;
  void SetGravity(float value);
  /// Sum of the joints' rest distances; setting gives each joint value / 3, world units.
  float Length() const;
  void SetLength(float value);
  /// Spring frequency of the first joint; setting gives every joint the value, hertz.
  float Stiffness() const;
  void SetStiffness(float value);

  engine::Rigidbody2D* Pivot() const { return pivot_; }
  engine::Rigidbody2D* Tip() const { return tip_; }
  const std::array<engine::Rigidbody2D*, 2>& Segments() const { return segments_; }
  const std::array<engine::SpringJoint2D*, 3>& Joints() const { return joints_; }

  /// The target's transform, or nullptr.
  engine::Transform* TargetTransform() const;
  void SetTargetTransform(engine::Transform* value);
  engine::Rigidbody2D* TargetRigidbody() const { return targetRigidbody.Get(); }
  /// Also makes the body's object the target, or clears the target with none.
  void SetTargetRigidbody(engine::Rigidbody2D* value);
  Animations Animation() const { return animation; }
  void SetAnimation(Animations value) { animation = value; }

  /// Pinned to a body through the pivot hinge, or pinned in place by a static pivot.
  bool IsAttached() const;
  bool IsTargetSet() const { return targetRigidbody || target; }
  /// Whether the tip hinge is enabled (holding the target body).
  bool IsHoldingTarget() const;
  engine::Rigidbody2D* ParentRigidbody() const;
  void SetParentRigidbody(engine::Rigidbody2D* value);
  /// The pivot hinge's anchor on the parent body, in that body's local space.
  engine::Vector2 ParentBodyOffset() const;
  void SetParentBodyOffset(engine::Vector2 value);

  // ---- operations ----
  /// The tip takes hold of the target body where it is, near or far (the caller decides when
  /// it is close enough). Without a target body it only logs a warning.
  void Catch();
  /// Lets go of whatever the tip holds.
  void Release();
  /// Pins the pivot to a body (at its centre unless the hinge was already enabled).
  void Attach(engine::Rigidbody2D* rigidbody);
  /// Pins the pivot where it is (the pivot body turns static).
  void Attach();
  /// Frees the pivot: the tentacle falls free.
  void Detach();

  /// False when the object was not set up as a tentacle (logged on creation); it then does
  /// nothing.
  bool isValid() const { return valid_; }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  engine::MeshFilter* meshFilter = nullptr;
  engine::MeshRenderer* meshRenderer = nullptr;
  std::vector<engine::Vector2> vertices;  ///< the outline in world space, from the last build
  std::vector<engine::Vector2> uvs;
  engine::MeshPtr mesh;
  bool renewUVs = true;
  engine::MaterialPropertyBlock materialBlock;
  engine::PolygonCollider2D* polygonCollider = nullptr;
  engine::HingeJoint2D* pivotHingeJoint = nullptr;
  engine::HingeJoint2D* tipHingeJoint = nullptr;
  engine::Rigidbody2D* pivot_ = nullptr;
  engine::Rigidbody2D* tip_ = nullptr;
  std::array<engine::Rigidbody2D*, 2> segments_{};
  std::array<engine::SpringJoint2D*, 3> joints_{};
  bool valid_ = false;
  bool warnedSetUp_ = false;
  std::vector<engine::Vector2> centre_;  // reused between frames
  std::vector<engine::Vector2> path_;
  // shape at i / s for i in [0, s], made again only when the shape or s changes.
  std::vector<float> profile_;
  std::vector<engine::Keyframe> profileKeys_;
  int profileSteps_ = -1;
  const std::vector<float>& Profile(int s);
  // What the outline's build takes from its counts alone, made again only when they change: the
  // Bezier weights of the centre-line points and the turns of the caps' vertices.
  struct Turn {
    float cos, sin;
  };
  std::vector<std::array<float, 4>> weights_;
  std::vector<Turn> tipTurns_, pivotTurns_;
  int weightSteps_ = -1;
  void Weigh(int s, int tc, int pc);
  int meshTriangles_ = -1;  // the vertex count the mesh's triangles were zipped for

  /// The counts in use: the scene's values brought into range (logged once when they were not).
  struct Sizes {
    int s, pc, tc, n, h, r;
    bool operator==(const Sizes&) const = default;
  };
  Sizes colliderLayout_{};  // the counts the collider's pieces were laid out for
  Sizes CheckedSizes();
  /// Outline vertices: tipCapSmoothness + 2 x smoothness + pivotCapSmoothness (in range).
  int VerticesCount() { return CheckedSizes().n; }
  std::array<engine::Rigidbody2D*, 4> Chain() const;

  bool Initialize();
  void InitializeMesh();
  void InitializeUVs();
  void DefineVertices();
  void UpdateUVs(const Sizes& z, float& segmentStep);
  void RenderMesh();
  void UpdateBounds();

  void ReachTarget();
  void ApplyBehaviour();
  void WaveAnimation();
  void SwingAnimation();
  void BuildCollider();
};
