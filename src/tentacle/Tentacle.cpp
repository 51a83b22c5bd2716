// The tentacle's set-up and its mesh: centre line, width profile, outline with rounded caps,
// triangles, texture coordinates and bounds.
#include "tentacle/Tentacle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr const char* kArea = "TENTACLE";
constexpr const char* kChildNames[] = {"pivot", "segment 1", "segment 2", "tip"};
}  // namespace

// ---- Utilities ----

Vector2 Tentacle::Utilities::GetPoint(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
  // The cubic Bezier weights. They add up to 1; t = 0 gives p0 and t = 1 gives p3, while p1 and p2
  // only pull the curve towards them.
  const float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// With side 1 the result points to the left of the way from from to to: (0, 0) to (0, 1) gives
// (-1, 0). Side -1 gives the right. The length is that of the segment, so callers normalise it.
Vector2 Tentacle::Utilities::GetPerpendicular(Vector2 from, Vector2 to, float side) {
  const Vector2 d = from - to;
  return {d.y * side, -d.x * side};
}

// Turns in the plane only; the point's own depth comes back unchanged, as the pivot's z is taken
// off and added again.
Vector3 Tentacle::Utilities::RotatePointAroundPivot(Vector3 point, Vector3 pivot, float angle) {
  const Vector2 turned = engine::math::RotateScale(Vector2(point - pivot), angle, Vector3::One());
  return Vector3{turned.x, turned.y, point.z - pivot.z} + pivot;
}

// Note the order, max before min: Normalize(5, 10, 0) is 0.5. The two must differ, and values
// outside the range are not clamped.
float Tentacle::Utilities::Normalize(float value, float max, float min) {
  return (value - min) / (max - min);
}

// ---- creation ----

void Tentacle::Awake() {
  // Initialize must come first, as the mesh is put on the pivot it finds. On failure the mesh
  // members are not set up here, and valid_ is what keeps Update from touching them.
  valid_ = Initialize();
  if (!valid_) return;
  InitializeMesh();
  InitializeUVs();
}

// Finds the parts by child order, not by name: pivot, two segments, tip. A false return can leave
// some members already assigned, so rely on valid_ rather than on a non-null pivot_.
bool Tentacle::Initialize() {
  engine::Transform& root = transform();
  const auto refuse = [this](const std::string& why) {
    engine::Log::Warning(
        kArea, "'" + gameObject().name + "' " + why + "; it is not a tentacle and does nothing");
    return false;
  };
  if (root.childCount() != 4) {
    return refuse("needs exactly four children (pivot, segment 1, segment 2, tip), has " +
                  std::to_string(root.childCount()));
  }
  std::array<engine::Rigidbody2D*, 4> bodies{};
  for (int i = 0; i < 4; ++i) {
    bodies[i] = root.GetChild(i)->gameObject().GetComponent<engine::Rigidbody2D>();
    if (!bodies[i]) return refuse(std::string("has no Rigidbody2D on its ") + kChildNames[i]);
  }
  pivot_ = bodies[0];
  segments_ = {bodies[1], bodies[2]};
  tip_ = bodies[3];
  // Starts at 1 because the pivot heads the chain and needs no spring. The spring of child i is
  // stored at i - 1 and is expected to be tied to child i - 1.
  for (int i = 1; i < 4; ++i) {
    auto* joint = bodies[i]->GetComponent<engine::SpringJoint2D>();
    if (!joint) return refuse(std::string("has no SpringJoint2D on its ") + kChildNames[i]);
    joints_[static_cast<std::size_t>(i - 1)] = joint;
    // A wrongly tied spring is only reported; unlike a missing one, it does not make the set-up
    // fail.
    if (joint->connectedBody() != bodies[i - 1]) {
      engine::Log::Warning(kArea, "'" + gameObject().name + "': the spring of its " +
                                      kChildNames[i] + " is not tied to its " + kChildNames[i - 1]);
    }
  }
  pivotHingeJoint = pivot_->GetComponent<engine::HingeJoint2D>();
  tipHingeJoint = tip_->GetComponent<engine::HingeJoint2D>();
  polygonCollider = tip_->GetComponent<engine::PolygonCollider2D>();
  if (!pivotHingeJoint) return refuse("has no HingeJoint2D on its pivot");
  if (!tipHingeJoint) return refuse("has no HingeJoint2D on its tip");
  if (!polygonCollider) return refuse("has no PolygonCollider2D on its tip");
  return true;
}

// The filter and renderer sit on the pivot's object, not on this one, which is why RenderMesh
// converts the vertices into the pivot's space.
void Tentacle::InitializeMesh() {
  engine::GameObject& pivotObject = pivot_->gameObject();
  meshFilter = pivotObject.GetComponent<engine::MeshFilter>();
  meshRenderer = pivotObject.GetComponent<engine::MeshRenderer>();
  if (!meshFilter) meshFilter = &pivotObject.AddComponent<engine::MeshFilter>();
  if (!meshRenderer) {
    engine::Log::Warning(kArea, "'" + gameObject().name +
                                    "' has no MeshRenderer on its pivot; "
                                    "one was added");
    meshRenderer = &pivotObject.AddComponent<engine::MeshRenderer>();
  }
  meshRenderer->material = material;
  // The colour goes through the property block, not into the material, so SetColor can change it
  // later without touching the material.
  materialBlock.SetColor("_Color", color);
  meshRenderer->SetPropertyBlock(materialBlock);
  mesh = std::make_shared<engine::Mesh>();
  mesh->name = "Tentacle's Mesh";
  mesh->MarkDynamic();
  meshFilter->sharedMesh = mesh;
}

void Tentacle::InitializeUVs() {
  uvs.assign(static_cast<std::size_t>(VerticesCount()), Vector2{});
  // Makes the first DefineVertices fill in real coordinates; until then they are all zero.
  renewUVs = true;
}

// Works out usable counts without altering the fields themselves. For smoothness 4, pivot cap 3
// and tip cap 2, n is 2 + 8 + 3 = 13 and h, half the pivot cap rounded up, is 2.
Tentacle::Sizes Tentacle::CheckedSizes() {
  Sizes z{};
  // Two is the least that works: s - 1 is a divisor, and the pivot end needs centre points 0 and 1
  // for its direction.
  z.s = std::max(2, smoothness);
  z.pc = std::max(0, pivotCapSmoothness);
  z.tc = std::max(0, tipCapSmoothness);
  z.r = std::max(0, reduction);
  z.n = z.tc + 2 * z.s + z.pc;
  z.h = (z.pc + 1) / 2;
  const bool changed = z.s != smoothness || z.pc != pivotCapSmoothness ||
                       z.tc != tipCapSmoothness || z.r != reduction;
  // DefineVertices calls this on each visible update, so the flag holds the warning to one per
  // tentacle.
  if (changed && !warnedSetUp_) {
    warnedSetUp_ = true;
    engine::Log::Warning(
        kArea, "'" + gameObject().name + "': smoothness must be at least 2 and the cap " +
                   "smoothness and reduction 0 or more (given " + std::to_string(smoothness) +
                   ", " + std::to_string(pivotCapSmoothness) + ", " +
                   std::to_string(tipCapSmoothness) + ", " + std::to_string(reduction) +
                   "); using " + std::to_string(z.s) + ", " + std::to_string(z.pc) + ", " +
                   std::to_string(z.tc) + ", " + std::to_string(z.r));
  }
  return z;
}

std::array<engine::Rigidbody2D*, 4> Tentacle::Chain() const {
  return {pivot_, segments_[0], segments_[1], tip_};
}

// May be called before the renderer exists: the value is kept in color, and InitializeMesh applies
// it.
void Tentacle::SetColor(engine::Color value) {
  color = value;
  materialBlock.SetColor("_Color", value);
  if (meshRenderer) meshRenderer->SetPropertyBlock(materialBlock);
}

// ---- the mesh, every frame step ----

void Tentacle::Update() {
  if (!valid_) return;
  // Out of view, the outline is not rebuilt, but the bounds still follow the tip so that the
  // renderer can notice when the tentacle comes back.
  if (!meshRenderer->isVisible()) {
    UpdateBounds();
    return;
  }
  DefineVertices();
  RenderMesh();
}

// Sets segmentStep to the length that one centre-line step covers in the texture, or to 0 when the
// sides need no new coordinates.
void Tentacle::UpdateUVs(const Sizes& z, float& segmentStep) {
  segmentStep = 0;
  if (!renewUVs) return;
  // Every vertex samples the texture's middle. DefineVertices skips its own coordinate writes for
  // this layout, so these values stand.
  if (textureType == UVsLayout::solidColor) {
    std::fill(uvs.begin(), uvs.end(), Vector2{0.5f, 0.5f});
    return;
  }
  const float rest = Length();
  const float reach = Vector2::Distance(pivot_->position(), tip_->position());
  // The pivot-to-tip distance counts, but never less than half the rest length. With rest 4, reach
  // 1 and s = 5, the step is 2 / 4 = 0.5.
  segmentStep = std::max(reach, 0.5f * rest) / static_cast<float>(z.s - 1);
}

// Returns the cached widths, s + 1 of them, entry i taken at i / s: for s = 4 at 0, 0.25, 0.5,
// 0.75 and 1. The reference is to the cache itself, which a later call with other keys or another
// s overwrites.
const std::vector<float>& Tentacle::Profile(int s) {
  // The same keys to the bit give the same widths; a limb's shape rarely changes after set-up.
  const std::vector<engine::Keyframe>& keys = shape.keys();
  // The sizes are compared before the bytes so memcmp stays within both arrays, and empty key
  // lists count as equal without calling it.
  const bool same = s == profileSteps_ && keys.size() == profileKeys_.size() &&
                    (keys.empty() || std::memcmp(keys.data(), profileKeys_.data(),
                                                 keys.size() * sizeof(engine::Keyframe)) == 0);
  if (same) return profile_;
  profileSteps_ = s;
  profileKeys_ = keys;
  profile_.resize(static_cast<std::size_t>(s) + 1);
  for (int i = 0; i <= s; ++i)
    profile_[static_cast<std::size_t>(i)] =
        shape.Evaluate(static_cast<float>(i) / static_cast<float>(s));
  return profile_;
}

namespace {
// Utilities::GetPoint with its weights worked out beforehand: the same sums, so the same point.
Vector2 Blend(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, const std::array<float, 4>& w) {
  return p0 * w[0] + p1 * w[1] + p2 * w[2] + p3 * w[3];
}

// Utilities::RotatePointAroundPivot in the plane, with the turn's cosine and sine at hand.
Vector2 TurnAbout(Vector2 point, Vector2 pivot, float c, float s) {
  const float x = point.x - pivot.x, y = point.y - pivot.y;
  return {c * x - s * y + pivot.x, s * x + c * y + pivot.y};
}
}  // namespace

// Refills the tables of cap turns and curve weights only when their counts change, so a steady
// outline costs no trigonometry. It must run before DefineVertices reads them.
void Tentacle::Weigh(int s, int tc, int pc) {
  const auto turns = [](std::vector<Turn>& out, int count) {
    if (static_cast<int>(out.size()) == count) return;
    out.resize(static_cast<std::size_t>(count));
    // Whole degrees, by integer division. A count of 3 gives steps of 45 and turns of 225, 270 and
    // 315 degrees: the first lands just past the point opposite the source, the last just short of
    // the source itself.
    const int step = 180 / (count + 1);
    for (int k = 1; k <= count; ++k) {
      const float r = static_cast<float>(180 + k * step) * engine::kDeg2Rad;
      out[static_cast<std::size_t>(k - 1)] = {std::cos(r), std::sin(r)};
    }
  };
  turns(tipTurns_, tc);
  turns(pivotTurns_, pc);
  if (weightSteps_ == s) return;
  weightSteps_ = s;
  weights_.resize(static_cast<std::size_t>(s));
  for (int i = 0; i < s; ++i) {
    // t runs from 0 to 1 inclusive, so the first centre point falls on the pivot and the last on
    // the tip.
    const float t = i == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(s - 1);
    const float u = 1 - t;
    weights_[static_cast<std::size_t>(i)] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
  }
}

// Builds the outline in world space as one loop: half the pivot cap, the left side up to the tip,
// the tip cap, the right side back down, then the rest of the pivot cap. With s = 4, pc = 3 and tc
// = 2 these are indices 0-1, 2-5, 6-7, 8-11 and 12. RenderMesh's triangles rely on this order.
void Tentacle::DefineVertices() {
  const Sizes z = CheckedSizes();
  const auto n = static_cast<std::size_t>(z.n);
  vertices.resize(n);  // every vertex is written below
  if (uvs.size() != n) {
    // The counts changed since creation: the coordinates are made afresh for the new outline.
    uvs.assign(n, Vector2{});
    renewUVs = true;
  }
  float sigma = 0;
  // Must follow the resize above, since the solid-colour layout fills uvs here, and precede the
  // loop, which reads sigma.
  UpdateUVs(z, sigma);
  const bool uvWrites = renewUVs && textureType != UVsLayout::solidColor;
  const float w = width;
  const int s = z.s, pc = z.pc, tc = z.tc, h = z.h, nn = z.n;
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  Weigh(s, tc, pc);

  const Vector2 p0 = pivot_->position(), p1 = segments_[0]->position(),
                p2 = segments_[1]->position(), p3 = tip_->position();
  const std::vector<float>& profile = Profile(s);
  centre_.resize(at(s));
  centre_[0] = Blend(p0, p1, p2, p3, weights_[0]);
  // Point 0 has no predecessor to take a direction from, so its two side vertices are placed after
  // the loop, using the segment from point 0 to point 1.
  for (int i = 1; i < s; ++i) {
    centre_[at(i)] = Blend(p0, p1, p2, p3, weights_[at(i)]);
    const float g = profile[at(i)];
    const Vector2 c = centre_[at(i)], prev = centre_[at(i - 1)];
    // The left index climbs while the right one falls. With h = 2, n = 13 and pc = 3, i = 1 gives
    // 3 and 10, and i = 3 gives 5 and 8, leaving 6 and 7 for the tip cap.
    const int left = h + i, right = h + nn - 1 - pc - i;
    // The right side's perpendicular is the left one's negated, and so is its unit vector, to
    // the bit; a zero one stays +0 as Normalized gives it.
    const Vector2 side = Utilities::GetPerpendicular(prev, c, 1).Normalized();
    const Vector2 out = side * (g * w);
    vertices[at(left)] = c + out;
    vertices[at(right)] = c + (side == Vector2{} ? out : -out);
    if (uvWrites) {
      // The outline reaches w to each side where the profile is 1, so its breadth of 2w spans u
      // from 0 to 1. Dividing the length by the same 2w keeps the texture's proportions: sigma
      // 0.5, i = 2 and w = 1 give 0.5.
      const float y = sigma * static_cast<float>(i) / w * 0.5f;
      uvs[at(left)] = {0, y};
      uvs[at(right)] = {1, y};
    }
  }

  // The pivot end.
  const float g0 = profile[0];
  // The right-side formula at i = 0: 13 - 4 + 2 = 11 in the example above.
  const int r0 = nn - (pc + 1) + h;
  const Vector2 c0 = centre_[0], c1 = centre_[1];
  vertices[at(h)] = c0 + Utilities::GetPerpendicular(c0, c1, 1).Normalized() * (g0 * w);
  vertices[at(r0)] = c0 + Utilities::GetPerpendicular(c0, c1, -1).Normalized() * (g0 * w);
  if (uvWrites) {
    uvs[at(h)] = {0, 0};
    uvs[at(r0)] = {1, 0};
  }

  // The tip cap: the last left vertex turned about the tip, round to the right side.
  if (tc > 0) {
    const Vector2 source = vertices[at(h + s - 1)];
    const Vector2 uvCentre{0.5f, sigma * static_cast<float>(s - 1) / w * 0.5f};
    for (int k = 1; k <= tc; ++k) {
      // Filled from the right side backwards, because the turns start near the point opposite the
      // source: with tc = 2, k = 1 goes to 7 and k = 2 to 6. The source is the last left vertex,
      // so the side loop must have run.
      const int index = h + s + tc - k;
      const Turn r = tipTurns_[at(k - 1)];
      vertices[at(index)] = TurnAbout(source, p3, r.cos, r.sin);
      // The coordinates turn by the same angle about the texture's centre line, so the cap shows a
      // round piece of the texture.
      if (uvWrites) uvs[at(index)] = TurnAbout(uvs[at(h + s - 1)], uvCentre, r.cos, r.sin);
    }
  }

  // The pivot cap: the right side's first vertex turned about the pivot, round to the left.
  if (pc > 0) {
    const Vector2 source = vertices[at(r0)];
    const Vector2 uvCentre{0.5f, 0};
    for (int k = 1; k <= pc; ++k) {
      // The cap runs down to index 0 and then wraps to the array's end: for pc = 3, k = 1, 2, 3 go
      // to 1, 0 and 12. This puts the ends of the array in the middle of the cap, where the
      // triangles start.
      const int index = k <= h ? h - k : nn - (k - h);
      const Turn r = pivotTurns_[at(k - 1)];
      vertices[at(index)] = TurnAbout(source, p0, r.cos, r.sin);
      if (uvWrites) uvs[at(index)] = TurnAbout(uvs[at(r0)], uvCentre, r.cos, r.sin);
    }
  }
}

// Moves the outline from world space into the pivot's space and brings bounds, triangles and
// coordinates up to date. It uses what DefineVertices has just written, so that must run first.
void Tentacle::RenderMesh() {
  const int n = static_cast<int>(vertices.size());
  const engine::Transform::PointMap space = pivot_->transform().WorldToLocal();
  const float z = transform().position().z;
  mesh->vertices.resize(vertices.size());
  // The bounds are taken as the vertices are placed, as RecalculateBounds would take them, so
  // the renderer culls by the shape just built.
  const Vector2* from = vertices.data();
  Vector3* to = mesh->vertices.data();
  if (n > 0) {
    to[0] = space.Apply({from[0].x, from[0].y, z});
    Vector2 lo{to[0].x, to[0].y}, hi = lo;
    for (int i = 1; i < n; ++i) {
      const Vector3 v = space.Apply({from[i].x, from[i].y, z});
      to[i] = v;
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    mesh->bounds = engine::Bounds::FromMinMax(lo, hi);
  } else {
    mesh->bounds = {};
  }
  // Zips the outline from both ends of the array towards its middle, pairing vertex k with
  // vertex n - 1 - k; with n odd the last triangle is degenerate. Only the count shapes them.
  const int m = n % 2 == 0 ? 3 * (n - 2) : 3 * (n - 1);
  // The indices depend on n alone, so they are kept until it changes. n = 6 needs 12 indices, or 4
  // triangles, and n = 13 needs 36; for n = 0 the formula is negative, hence the clamp to 0.
  if (meshTriangles_ != n || mesh->triangles.size() != static_cast<std::size_t>(std::max(m, 0))) {
    meshTriangles_ = n;
    mesh->triangles.resize(static_cast<std::size_t>(std::max(m, 0)));
    // Each k adds the two triangles between one outline pair and the next. For n = 6, k = 0 gives
    // (0, 4, 5) and (0, 1, 4), and k = 1 gives (1, 3, 4) and (1, 2, 3).
    for (int k = 0; 6 * k < m; ++k) {
      int* t = &mesh->triangles[static_cast<std::size_t>(6 * k)];
      t[0] = k;
      t[1] = n - 2 - k;
      t[2] = n - 1 - k;
      t[3] = k;
      t[4] = k + 1;
      t[5] = n - 2 - k;
    }
  }
  if (renewUVs) {
    mesh->uv = uvs;
    // These two layouts keep their coordinates once copied, so a stretchy texture stretches with
    // the limb. For other layouts the flag stays set, and the coordinates are worked out again on
    // each visible update from the current reach.
    if (textureType == UVsLayout::stretchy || textureType == UVsLayout::solidColor) {
      renewUVs = false;
    }
  }
}

void Tentacle::UpdateBounds() {
  if (!meshFilter->sharedMesh) return;
  engine::Mesh& m = *meshFilter->sharedMesh;
  // Starting again from the vertices keeps the growth below from piling up over repeated calls.
  // They are those of the last rebuild, which is why the tip's present place is added next.
  m.RecalculateBounds();
  // The mesh lives in the pivot's space, so the tip is brought into the same space.
  const Vector3 tipLocal = pivot_->transform().InverseTransformPoint(Vector3(tip_->position()));
  // The tip joins as a box of no size, so it extends the bounds only as far as the point itself.
  engine::Bounds b = engine::Bounds::Union(m.bounds, {Vector2(tipLocal), {}});
  // Leaves room for the limb's thickness around the tip: width 0.4 and an end profile of 0.5 add
  // 0.5 to each dimension. The absolute value stops a negative product from shrinking the box.
  const float grow = std::fabs(width * shape.Evaluate(1) * 2.5f);
  b.size += Vector2{grow, grow};
  m.bounds = b;
}
