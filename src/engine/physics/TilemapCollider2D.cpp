#include "engine/physics/TilemapCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NodePool.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/ColliderImpl.h"
#include "engine/physics/internal/WorldImpl.h"
#include "engine/tilemap/Tilemap.h"

namespace engine {

// Box2D keeps a body's fixtures in a list that DestroyFixture walks, so one body holding the
// whole map makes each cleared cell cost the whole map. Each row gets its own static body
// instead (cells stay on the host's body when there is a Rigidbody2D, which must own them).
struct TilemapCollider2D::Cells final : FixtureSet {
  struct Row {
    b2Body* body = nullptr;
    int count = 0;
  };
  TilemapCollider2D& self;
  Collider2D::Impl& collider;
  // From the block pool: a busier stretch than any before takes its nodes from a slab.
  using Fixtures =
      std::unordered_map<Vector3Int, b2Fixture*, Vector3IntHash, std::equal_to<Vector3Int>,
                         BlockPoolAllocator<std::pair<const Vector3Int, b2Fixture*>>>;
  using Rows = std::unordered_map<int, Row, std::hash<int>, std::equal_to<int>,
                                  BlockPoolAllocator<std::pair<const int, Row>>>;
  using Dirty = std::unordered_set<Vector3Int, Vector3IntHash, std::equal_to<Vector3Int>,
                                   BlockPoolAllocator<Vector3Int>>;
  Fixtures fixtures;
  Rows rows;
  Dirty dirty;
  // Rows stream through at a steady count, so their entries are kept for the next ones.
  NodePool<Fixtures> spareFixtures;
  NodePool<Rows> spareRows;
  NodePool<Dirty> spareDirty;

  Cells(TilemapCollider2D& owner, Collider2D::Impl& impl) : self(owner), collider(impl) {}

  bool ownRows() const { return !collider.host; }

  b2Body* BodyFor(int y) {
    if (!ownRows()) return collider.body;
    Row& row = spareRows.Emplace(rows, y).first->second;
    if (!row.body) {
      row.body = collider.MakeStaticBody();
      if (collider.ownBody) row.body->SetEnabled(collider.ownBody->IsEnabled());
    }
    return row.body;
  }

  void Add(Vector3Int cell) {
    b2Body* on = BodyFor(cell.y);
    if (!on) return;
    b2Fixture* f = collider.MakeFixture(self.CellShape(cell), on);
    if (ownRows()) ++spareRows.Emplace(rows, cell.y).first->second.count;
    if (!f) {
      if (ownRows()) RowLost(cell.y);
      return;
    }
    spareFixtures.Emplace(fixtures, cell, f);
  }

  void Remove(Fixtures::iterator it) {
    const int y = it->first.y;
    b2Fixture* f = it->second;
    spareFixtures.Erase(fixtures, it);
    if (b2Body* body = f->GetBody()) body->DestroyFixture(f);
    if (ownRows()) RowLost(y);
  }

  // Drops the row's body once nothing is left on it.
  void RowLost(int y) {
    auto it = rows.find(y);
    if (it == rows.end() || --it->second.count > 0) return;
    DestroyRowBody(it->second.body);
    spareRows.Erase(rows, it);
  }

  void DestroyRowBody(b2Body* body) {
    if (!body || !collider.world) return;
    collider.removingBodies = true;  // its fixtures go with it; we know
    collider.world->impl().world->DestroyBody(body);
    collider.removingBodies = false;
  }

  void Create() override {
    self.Listen();
    spareDirty.Clear(dirty);
    const Tilemap* map = self.tilemap_.Get();
    if (!map) return;
    for (const auto& [cell, tile] : map->cells()) Add(cell);
    if (!map->cells().empty() && fixtures.empty()) collider.WarnDegenerate();
  }

  void Destroy() override {
    if (ownRows()) {
      for (auto& [y, row] : rows) DestroyRowBody(row.body);
    } else if (b2Body* body = collider.body) {
      // In the body's own order, each removal finds its fixture at once.
      for (b2Fixture* f = body->GetFixtureList(); f;) {
        b2Fixture* next = f->GetNext();
        if (reinterpret_cast<Collider2D*>(f->GetUserData().pointer) == &self)
          body->DestroyFixture(f);
        f = next;
      }
    }
    spareFixtures.Clear(fixtures);
    spareRows.Clear(rows);
  }

  void Forget() override {
    spareFixtures.Clear(fixtures);
    spareRows.Clear(rows);
  }

  void ForEach(const std::function<void(b2Fixture&)>& f) const override {
    for (const auto& [cell, fx] : fixtures) f(*fx);
  }

  int count() const override { return static_cast<int>(fixtures.size()); }

  void Retire() override {
    if (!ownRows()) {
      Destroy();
      return;
    }
    for (auto& [y, row] : rows) row.body->SetEnabled(false);
  }

  void Moved(const b2Transform& pose) override {
    for (auto& [y, row] : rows) row.body->SetTransform(pose.p, pose.q.GetAngle());
  }

  void Sync() override {
    if (!self.tilemap_ || !self.listener_) {
      // The Tilemap arrived after this collider, or went away.
      const bool had = static_cast<bool>(self.tilemap_);
      self.tilemap_.Reset();
      self.listener_ = 0;
      if (self.FindTilemap() || had) self.ShapeChanged();
      return;
    }
    if (dirty.empty()) return;
    const Tilemap& map = *self.tilemap_;
    for (Vector3Int cell : dirty) {
      const bool occupied = map.HasTile(cell);
      auto it = fixtures.find(cell);
      // A cell whose tile merely changed keeps its box: nothing to rebuild, no contact to lose.
      if (occupied && it == fixtures.end()) {
        Add(cell);
      } else if (!occupied && it != fixtures.end()) {
        Remove(it);
      }
    }
    spareDirty.Clear(dirty);
  }
};

TilemapCollider2D::TilemapCollider2D() {
  auto cells = std::make_unique<Cells>(*this, impl());
  cells_ = cells.get();
  impl().custom = std::move(cells);
}

TilemapCollider2D::~TilemapCollider2D() {
  // The base destructor can no longer reach this class's cells.
  impl().Detach();
  StopListening();
}

int TilemapCollider2D::shapeCount() const {
  return cells_->count();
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
  listener_ = map->AddListener(
      [this](Vector3Int cell) { cells_->spareDirty.Emplace(cells_->dirty, cell); });
}

void TilemapCollider2D::StopListening() {
  if (listener_ && tilemap_) tilemap_->RemoveListener(listener_);
  listener_ = 0;
  cells_->spareDirty.Clear(cells_->dirty);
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

}  // namespace engine
