#include "engine/physics/TilemapCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tilemap/Tilemap.h"

namespace engine {

TilemapCollider2D::~TilemapCollider2D() {
  // The base destructor cannot reach this class's fixtures any more.
  Detach();
  StopListening();
}

void TilemapCollider2D::OnEnable() {
  Listen();
  Collider2D::OnEnable();
}

void TilemapCollider2D::OnDisable() {
  Collider2D::OnDisable();
  StopListening();
}

Tilemap* TilemapCollider2D::FindTilemap() {
  if (!tilemap_) tilemap_ = GetComponent<Tilemap>();
  return tilemap_.Get();
}

void TilemapCollider2D::Listen() {
  if (listener_ && tilemap_) return;
  Tilemap* map = FindTilemap();
  if (!map) {
    if (!warnedNoTilemap_) {
      warnedNoTilemap_ = true;
      Log::Warning("PHYSICS", "tilemap collider on '" + gameObject().name +
                                  "' has no Tilemap on its object; it collides with nothing");
    }
    return;
  }
  listener_ = map->AddListener([this](Vector3Int cell) { dirtyCells_.insert(cell); });
}

void TilemapCollider2D::StopListening() {
  if (listener_ && tilemap_) tilemap_->RemoveListener(listener_);
  listener_ = 0;
  dirtyCells_.clear();
}

const Tilemap* TilemapCollider2D::map() const {
  return tilemap_ ? tilemap_.Get() : GetComponent<Tilemap>();
}

Collider2D::LocalShape TilemapCollider2D::CellShape(Vector3Int cell) const {
  const Tilemap* map = this->map();
  const Vector2 size = map ? map->cellSize() : Vector2{1, 1};
  const Vector2 shift = map ? map->AnchorShift() : Vector2{};
  const Vector2 lo = Vector2{cell.x * size.x, cell.y * size.y} + offset() + shift;
  const Vector2 hi = lo + size;
  LocalShape s;
  s.points = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  return s;
}

void TilemapCollider2D::BuildShapes(std::vector<LocalShape>& out) const {
  const Tilemap* map = this->map();
  if (!map) return;
  out.reserve(out.size() + map->cells().size());
  for (const auto& [cell, tile] : map->cells()) out.push_back(CellShape(cell));
}

Collider2D::Frame TilemapCollider2D::LocalToWorld() const {
  // Tiles are drawn at the map's position, unrotated and unscaled (Tilemap::CellToWorld).
  Frame f;
  f.origin = transform().position();
  return f;
}

Collider2D::Frame TilemapCollider2D::BodyFrame(const Transform& host) const {
  Frame f;
  const float r = -host.rotation() * kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  const Vector2 d = Vector2(transform().position()) - Vector2(host.position());
  f.origin = &host == &transform() ? Vector2{} : Vector2{c * d.x - s * d.y, s * d.x + c * d.y};
  f.axisX = {c, s};
  f.axisY = {-s, c};
  return f;
}

void TilemapCollider2D::CreateFixtures() {
  Listen();
  dirtyCells_.clear();
  const Tilemap* map = tilemap_.Get();
  if (!map) return;
  for (const auto& [cell, tile] : map->cells()) {
    if (b2Fixture* f = MakeFixture(CellShape(cell))) cellFixtures_.emplace(cell, f);
  }
  if (!map->cells().empty() && cellFixtures_.empty()) WarnDegenerate();
}

void TilemapCollider2D::DestroyFixtures() {
  if (b2Body* body = nativeBody()) {
    for (auto& [cell, f] : cellFixtures_) body->DestroyFixture(f);
  }
  cellFixtures_.clear();
}

void TilemapCollider2D::SyncExtra() {
  if (!tilemap_ || !listener_) {
    // The Tilemap arrived after this collider, or went away.
    const bool had = static_cast<bool>(tilemap_);
    tilemap_.Reset();
    listener_ = 0;
    if (FindTilemap() || had) ShapeChanged();
    return;
  }
  if (dirtyCells_.empty()) return;
  for (Vector3Int cell : dirtyCells_) SyncCell(cell);
  dirtyCells_.clear();
}

void TilemapCollider2D::SyncCell(Vector3Int cell) {
  const bool occupied = tilemap_->HasTile(cell);
  auto it = cellFixtures_.find(cell);
  // A cell whose tile merely changed keeps its box: nothing to rebuild, no contact to lose.
  if (occupied && it == cellFixtures_.end()) {
    if (b2Fixture* f = MakeFixture(CellShape(cell))) cellFixtures_.emplace(cell, f);
  } else if (!occupied && it != cellFixtures_.end()) {
    if (b2Body* body = nativeBody()) body->DestroyFixture(it->second);
    cellFixtures_.erase(it);
  }
}

void TilemapCollider2D::ForEachFixture(const std::function<void(b2Fixture&)>& f) const {
  for (const auto& [cell, fx] : cellFixtures_) f(*fx);
}

void TilemapCollider2D::ForgetWorld() {
  Collider2D::ForgetWorld();
  cellFixtures_.clear();
  StopListening();
}

void TilemapCollider2D::ForgetFixtures() {
  Collider2D::ForgetFixtures();
  cellFixtures_.clear();
}

}  // namespace engine
