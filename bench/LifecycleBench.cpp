// The frame in which every object of a crowd is destroyed: OnDisable, OnDestroy and the
// end-of-frame removal for 1 000, 4 000 and 16 000 objects, each with a behaviour, half of them
// children.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace {

struct Ticker : engine::Behaviour {
  int ticks = 0;
  void Update() override { ++ticks; }
};

void BM_DestroyEveryObjectInOneFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double now = 0;
  engine::Engine engine([&now] { return now; });
  std::vector<engine::GameObject*> roots;
  for (auto _ : state) {
    state.PauseTiming();
    roots.clear();
    // Half the objects are roots and half their children, as a vehicle and its parts.
    for (int i = 0; i < count / 2; ++i) {
      engine::GameObject& o = engine.CreateObject("Car");
      o.AddComponent<Ticker>();
      engine.CreateObject("Part", &o.transform()).AddComponent<Ticker>();
      roots.push_back(&o);
    }
    now += 1.0 / 60;
    engine.RunFrame();  // every Start runs here, outside the measurement
    for (engine::GameObject* o : roots) engine::Destroy(o);
    now += 1.0 / 60;
    state.ResumeTiming();
    engine.RunFrame();
  }
  state.counters["objects"] = count;
}
BENCHMARK(BM_DestroyEveryObjectInOneFrame)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);

// The same with vehicles as the roads make them: a body, a box that ignores the four
// screen-edge walls, a sprite and a behaviour, in a stepped physics world.
void BM_DestroyEveryVehicleInOneFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double now = 0;
  engine::Engine engine([&now] { return now; });
  engine.AddService(std::make_unique<engine::PhysicsWorld>());
  std::vector<engine::Collider2D*> walls;
  for (int i = 0; i < 4; ++i) {
    auto& w = engine.CreateObject("Wall");
    w.transform().SetPosition({i * 100.0f - 1000, -1000});
    walls.push_back(&w.AddComponent<engine::BoxCollider2D>());
  }
  const engine::SpritePtr art = engine::MakeSprite("tiles/squids/sea_topdownSquid_0.svg", {3, 3});
  std::vector<engine::GameObject*> vehicles;
  // The first frame has no elapsed time and so no physics step; after it each frame has one,
  // as in the game, and the crowd is in the world for a step before it goes.
  engine.RunFrame();
  for (auto _ : state) {
    state.PauseTiming();
    vehicles.clear();
    for (int i = 0; i < count; ++i) {
      engine::GameObject& o = engine.CreateObject("Car");
      o.transform().SetPosition({static_cast<float>(i % 100) * 4, static_cast<float>(i / 100) * 3});
      auto& rb = o.AddComponent<engine::Rigidbody2D>();
      rb.SetGravityScale(0);
      auto& box = o.AddComponent<engine::BoxCollider2D>();
      box.SetSize({2.4f, 1.2f});
      for (engine::Collider2D* w : walls) engine::Physics2D::IgnoreCollision(box, *w);
      o.AddComponent<engine::SpriteRenderer>().sprite = art;
      o.AddComponent<Ticker>();
      vehicles.push_back(&o);
    }
    now += 0.02;
    engine.RunFrame();
    for (engine::GameObject* o : vehicles) engine::Destroy(o);
    now += 0.02;
    state.ResumeTiming();
    engine.RunFrame();
  }
  state.counters["objects"] = count;
}
BENCHMARK(BM_DestroyEveryVehicleInOneFrame)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
