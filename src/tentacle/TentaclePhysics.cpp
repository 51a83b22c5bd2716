// The tentacle's physics: chain-wide properties, the pull towards the target, the wave and swing
// pushes, the outline collider on the tip, and catching, releasing, attaching and detaching.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/MeshRenderer.h"
#include "tentacle/Tentacle.h"

using engine::Rigidbody2D;
using engine::Vector2;

namespace {
constexpr const char* kArea = "TENTACLE";

// The normalised perpendicular of the animations.
Vector2 Perp(Vector2 from, Vector2 to) {
  // The order of the arguments picks the side: from (0, 0) to (0, -2) gives (1, 0), and swapping
  // the two points gives (-1, 0). The unit length leaves the strength of a push to the caller's
  // factor.
  return Tentacle::Utilities::GetPerpendicular(from, to, 1).Normalized();
}

// Halfway from a to b, as the animations measure it.
Vector2 Midpoint(Vector2 a, Vector2 b) {
  const Vector2 d = b - a;
  // Direction times length times one half: from (0, 0) to (6, 8) the unit vector is (0.6, 0.8) and
  // the length 10, which gives (3, 4).
  return a + d.Normalized() * d.Magnitude() * 0.5f;
}
}  // namespace

// ---- properties ----

float Tentacle::Mass() const {
  if (!valid_) return 0;
  float sum = 0;
  for (Rigidbody2D* b : Chain()) sum += b->mass();
  return sum;
}

void Tentacle::SetMass(float value) {
  if (!valid_) return;
  // The two segments plus pivot and tip make four shares, so a mass of 8 gives each body 2 and
  // Mass() adds them up to 8 again.
  const float each = value / static_cast<float>(segments_.size() + 2);
  for (Rigidbody2D* b : Chain()) b->SetMass(each);
}

float Tentacle::Drag() const {
  return valid_ ? pivot_->drag() : 0.0f;
}

void Tentacle::SetDrag(float value) {
  if (!valid_) return;
  for (Rigidbody2D* b : Chain()) b->SetDrag(value);
}

float Tentacle::Gravity() const {
  return valid_ ? pivot_->gravityScale() : 0.0f;
}

void Tentacle::SetGravity(float value) {
  if (!valid_) return;
  for (Rigidbody2D* b : Chain()) b->SetGravityScale(value);
}

// Adds up the lengths the springs settle at, not the present distances between the bodies, so a
// stretched limb still reports the same value.
float Tentacle::Length() const {
  if (!valid_) return 0;
  float sum = 0;
  for (engine::SpringJoint2D* j : joints_) sum += j->distance();
  return sum;
}

void Tentacle::SetLength(float value) {
  if (!valid_) return;
  for (engine::SpringJoint2D* j : joints_)
    j->SetDistance(value / static_cast<float>(joints_.size()));
}

float Tentacle::Stiffness() const {
  return valid_ ? joints_[0]->frequency() : 0.0f;
}

void Tentacle::SetStiffness(float value) {
  if (!valid_) return;
  for (engine::SpringJoint2D* j : joints_) j->SetFrequency(value);
}

engine::Transform* Tentacle::TargetTransform() const {
  engine::GameObject* goal = target.Get();
  return goal ? &goal->transform() : nullptr;
}

// Changes only what the tip is pulled towards. The body that Catch() takes hold of stays as it
// was; SetTargetRigidbody() changes both together.
void Tentacle::SetTargetTransform(engine::Transform* value) {
  target = value ? &value->gameObject() : nullptr;
}

void Tentacle::SetTargetRigidbody(Rigidbody2D* value) {
  targetRigidbody = value;
  target = value ? &value->gameObject() : nullptr;
}

bool Tentacle::IsAttached() const {
  if (!valid_) return false;
  // The two ways of attaching leave different marks: Attach(body) connects the hinge, Attach()
  // turns the pivot static. Detach() has to undo both for this to become false.
  return pivotHingeJoint->connectedBody() != nullptr ||
         pivot_->bodyType() == engine::RigidbodyType2D::Static;
}

