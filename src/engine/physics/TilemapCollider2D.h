// Colliders for every occupied cell of the Tilemap on the same object (walls, trigger bands).
#pragma once

#include <unordered_map>
#include <unordered_set>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"

namespace engine {

class Tilemap;

/// One box per occupied cell of the Tilemap on this object, placed like the tiles are drawn
/// (Tilemap::CellToWorld). Cells that change are rebuilt before the next physics step, and a
/// cell that is cleared and set again before that step is left alone, so a body standing in a
/// band made of many cells sees one enter when it first overlaps any cell and one exit when it
/// overlaps none. Put it on the object after (or with) the Tilemap; main thread only.
class TilemapCollider2D : public Collider2D {
 public:
  ~TilemapCollider2D() override;
  /// Number of cell shapes in the physics world now (for tests and tools).
  int shapeCount() const { return static_cast<int>(cellFixtures_.size()); }

  /// Engine hooks: start and stop following the Tilemap's changes.
  void OnEnable() override;
  void OnDisable() override;
  void ForgetWorld() override;
  void ForgetFixtures() override;
  void ForEachFixture(const std::function<void(b2Fixture&)>& f) const override;

 protected:
  void BuildShapes(std::vector<LocalShape>& out) const override;
  Frame LocalToWorld() const override;
  Frame BodyFrame(const Transform& host) const override;
  void CreateFixtures() override;
  void DestroyFixtures() override;
  void SyncExtra() override;

 private:
  Weak<Tilemap> tilemap_;
  int listener_ = 0;
  bool warnedNoTilemap_ = false;
  std::unordered_map<Vector3Int, b2Fixture*, Vector3IntHash> cellFixtures_;
  std::unordered_set<Vector3Int, Vector3IntHash> dirtyCells_;

  Tilemap* FindTilemap();
  const Tilemap* map() const;
  void Listen();
  void StopListening();
  LocalShape CellShape(Vector3Int cell) const;
  void SyncCell(Vector3Int cell);
};

}  // namespace engine
