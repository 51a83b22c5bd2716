/*
 * Stores tile pointers by cell and converts between cells and world positions. A change updates
 * the store first and then goes through Notify, so listeners already see the new state.
 * Conversions take their origin from the map's own transform and their cell size from a Grid on
 * its object, else on its parent, else 1 x 1.
 */
#include "engine/tilemap/Tilemap.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tilemap/Grid.h"

namespace engine {

void Tilemap::SetTile(Vector3Int cell, const Tile* tile) {
  auto it = cells_.find(cell);
  if (!tile) {
    // Clearing an empty cell is no change, so it returns before Notify. Erasing instead of storing
    // null keeps tileCount equal to the occupied cells.
    if (it == cells_.end()) return;
    spareCells_.Erase(cells_, it);
  } else if (it != cells_.end()) {
    if (it->second == tile) return;
    it->second = tile;
  } else {
    spareCells_.Emplace(cells_, cell, tile);
  }
  Notify(cell);
}

const Tile* Tilemap::GetTile(Vector3Int cell) const {
  auto it = cells_.find(cell);
  return it == cells_.end() ? nullptr : it->second;
}

void Tilemap::ClearAllTiles() {
  // The cells are copied because the store is emptied before anyone is told. Clearing 3 tiles
  // makes 3 notifications and raises the version by 3.
  std::vector<Vector3Int> all;
  all.reserve(cells_.size());
  for (auto& [c, t] : cells_) all.push_back(c);
  spareCells_.Clear(cells_);
  for (auto c : all) Notify(c);
}

Vector2 Tilemap::cellSize() const {
  const Grid* g = ownGrid_.Get(gameObject());
  if (!g && transform().parent()) {
    g = parentGrid_.Get(transform().parent()->gameObject());
  }
  return g ? g->cellSize : Vector2{1, 1};
}

Vector2 Tilemap::AnchorShift() const {
  const Vector2 s = cellSize();
  // An anchor of (0, 0.5) with 3 x 3 cells gives (-1.5, 0), half a cell to the left.
  return {(tileAnchor.x - 0.5f) * s.x, (tileAnchor.y - 0.5f) * s.y};
}

Vector3 Tilemap::CellToWorld(Vector3Int cell) const {
  const Vector2 s = cellSize();
  const Vector3 origin = transform().position();
  return {origin.x + cell.x * s.x, origin.y + cell.y * s.y, origin.z};
}

Vector3 Tilemap::GetCellCenterWorld(Vector3Int cell) const {
  const Vector2 s = cellSize();
  return CellToWorld(cell) + Vector3{s.x / 2, s.y / 2, 0};
}

Vector3Int Tilemap::WorldToCell(Vector3 world) const {
  const Vector2 s = cellSize();
  const Vector3 origin = transform().position();
  // Rounding down puts a point 1 unit left of the origin in cell -1, not 0.
  return {static_cast<int>(std::floor((world.x - origin.x) / s.x)),
          static_cast<int>(std::floor((world.y - origin.y) / s.y)), 0};
}

int Tilemap::AddListener(Listener listener) {
  // Ids count up from 1 and are not reused, so removing an old id cannot hit a newer listener.
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Tilemap::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void Tilemap::Notify(Vector3Int cell) {
  ++version_;
  for (auto& [id, l] : listeners_) l(cell);
}

}  // namespace engine
