// A layer of tiles on a grid. Cells hold tile pointers; changes are reported to listeners.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentCache.h"
#include "engine/core/Math.h"
#include "engine/core/NodePool.h"
#include "engine/tilemap/Tile.h"

namespace engine {

class GameObject;
class Grid;

/// Tilemap on the Grid of its parent (or its own object). Main thread only. Setting a cell to
/// the tile it already holds changes nothing and tells no listener.
class Tilemap : public Component {
 public:
  using Listener = std::function<void(Vector3Int cell)>;

  /// Puts a tile into a cell; nullptr clears it.
  void SetTile(Vector3Int cell, const Tile* tile);
  const Tile* GetTile(Vector3Int cell) const;
  bool HasTile(Vector3Int cell) const { return GetTile(cell) != nullptr; }
  void ClearAllTiles();
  using Cells =
      std::unordered_map<Vector3Int, const Tile*, Vector3IntHash, std::equal_to<Vector3Int>,
                         BlockPoolAllocator<std::pair<const Vector3Int, const Tile*>>>;
  /// Occupied cells (unordered).
  const Cells& cells() const { return cells_; }
  int tileCount() const { return static_cast<int>(cells_.size()); }

  /// Tint multiplied into every tile.
  Color color = Color::White();
  /// Where a tile's centre sits within its cell, as fractions of the cell; (0.5, 0.5) fills
  /// the cell. (0, 0.5) centres tiles on the cell's left edge, e.g. on the map's own x.
  Vector2 tileAnchor{0.5f, 0.5f};
  /// How far tiles are moved from filling their cells by tileAnchor (world units).
  Vector2 AnchorShift() const;

  /// Cell size of the grid this map lies on (world units).
  Vector2 cellSize() const;
  /// World position of a cell's lower-left corner.
  Vector3 CellToWorld(Vector3Int cell) const;
  Vector3 GetCellCenterWorld(Vector3Int cell) const;
  Vector3Int WorldToCell(Vector3 world) const;

  /// Called after each change of a cell. Returns an id for RemoveListener.
  int AddListener(Listener listener);
  void RemoveListener(int id);
  /// Bumped on every change; lets renderers and colliders skip unchanged maps.
  unsigned long long version() const { return version_; }

 private:
  Cells cells_;
  NodePool<Cells> spareCells_;  // rows stream through at a steady count
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
  unsigned long long version_ = 0;
  // The grid (its own or its parent's), found again only when the parent or a component count
  // changed: every cell conversion asks for it.
  mutable ComponentCache<Grid> ownGrid_, parentGrid_;
  void Notify(Vector3Int cell);
};

}  // namespace engine
