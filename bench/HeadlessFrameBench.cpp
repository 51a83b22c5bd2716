// One headless frame of the game scene with the finger held: the squid climbs, the streamer
// draws and clears rows, the trigger and wall tilemaps follow, physics steps; nothing is drawn.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/Scenes.h"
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
  for (auto _ : state) {
    if (game->frames == kFrames) {
      state.PauseTiming();
      game.reset();
      game = std::make_unique<HeadlessGame>();
      state.ResumeTiming();
    }
    game->Frame();
  }
  if (engine::GameObject* squid = engine::GameObject::Find("PlayerBall"))
    state.counters["rows"] = squid->transform().position().y / 3;
}
BENCHMARK(BM_HeadlessGameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
