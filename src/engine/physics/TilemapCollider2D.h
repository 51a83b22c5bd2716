// Colliders for every occupied cell of the Tilemap on the same object (walls, trigger bands).
#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"

namespace engine {

class Tilemap;

/// One box per occupied cell of the Tilemap on this object, placed like the tiles are drawn
/// (Tilemap::CellToWorld). Cells that change are rebuilt before the next physics step, and a
/// cell that is cleared and set again before that step is left alone, so a body standing in a
/// band made of many cells sees one enter when it first overlaps any cell and one exit when it
/// overlaps none. Without a Rigidbody2D each grid row keeps its boxes on a static body of its
/// own, so changing a row costs what that row holds, however tall the map. Put it on the
/// object after (or with) the Tilemap; main thread only.
class TilemapCollider2D : public Collider2D {
 public:
  TilemapCollider2D();
  ~TilemapCollider2D() override;
  /// Number of cell shapes in the physics world now (for tests and tools).
  int shapeCount() const;

  /// Engine hooks: start and stop following the Tilemap's changes.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void BuildShapes(std::vector<LocalShape>& out) const override;
  Frame LocalToWorld() const override;
  Frame BodyFrame(const Transform& host) const override;

 private:
  struct Cells;   // the cell boxes, the row bodies and the changed cells
  Cells* cells_;  // owned by the collider's engine-internal state
  Weak<Tilemap> tilemap_;
  int listener_ = 0;
  bool warnedNoTilemap_ = false;

  Tilemap* FindTilemap();
  const Tilemap* map() const;
  void Listen();
  void StopListening();
  LocalShape CellShape(Vector3Int cell) const;
};

}  // namespace engine
