// What one streamed row costs the tilemap collider: the bottom row cleared, a new row drawn at
// the top, then the physics step that rebuilds those cells, on trigger maps of 20 to 320 rows.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tilemap.h"

namespace {

constexpr int kHalfWidth = 6;  // 13 columns, a little wider than the view

void BM_TilemapColliderRowChange(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  engine::Engine engine([] { return 0.0; });
  auto& world = engine.AddService(std::make_unique<engine::PhysicsWorld>());
  engine::Tile tile;
  auto& o = engine.CreateObject("TriggerTilemap");
  o.AddComponent<engine::Grid>();
  auto& map = o.AddComponent<engine::Tilemap>();
  o.AddComponent<engine::TilemapCollider2D>().SetIsTrigger(true);
  auto setRow = [&](int y, const engine::Tile* t) {
    for (int x = -kHalfWidth; x <= kHalfWidth; ++x) map.SetTile({x, y, 0}, t);
  };
  for (int y = 0; y < rows; ++y) setRow(y, &tile);
  // A squid in the middle of the band, so the cells have contacts to keep.
  auto& squid = engine.CreateObject("PlayerBall");
  squid.transform().SetPosition({1.5f, rows * 1.5f});
  squid.AddComponent<engine::Rigidbody2D>().SetGravityScale(0);
  squid.AddComponent<engine::CircleCollider2D>().SetRadius(0.9f);
  world.FixedStep(0.02f);
  int bottom = 0;
  for (auto _ : state) {
    setRow(bottom, nullptr);
    setRow(bottom + rows, &tile);
    ++bottom;
    squid.transform().Translate({0, 3});
    world.FixedStep(0.02f);
  }
  state.counters["cells"] = map.tileCount();
}
BENCHMARK(BM_TilemapColliderRowChange)->Arg(20)->Arg(80)->Arg(320)->Unit(benchmark::kMicrosecond);

}  // namespace
