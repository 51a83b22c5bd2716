// One physics step of a busy stretch of road: vehicles on rows, pick-up triggers, a trigger
// band, the squid and the four screen-edge walls that follow the camera.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tilemap.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr float kHalfRoad = 16;

struct RoadScene {
  double now = 0;
  Engine engine{[this] { return now; }};
  PhysicsWorld& world = engine.AddService(std::make_unique<PhysicsWorld>());
  Tile tile;
  std::vector<Rigidbody2D*> vehicles;
  Rigidbody2D* squid = nullptr;
  GameObject* camera = nullptr;

  RoadScene() {
    tile.name = "checkpoint";
    camera = &engine.CreateObject("Main Camera");
    std::vector<Collider2D*> walls;
    const Vector2 wallAt[] = {{7.4f, 0}, {-7.4f, 0}, {0, 11.6f}, {0, -11.6f}};
    const Vector2 wallSize[] = {{4, 28.8f}, {4, 28.8f}, {10.8f, 4}, {10.8f, 4}};
    const char* wallName[] = {"RightCollider", "LeftCollider", "TopCollider", "BottomCollider"};
    for (int i = 0; i < 4; ++i) {
      auto& w = engine.CreateObject(wallName[i], &camera->transform());
      w.transform().SetLocalPosition(wallAt[i]);
      w.transform().SetLocalScale({wallSize[i].x, wallSize[i].y, 1});
      walls.push_back(&w.AddComponent<BoxCollider2D>());
    }
    // 60 vehicles: ten road rows of six, alternating directions and speed classes.
    const float speeds[] = {4, 6, 12, 15};
    for (int row = 0; row < 10; ++row) {
      const float speed = speeds[row % 4] * (row % 2 ? -1.0f : 1.0f);
      for (int k = 0; k < 6; ++k) {
        auto& v = engine.CreateObject(k == 0 && row % 3 == 0 ? "PowerupCar" : "Car");
        v.transform().SetPosition({-kHalfRoad + k * 5.3f, row * 3.0f + 1.5f});
        auto& rb = v.AddComponent<Rigidbody2D>();
        rb.SetGravityScale(0);
        rb.SetFreezeRotation(true);
        rb.SetVelocity({speed, 0});
        auto& box = v.AddComponent<BoxCollider2D>();
        box.SetSize({2.4f, 1.2f});
        if (v.name == "PowerupCar") {
          auto& magnet = v.AddComponent<CircleCollider2D>();
          magnet.SetRadius(2);
          magnet.SetIsTrigger(true);
        }
        for (Collider2D* w : walls) Physics2D::IgnoreCollision(box, *w);
        vehicles.push_back(&rb);
      }
    }
    // A checkpoint band two rows deep, twelve columns wide.
    auto& band = engine.CreateObject("TriggerTilemap");
    band.AddComponent<Grid>();
    auto& map = band.AddComponent<Tilemap>();
    for (int y = 12; y < 14; ++y) {
      for (int x = -6; x < 6; ++x) map.SetTile({x, y, 0}, &tile);
    }
    band.AddComponent<TilemapCollider2D>().SetIsTrigger(true);
    auto& player = engine.CreateObject("PlayerBall");
    player.transform().SetPosition({0, -4});
    squid = &player.AddComponent<Rigidbody2D>();
    squid->SetGravityScale(0);
    player.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    world.FixedStep(kStep);
  }

  // What the game does each physics step: drive, loop around the squid, follow with the camera.
  void Step() {
    squid->SetVelocity({0, 15});
    const float sx = squid->position().x;
    for (Rigidbody2D* v : vehicles) {
      const float thrust =
          v->velocity().x > 0 ? std::abs(v->velocity().x) : -std::abs(v->velocity().x);
      v->SetVelocity({thrust, 0});
      Transform& t = v->transform();
      const float x = t.position().x;
      if (thrust > 0 && x > sx + kHalfRoad) t.Translate({-32, 0});
      if (thrust < 0 && x < sx - kHalfRoad) t.Translate({32, 0});
    }
    if (squid->position().y > 40) squid->SetPosition({0, -4});
    camera->transform().SetPosition({0, squid->position().y + 5});
    world.FixedStep(kStep);
  }
};

void BM_PhysicsStepBusyRoad(benchmark::State& state) {
  RoadScene scene;
  for (auto _ : state) scene.Step();
  state.counters["bodies"] = static_cast<double>(scene.world.bodyCount());
}
BENCHMARK(BM_PhysicsStepBusyRoad)->Unit(benchmark::kMicrosecond);

}  // namespace

// The benchmark binary gets one main; this one stands in only when no other file brings its own.
__attribute__((weak)) int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
