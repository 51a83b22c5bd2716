// The busiest stretch of a run: every row the squid can see or has just left is a road of five
// vehicles, in all directions and speed classes, with power-up cars and their magnets and the
// screen-edge walls. One headless frame of the game's own traffic, next to a bare Box2D step
// of the same bodies and shapes built directly on Box2D.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/prefabs/TrafficTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "player/CameraFollow.h"
#include "progression/GameManager.h"
#include "traffic/Road.h"
#include "traffic/Vehicle.h"

namespace {

constexpr float kStep = 0.02f;
// Roads live from 20 units below the squid to the top of the streaming window, ten rows up.
constexpr int kLowestRoad = -6, kHighestRoad = 9;

// A mix like the hard bands': every speed class, both directions, all four road types.
void MakeRoads() {
  const VehicleType types[] = {VehicleType::car, VehicleType::truck, VehicleType::van,
                               VehicleType::car, VehicleType::lorry};
  const SpeedClass speeds[] = {SpeedClass::superfast, SpeedClass::fast, SpeedClass::medium,
                               SpeedClass::slow};
  int i = 0;
  for (int row = kLowestRoad; row <= kHighestRoad; ++row, ++i) {
    if (row == 0) continue;  // the squid's own row
    engine::GameObject& o = *engine::Instantiate(content::RoadTemplate(), {0, row * 3.0f, 0}, 0);
    Road& road = *o.GetComponent<Road>();
    const VehicleType type = types[i % 5];
    road.MakeVehicles(i % 2 ? RoadDirection::goingLeft : RoadDirection::goingRight,
                      type == VehicleType::lorry ? 3 : 5, speeds[i % 4], type);
    road.SetPausesToRoad(i % 4 == 2, 0, 0, 0, i);
  }
}

struct TrafficScene {
  double now = 0;
  engine::Engine engine{[this] { return now; }};
  engine::PhysicsWorld& physics = engine.AddService(std::make_unique<engine::PhysicsWorld>());
  engine::GameObject* squid = nullptr;

  TrafficScene() {
    engine::PlayerPrefs::ResetForTests();
    engine::Random::InitState(3);
    engine.scenes().Register("Traffic", [this](engine::Scene& scene) {
      scene.CreateObject("GameManager").AddComponent<GameManager>();
      squid = &scene.CreateObject("PlayerBall");
      squid->transform().SetPosition({1.5f, 1.5f, 0});
      auto& body = squid->AddComponent<engine::Rigidbody2D>();
      body.SetGravityScale(0);
      body.SetFreezeRotation(true);
      squid->AddComponent<engine::CircleCollider2D>().SetRadius(0.5f);
      engine::GameObject& camera = scene.CreateObject("Main Camera");
      camera.transform().SetPosition({1.5f, 6.5f, -10});
      camera.AddComponent<engine::Camera>();
      camera.AddComponent<CameraFollow>().player1 = squid;
    });
    engine.scenes().LoadImmediately("Traffic");
    Frame();  // the game manager, the walls
    // Every power-up on the road, and a magnet on every power-up car.
    for (int p = 0; p <= static_cast<int>(PowerupType::ShakedownPowerup); ++p) {
      engine::PlayerPrefs::SetInt(PowerupTypeName(static_cast<PowerupType>(p)), 1);
    }
    engine::PlayerPrefs::SetInt(PowerupTypeName(PowerupType::PowerupMagnetUpgrade), 5);
    MakeRoads();
    for (int i = 0; i < 3; ++i) Frame();  // placed and driving
  }
  ~TrafficScene() { engine::PlayerPrefs::ResetForTests(); }
  void Frame() {
    now += kStep;  // exactly one physics step a frame
    engine.RunFrame();
  }
};

// The same bodies, shapes and sensors as the scene's, made straight on Box2D, and the same
// per-step work the vehicles do: set the velocity, jump back round the loop.
struct BareWorld {
  b2World world{b2Vec2(0, 0)};
  struct Driven {
    b2Body* body;
    float thrust;
  };
  std::vector<Driven> vehicles;
  float squidX = 1.5f;

