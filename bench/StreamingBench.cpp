// One frame step of the tile streamer while the squid climbs one row: a new row drawn at the
// top (its road object made on road rows) and one cleared at the bottom, on the five streamed
// tilemaps of the real world scene with the real tiles and trigger colliders.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/scenes/WorldScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tilemap/Tilemap.h"
#include "world/TileManager.h"

namespace {

// Rows climbed before the world is built again: the mix of roads, land, checkpoints and one
// water crossing, short of the endless sea.
constexpr int kClimb = 560;

struct StreamingScene {
  double now = 0;
  engine::Engine engine{[this] { return now; }};
  content::World world;
  engine::GameObject* squid = nullptr;
  int row = 0;

  StreamingScene() {
    engine.AddService(std::make_unique<engine::PhysicsWorld>());
    engine.scenes().Register("Game", [this](engine::Scene& scene) {
      squid = &scene.CreateObject("PlayerBall");
      squid->transform().SetPosition({1.5f, 1.5f, 0});
      world = content::BuildWorld(scene, *squid);
    });
    engine.scenes().LoadImmediately("Game");
    // Start, the starting rows, and the window grown to its full height above the squid.
    for (int i = 0; i < 12; ++i) {
      now += 1.0 / 60;
      engine.RunFrame();
    }
  }
  void ClimbOneRow() {
    ++row;
    squid->transform().SetPosition({1.5f, row * 3.0f + 1.5f, 0});
    world.tileManager->Update();
  }
};

void BM_StreamingFrameStep(benchmark::State& state) {
  engine::Random::InitState(1);
  auto scene = std::make_unique<StreamingScene>();
  for (auto _ : state) {
    if (scene->row == kClimb) {
      state.PauseTiming();
      scene.reset();
      scene = std::make_unique<StreamingScene>();
      state.ResumeTiming();
    }
    scene->ClimbOneRow();
  }
  benchmark::DoNotOptimize(scene->world.tilemap->tileCount());
}
BENCHMARK(BM_StreamingFrameStep);

}  // namespace
