// One mesh rebuild of a tentacle, and one headless frame of a climbing, stopping squid with
// its eight limbs next to the same frame without them, with no picture (null) and drawn into
// a 1080 x 1920 image (offscreen, opengl).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/HexToRGBA.h"
#include "content/prefabs/SquidTentacles.h"
#include "content/prefabs/TentacleTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "player/CameraFollow.h"
#include "tentacle/Tentacle.h"
#include "tentacle/TentacleLimbs.h"

namespace {

// Climbs at the game's base speed for 1.2 s, stops for 0.5 s (as --autoplay holds the finger),
// stilling and swinging the limbs at each stop.
class Climber : public engine::Behaviour {
 public:
  content::SquidLimbs limbs;
  void FixedUpdate() override {
    const bool climb = std::fmod(engine::Time::time(), 1.7f) < 1.2f;
    if (climb != climbing_) {
      climbing_ = climb;
      if (!climb) StillTentacles(limbs.tentacles);
      AnimateTentacles(limbs.tentacles,
                       climb ? Tentacle::Animations::wave : Tentacle::Animations::swing);
    }
    GetComponent<engine::Rigidbody2D>()->SetVelocity({0, climb ? 15.0f : 0.0f});
  }

 private:
  bool climbing_ = false;
};

struct SquidScene {
  double now = 0;
  engine::Engine engine{[this] { return now; }};
  engine::Renderer* renderer = nullptr;  // owned by the engine

  SquidScene(int tentacles, bool draw) {
    engine::RendererSettings settings;
    settings.backend = draw ? engine::RenderBackend::Offscreen : engine::RenderBackend::Null;
    settings.driver = "opengl";
    settings.title = "bench";
    engine.AddService(std::make_unique<engine::PhysicsWorld>());
    renderer = &engine.AddService(std::make_unique<engine::Renderer>(settings));
    engine::GameObject& squid = engine.CreateObject("PlayerBall");
    squid.transform().SetPosition({1.5f, 1.5f, 0});
    auto& body = squid.AddComponent<engine::Rigidbody2D>();
    body.SetGravityScale(0);
    body.SetFreezeRotation(true);
    squid.AddComponent<engine::CircleCollider2D>().SetRadius(0.9f);
    auto& sprite = squid.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::MakeSprite("squid/body/topdownSquid.svg", {2, 2});
    sprite.sortingLayer = engine::SortingLayer::Player;
    auto& climber = squid.AddComponent<Climber>();
    if (tentacles > 0)
      climber.limbs = content::AddSquidTentacles(squid, HexToRGBA("#A3FEFF"), tentacles);
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.transform().SetPosition({1.5f, 6.5f, -10});
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<CameraFollow>().player1 = &squid;
    // Warm the art cache and let the limbs settle: the benchmark measures steady frames.
    for (int i = 0; i < 120; ++i) Frame();
    renderer->FinishPendingArt();
  }
  void Frame() {
    now += 1.0 / 60;
    engine.RunFrame();
    renderer->WaitForGpu();
  }
};

void BM_TentacleMeshRebuild(benchmark::State& state) {
  double now = 0;
  engine::PhysicsWorld world;
  engine::Engine e{[&now] { return now; }};
  e.AddSystem(world);
  e.CreateObject("Main Camera").AddComponent<engine::Camera>();
  content::TentacleSetup setup;
  setup.smoothness = static_cast<int>(state.range(0));
  Tentacle& t = *content::BuildTentacle(e, -1, setup, {0, -3, 0}, 0).GetComponent<Tentacle>();
  for (int i = 0; i < 2; ++i) {
    now += 1.0 / 60;
    e.RunFrame();
  }
  for (auto _ : state) {
    t.Update();  // visible: outline, triangles, texture coordinates and bounds
    benchmark::ClobberMemory();
  }
  state.SetLabel("smoothness " + std::to_string(setup.smoothness) + ", " +
                 std::to_string(setup.tipCapSmoothness + 2 * setup.smoothness) + " vertices");
  e.RemoveSystem(world);
}

void BM_SquidFrame(benchmark::State& state) {
  const int tentacles = static_cast<int>(state.range(0));
  const bool draw = state.range(1) != 0;
  SquidScene scene(tentacles, draw);
  for (auto _ : state) scene.Frame();
  state.SetLabel(std::to_string(tentacles) + " tentacles, " +
                 (draw ? scene.renderer->driverName() + " 1080x1920" : std::string("null")));
}

}  // namespace

BENCHMARK(BM_TentacleMeshRebuild)->Arg(12)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SquidFrame)
    ->Args({0, 0})
    ->Args({8, 0})
    ->Args({0, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);