bool Tentacle::IsHoldingTarget() const {
  return valid_ && tipHingeJoint->enabled();
}

Rigidbody2D* Tentacle::ParentRigidbody() const {
  return valid_ ? pivotHingeJoint->connectedBody() : nullptr;
}

void Tentacle::SetParentRigidbody(Rigidbody2D* value) {
  if (valid_) pivotHingeJoint->SetConnectedBody(value);
}

Vector2 Tentacle::ParentBodyOffset() const {
  return valid_ ? pivotHingeJoint->connectedAnchor() : Vector2{};
}

void Tentacle::SetParentBodyOffset(Vector2 value) {
  if (valid_) pivotHingeJoint->SetConnectedAnchor(value);
}

// ---- the physics step ----

void Tentacle::FixedUpdate() {
  if (!valid_) return;
  ReachTarget();
  if (!meshRenderer->isVisible()) return;
  ApplyBehaviour();
  BuildCollider();
}

void Tentacle::ReachTarget() {
  engine::GameObject* goal = target.Get();
  // A body on the tip hinge ends the pull, so Catch() stops the reaching and Release() lets it
  // start again while a target is set.
  if (!goal || tipHingeJoint->connectedBody()) return;
  const Vector2 towards = Vector2(goal->transform().position()) - tip_->position();
  // The distance is not normalised, so the pull weakens as the tip comes closer: 5 units away with
  // a step of 0.02 and speed 100 gives a force of 10, and 1 unit away gives 2.
  tip_->AddForce(towards * engine::Time::deltaTime() * speed);
}

void Tentacle::ApplyBehaviour() {
  switch (animation) {
    case Animations::swing:
      SwingAnimation();
      break;
    case Animations::wave:
      WaveAnimation();
      break;
    case Animations::none:
      break;
  }
}

void Tentacle::WaveAnimation() {
  const float t = engine::Time::time();
  const Vector2 pv = pivot_->position(), s1 = segments_[0]->position(),
                s2 = segments_[1]->position(), tp = tip_->position();
  // Each midpoint lies between the neighbours of one segment, which gives a local direction to
  // push across. With the limb hanging straight down, Perp(m1, pv) is (-1, 0) and Perp(m2, tp) is
  // (1, 0), so equal signs of the two sines push the segments to opposite sides.
  const Vector2 m1 = Midpoint(pv, s2), m2 = Midpoint(s1, tp);
  // The second push trails the first by 1.5 radians, so the pushes travel along the limb.
  segments_[0]->AddForce(Perp(m1, pv) * (std::sin(t * frequency + animationDelay) * amplitude));
  segments_[1]->AddForce(Perp(m2, tp) * 0.9f *
                         (std::sin(animationDelay + (t * frequency + 1.5f)) * amplitude));
}

void Tentacle::SwingAnimation() {
  const float t = engine::Time::time();
  // One value drives both pushes, so the two segments change direction at the same moment.
  const float a = std::sin(t * frequency + animationDelay) * amplitude;
  const Vector2 pv = pivot_->position(), s1 = segments_[0]->position(),
                s2 = segments_[1]->position(), tp = tip_->position();
  const Vector2 m1 = Midpoint(pv, s2), m2 = Midpoint(s1, tp);
  segments_[0]->AddForce(Perp(m1, pv) * a);
  // The arguments are in the reverse order to the wave's second push. On a limb hanging straight
  // down both pushes then point to the same side, and the limb sways as a whole instead of bending
  // into an S.
  segments_[1]->AddForce(Perp(tp, m2) * a);
}

