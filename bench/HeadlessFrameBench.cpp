// One headless frame of the game scene with the finger held: the squid climbs, the streamer
// draws and clears rows, the trigger and wall tilemaps follow, physics steps; nothing is drawn.
// Side by side with its floor: the same bodies in a bare Box2D world, stepped alike.
//
//   build/release/squid_bench --benchmark_filter='HeadlessGame' --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "BareWorld.h"

#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"

namespace {

// Frames before the game is loaded again: the squid climbs about 560 rows, short of the sea.
constexpr int kFrames = 560 * 12;

struct HeadlessGame {
  double now = 0;
  engine::Engine engine{[this] { return now; }};
  int frames = 0;

  HeadlessGame() {
    engine.AddService(std::make_unique<engine::PhysicsWorld>());
    engine.AddService(std::make_unique<engine::Renderer>());
    engine.AddService(std::make_unique<engine::Input>());
    content::RegisterScenes(engine.scenes());
    engine.scenes().LoadImmediately(content::FirstScene());
    engine::Input::InjectFingerDown({540, 640});
    Frame();
  }
  void Frame() {
    now += 1.0 / 60;
    engine.RunFrame();
    ++frames;
  }
};

void BM_HeadlessGameFrame(benchmark::State& state) {
  engine::Random::InitState(1);
  auto game = std::make_unique<HeadlessGame>();
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    if (game->frames == kFrames) {
      state.PauseTiming();
      allocations.Pause();
      game.reset();
      game = std::make_unique<HeadlessGame>();
      allocations.Resume();
      state.ResumeTiming();
    }
    game->Frame();
  }
  allocations.Report(state);
  if (engine::GameObject* squid = engine::GameObject::Find("PlayerBall"))
    state.counters["rows"] = squid->transform().position().y / 3;
}
BENCHMARK(BM_HeadlessGameFrame)->Unit(benchmark::kMicrosecond);

// The floor of the frame above: its bodies copied into a bare Box2D world every kCopyEvery
// frames of the game (untimed), then stepped as many frames with nothing else to do but the
// limb tips' new shapes of those frames.
constexpr int kCopyEvery = 30;

void BM_HeadlessGameFloor(benchmark::State& state) {
  engine::Random::InitState(1);
  auto game = std::make_unique<HeadlessGame>();
  const auto world = [&game]() -> const engine::PhysicsWorld& {
    return *game->engine.GetService<engine::PhysicsWorld>();
  };
  bench::RunFloor(
      state, kCopyEvery, 1.0 / 60,
      [&game, &world]() -> const engine::PhysicsWorld& {
        // A new game only between copies, so the frames recorded are the copied world's.
        if (game->frames + kCopyEvery > kFrames) game = std::make_unique<HeadlessGame>();
        return world();
      },
      [&game, &world]() -> const engine::PhysicsWorld& {
        game->Frame();
        return world();
      });
}
BENCHMARK(BM_HeadlessGameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
