#include "engine/physics/PolygonCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/BodyImpl.h"
#include "engine/physics/internal/ColliderImpl.h"
#include "engine/physics/internal/SafePolygon.h"

namespace engine {

namespace {
// Outlines rebuilt every step (eight curling limbs on every squid) may cross often: say it once.
std::atomic<bool> warnedCrossing{false};
}  // namespace

void PolygonCollider2D::ResetWarningsForTests() {
  warnedCrossing = false;
}

static_assert(std::tuple_size_v<decltype(PolygonCollider2D::Piece::index)> ==
              b2_maxPolygonVertices);

void PolygonCollider2D::SetPoints(const std::vector<Vector2>& points) {
  if (points == points_) return;
  points_.assign(points.begin(), points.end());
  if (UsesLayout()) {
    if (MoveInPlace()) return;
  } else {
    Split();
  }
  ShapeChanged();
  shaped_ = points_;
}

void PolygonCollider2D::SetPath(int index, const std::vector<Vector2>& points) {
  if (index != 0) {
    Log::Warning("PHYSICS", "polygon collider on '" + gameObject().name + "' has one path; path " +
                                std::to_string(index) + " ignored");
    return;
  }
  SetPoints(points);
}

int PolygonCollider2D::pieceCount() const {
  return static_cast<int>(UsesLayout() ? layout_.size() : pieces_.size());
}

void PolygonCollider2D::SetPieces(std::vector<Piece> pieces) {
  layoutReach_ = 0;
  std::erase_if(pieces, [](const Piece& p) {
    return p.count < 3 || p.count > static_cast<int>(p.index.size());
  });
  for (const Piece& p : pieces) {
    for (int k = 0; k < p.count; ++k) layoutReach_ = std::max(layoutReach_, p.index[k] + 1);
  }
  layout_ = std::move(pieces);
  if (!UsesLayout()) Split();
  ShapeChanged();
  shaped_ = points_;
}

bool PolygonCollider2D::UsesLayout() const {
  return !layout_.empty() && static_cast<std::size_t>(layoutReach_) <= points_.size();
}

void PolygonCollider2D::Split() {
  ConvexSplit split = SplitIntoConvex(points_, b2_maxPolygonVertices);
  if (!split.simple && !warnedCrossing.exchange(true)) {
    Log::Warning("PHYSICS", "polygon collider on '" + gameObject().name +
                                "' crosses itself; using its convex hull (said once)");
  }
  pieces_ = std::move(split.pieces);
  if (pieces_.empty() && !points_.empty()) WarnDegenerate();
}

bool PolygonCollider2D::MoveInPlace() {
  Impl& m = impl();
  if (!m.world || m.retired) return true;  // made from the outline when attached again
  if (m.custom || m.pieces.size() != layout_.size() || shaped_.size() != points_.size())
    return false;
  // Under the tolerance the shapes stay: remaking them would only move them by Box2D's slop.
  const float tolerance = kMoveTolerance;
  bool moved = false;
  for (std::size_t i = 0; i < points_.size() && !moved; ++i) {
    moved = std::fabs(points_[i].x - shaped_[i].x) > tolerance ||
            std::fabs(points_[i].y - shaped_[i].y) > tolerance;
  }
  if (!moved) return true;
  shaped_ = points_;
  const Vector2 o = offset();
  // Neighbouring pieces share corners: each point goes into the body's space once.
  inBody_.resize(points_.size());
  for (std::size_t i = 0; i < points_.size(); ++i) inBody_[i] = m.bodyFrame.Apply(points_[i] + o);
  bool changed = false;
  for (std::size_t p = 0; p < layout_.size(); ++p) {
    const Piece& piece = layout_[p];
    Vector2 pts[b2_maxPolygonVertices];
    for (int k = 0; k < piece.count; ++k) pts[k] = inBody_[piece.index[k]];
    if (b2Fixture* f = m.pieces[p]) {
      // A piece that cannot be a polygon now keeps its last shape.
      changed =
          FitPolygon(pts, piece.count, *static_cast<b2PolygonShape*>(f->GetShape())) || changed;
      continue;
    }
    b2PolygonShape probe;
    if (!FitPolygon(pts, piece.count, probe)) continue;
    LocalShape s;  // degenerate until now: made once it has a shape
    for (int k = 0; k < piece.count; ++k) s.points.push_back(points_[piece.index[k]] + o);
    m.pieces[p] = m.MakeFixture(s);
    changed = true;
  }
  if (!changed || !m.body) return true;
  if (m.body->GetType() != b2_staticBody && m.body->IsAwake()) {
    // The step refreshes a moving body's broad-phase boxes from the new shapes. Doing it here
    // as well would shrink the boxes Box2D stretched ahead of the motion, only for the step to
    // stretch them again: two tree updates and a pair search for every limb, every step.
    m.body->SetAwake(true);
  } else {
    // A body at rest is not refreshed by the step: resetting its pose does it now.
    m.body->SetTransform(m.body->GetPosition(), m.body->GetAngle());
  }
  if (m.host) m.host->impl().ApplyMass();
  return true;
}

void PolygonCollider2D::BuildShapes(std::vector<LocalShape>& out) const {
  const Vector2 o = offset();
  if (UsesLayout()) {
    for (const Piece& piece : layout_) {
      LocalShape s;
      s.points.reserve(static_cast<std::size_t>(piece.count));
      for (int k = 0; k < piece.count; ++k) s.points.push_back(points_[piece.index[k]] + o);
      out.push_back(std::move(s));
    }
    return;
  }
  for (const auto& piece : pieces_) {
    LocalShape s;
    s.points.reserve(piece.size());
    for (Vector2 p : piece) s.points.push_back(p + o);
    out.push_back(std::move(s));
  }
}

}  // namespace engine