  explicit BareWorld(engine::Engine& engine) {
    // Walls are category 2; vehicles do not collide with them, as they ignore them in the game.
    constexpr uint16 kWalls = 2, kTraffic = 4;
    std::map<engine::Rigidbody2D*, b2Body*> bodies;
    for (engine::Collider2D* c : engine.FindObjectsOfType<engine::Collider2D>()) {
      engine::Rigidbody2D* rb = c->attachedRigidbody();
      const engine::Bounds b = c->bounds();
      b2Body*& body = bodies[rb];
      if (!rb || !body) {
        b2BodyDef def;
        const engine::Vector2 at = rb ? rb->position() : b.center;
        def.position.Set(at.x, at.y);
        def.type = !rb || rb->bodyType() == engine::RigidbodyType2D::Static ? b2_staticBody
                   : rb->bodyType() == engine::RigidbodyType2D::Kinematic   ? b2_kinematicBody
                                                                            : b2_dynamicBody;
        def.fixedRotation = rb && rb->freezeRotation();
        def.gravityScale = 0;
        def.bullet = rb && rb->isBullet();
        body = world.CreateBody(&def);
        const Vehicle* v = rb ? rb->gameObject().GetComponent<Vehicle>() : nullptr;
        if (v && def.type == b2_dynamicBody) vehicles.push_back({body, v->GetThrust()});
      }
      const b2Vec2 offset(b.center.x - body->GetPosition().x, b.center.y - body->GetPosition().y);
      b2FixtureDef fixture;
      b2PolygonShape box;
      b2CircleShape circle;
      if (dynamic_cast<engine::CircleCollider2D*>(c)) {
        circle.m_radius = b.size.x / 2;
        circle.m_p = offset;
        fixture.shape = &circle;
      } else {
        box.SetAsBox(b.size.x / 2, b.size.y / 2, offset, 0);
        fixture.shape = &box;
      }
      fixture.isSensor = c->isTrigger();
      fixture.density = 1;
      const bool wall = !rb && c->gameObject().name.find("Collider") != std::string::npos;
      fixture.filter.categoryBits = wall ? kWalls : kTraffic;
      fixture.filter.maskBits = static_cast<uint16>(wall ? ~kTraffic : ~kWalls);
      body->CreateFixture(&fixture);
      if (!rb) body = nullptr;  // every static collider has a body of its own
    }
  }
  void Step() {
    for (const Driven& d : vehicles) {
      d.body->SetLinearVelocity(b2Vec2(d.thrust, 0));
      const b2Vec2 p = d.body->GetPosition();
      if (d.thrust > 0 && p.x > squidX + 16) d.body->SetTransform(b2Vec2(p.x - 32, p.y), 0);
      if (d.thrust < 0 && p.x < squidX - 16) d.body->SetTransform(b2Vec2(p.x + 32, p.y), 0);
    }
    world.Step(kStep, 8, 3);
  }
};

void BM_TrafficFrameBusiestStretch(benchmark::State& state) {
  TrafficScene scene;
  for (auto _ : state) scene.Frame();
  state.counters["vehicles"] =
      static_cast<double>(scene.engine.FindObjectsOfType<Vehicle>().size());
  state.counters["bodies"] = static_cast<double>(scene.physics.bodyCount());
}
BENCHMARK(BM_TrafficFrameBusiestStretch)->Unit(benchmark::kMicrosecond);

void BM_TrafficBareBox2DStep(benchmark::State& state) {
  TrafficScene scene;
  BareWorld bare(scene.engine);
  for (auto _ : state) bare.Step();
  state.counters["bodies"] = static_cast<double>(bare.world.GetBodyCount());
}
BENCHMARK(BM_TrafficBareBox2DStep)->Unit(benchmark::kMicrosecond);

}  // namespace