namespace {
using Piece = engine::PolygonCollider2D::Piece;

// A convex run of path points as pieces of at most 8, fanned from its first point.
void AddFan(std::vector<Piece>& out, const std::vector<int>& run) {
  const int n = static_cast<int>(run.size());
  // Fewer than three points enclose no area. This is the normal case for a cap without vertices,
  // whose run holds just the two side ends.
  if (n < 3) return;
  const int per = static_cast<int>(Piece{}.index.size());
  // Every piece repeats the first point of the run, and the step of per - 2 makes neighbouring
  // pieces share one more point, so no gap opens between them. With 8 per piece, a run of 10 gives
  // 0, 1 to 7 and then 0, 7, 8, 9.
  for (int i = 1; i + 1 < n; i += per - 2) {
    Piece p;
    p.index[0] = static_cast<std::uint16_t>(run[0]);
    p.count = 1;
    for (int k = i; k < n && p.count < per; ++k)
      p.index[static_cast<std::size_t>(p.count++)] = static_cast<std::uint16_t>(run[k]);
    out.push_back(p);
  }
}

// The collider path is [head | left side | tip cap | right side | tail]: the left side runs from
// the pivot to the tip, the right side back, so the outline between them is a strip of quads,
// closed by the tip cap and by the pivot cap (tail and head).
std::vector<Piece> StripPieces(int head, int side, int cap, int tail) {
  const auto left = [head](int k) { return head + k; };
  const auto right = [head, side, cap](int k) { return head + side + cap + k; };
  std::vector<Piece> out;
  for (int k = 0; k + 1 < side; ++k) {
    Piece q;
    q.count = 4;
    // The right side is numbered from the tip back, so its index falls as k rises. With head 0,
    // side 3 and cap 2, the left side is 0 to 2 and the right side 5 to 7; the quads are 0, 1, 6,
    // 7 and 1, 2, 5, 6.
    const int corners[4] = {left(k), left(k + 1), right(side - 2 - k), right(side - 1 - k)};
    for (int c = 0; c < 4; ++c)
      q.index[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(corners[c]);
    out.push_back(q);
  }
  std::vector<int> run{left(side - 1)};
  for (int k = 0; k < cap; ++k) run.push_back(head + side + k);
  run.push_back(right(0));
  AddFan(out, run);
  run.assign({right(side - 1)});
  // The pivot cap is split over the end and the start of the path, so its run takes the tail first
  // and then the head to keep the points in outline order.
  for (int k = 0; k < tail; ++k) run.push_back(right(side) + k);
  for (int k = 0; k < head; ++k) run.push_back(k);
  run.push_back(left(0));
  AddFan(out, run);
  return out;
}
}  // namespace

void Tentacle::BuildCollider() {
  if (!polygonCollider->enabled() || vertices.empty()) return;
  const Sizes z = CheckedSizes();
  if (static_cast<int>(vertices.size()) != z.n) return;  // counts changed; wait for a rebuild
  const int s = z.s, pc = z.pc, tc = z.tc, h = z.h, n = z.n, r = z.r;
  // The last vertex of the right side, next to the pivot. With 12 points per side, a tip cap of 4
  // and no pivot cap, n is 28 and this is 27.
  const int r0 = n - pc - 1 + h;
  // The outline is kept in world space but the collider belongs to the tip, so the points are
  // converted with the tip's current transform on every build.
  const engine::Transform::PointMap space = tip_->transform().WorldToLocal();
  path_.clear();
  const auto add = [&](int i) {
    path_.push_back(space.Apply(vertices[static_cast<std::size_t>(i)]));
  };
  int head = 0, side = 0, cap = 0, tail = 0;  // the path's layout, for its pieces
  if (r == 0) {
    for (int i = 0; i < n; ++i) add(i);
    head = h;
    side = s;
    cap = tc;
    tail = pc - h;
  } else {
    // With s = 12 and r = 2 this is 4: the left side keeps points 0, 3, 6 and 9, and the end point
    // 11 is added separately. Since r is at least 1 here, the last stepped point never coincides
    // with the end point. Both sides keep count + 1 points, as StripPieces needs.
    const int count = s / (r + 1);
    // Each cap of more than three vertices is kept as three, so the path stays in outline order.
    int last = -1;  // a pivot cap vertex that closes the path
    if (pc == 1) {
      add(0);
    } else if (pc == 2) {
      add(0);
      last = n - 1;
    } else if (pc >= 3) {
      const int q = (pc + 1) / 4;
      add(0);
      add(q);
      last = n - q;
    }
    head = static_cast<int>(path_.size());
    for (int k = 0; k < count; ++k) add(h + k * (r + 1));
    add(h + s - 1);
    side = count + 1;
    if (tc == 1) {
      add(h + s);
    } else if (tc == 2) {
      add(h + s);
      add(h + s + 1);
    } else if (tc >= 3) {
      // Keeps a point near each end of the cap and one near its middle. For tc = 8, q is 2 and the
      // cap's own vertices 1, 3 and 6 remain, counted from 0.
      const int q = (tc + 1) / 4;
      add(h + s - 1 + q);
      add(h + s - 1 + (tc + 1) / 2);
      add(h + s + tc - q);
    }
    cap = static_cast<int>(path_.size()) - head - side;
    for (int k = 0; k < count; ++k) add(h + s + tc + k * (r + 1));
    add(r0);
    if (last >= 0) {
      add(last);
      tail = 1;
    }
  }
  // The pieces hold path indices that follow from the counts alone, so they are laid out again
  // only when a count changes, while the path is replaced on every build. The stored layout starts
  // as all zeros, which no built outline matches, so the first build sets the pieces.
  if (!(colliderLayout_ == z)) {
    colliderLayout_ = z;
    polygonCollider->SetPieces(StripPieces(head, side, cap, tail));
  }
  polygonCollider->SetPath(0, path_);
}

// ---- catching and attaching ----

void Tentacle::Catch() {
  if (!valid_) return;
  Rigidbody2D* body = targetRigidbody.Get();
  if (!body) {
    engine::GameObject* goal = target.Get();
    engine::Log::Warning(kArea, goal ? "'" + gameObject().name + "' cannot catch '" + goal->name +
                                           "': the target is not a 2D rigid body"
                                     : "'" + gameObject().name +
                                           "' has no target to catch; set its target body first");
    return;
  }
  if (!tipHingeJoint->enabled()) tipHingeJoint->SetEnabled(true);
  // Catching again while the hinge is already enabled simply moves the hold to the new body.
  tipHingeJoint->SetConnectedBody(body);
}

void Tentacle::Release() {
  if (!valid_) return;
  if (tipHingeJoint->enabled()) tipHingeJoint->SetEnabled(false);
  // ReachTarget() tests the connected body and not the enabled flag, so disabling the hinge alone
  // would leave the tip without its pull.
  tipHingeJoint->SetConnectedBody(nullptr);
}

void Tentacle::Attach(Rigidbody2D* rigidbody) {
  if (!valid_) return;
  if (!rigidbody) {
    // A hinge without a body would pin the pivot to the world's origin.
    engine::Log::Warning(kArea, "'" + gameObject().name +
                                    "' cannot attach to no body; use Attach() to pin it in place");
    return;
  }
  // Undoes an earlier Attach() in place; a static pivot would not follow the body it is hinged to.
  pivot_->SetBodyType(engine::RigidbodyType2D::Dynamic);
  if (!pivotHingeJoint->enabled()) {
    pivotHingeJoint->SetEnabled(true);
    // Overwrites an offset given while the hinge was disabled, so call SetParentBodyOffset() after
    // attaching. Moving from one body to another with the hinge enabled keeps the offset.
    pivotHingeJoint->SetConnectedAnchor({0, 0});
  }
  pivotHingeJoint->SetConnectedBody(rigidbody);
}

void Tentacle::Attach() {
  if (!valid_) return;
  pivot_->SetBodyType(engine::RigidbodyType2D::Static);
  if (pivotHingeJoint->enabled()) pivotHingeJoint->SetEnabled(false);
  if (pivotHingeJoint->connectedBody()) pivotHingeJoint->SetConnectedBody(nullptr);
}

void Tentacle::Detach() {
  if (!valid_) return;
  // Clears the static state and, below, the connected body: the two conditions that IsAttached()
  // tests.
  pivot_->SetBodyType(engine::RigidbodyType2D::Dynamic);
  if (pivotHingeJoint->enabled()) {
    pivotHingeJoint->SetEnabled(false);
    pivotHingeJoint->SetConnectedAnchor({0, 0});
  }
  if (pivotHingeJoint->connectedBody()) pivotHingeJoint->SetConnectedBody(nullptr);
}
