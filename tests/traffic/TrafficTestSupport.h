// A headless traffic scene: physics at one 0.02 s step per frame, a game manager on a fresh
// store, the squid's body, the follow camera with its four edge walls, and roads made from the
// game's own road template.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../engine/core/EngineTestSupport.h"
#include "../support/FreshStoreTest.h"
#include "common/PowerupType.h"
#include "content/prefabs/TrafficTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "player/CameraFollow.h"
#include "progression/GameManager.h"
#include "traffic/Road.h"
#include "traffic/Vehicle.h"

namespace traffictest {

/// One road recipe as a strip carries it.
struct Recipe {
  RoadDirection direction = RoadDirection::goingRight;
  int count = 5;
  SpeedClass speed = SpeedClass::medium;
  VehicleType vehicle = VehicleType::car;
};

class TrafficFixture : public testsupport::FreshStoreTest {
 protected:
  static constexpr float kStep = 0.02f;
  /// The squid's collider is a circle this wide.
  static constexpr float kSquidWidth = 1.8f;

  engine::LogCapture log;  // outlives the engine, which may log as it closes
  enginetest::FakeEngine f;
  engine::PhysicsWorld& world = f.engine.AddService(std::make_unique<engine::PhysicsWorld>());
  engine::GameObject* squid = nullptr;
  engine::GameObject* camera = nullptr;

  void SetUp() override {
    FreshStoreTest::SetUp();
    engine::Random::InitState(7);
    f.step = kStep;
    f.engine.scenes().Register("Traffic", [](engine::Scene&) {});
    f.engine.scenes().LoadImmediately("Traffic");
    f.engine.CreateObject("GameManager").AddComponent<GameManager>();
    squid = &f.engine.CreateObject("PlayerBall");
    squid->transform().SetPosition({1.5f, 1.5f, 0});
    auto& body = squid->AddComponent<engine::Rigidbody2D>();
    body.SetGravityScale(0);
    body.SetFreezeRotation(true);
    squid->AddComponent<engine::CircleCollider2D>().SetRadius(kSquidWidth / 2);
    camera = &f.engine.CreateObject("Main Camera");
    camera->transform().SetPosition({1.5f, 6.5f, -10});
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<CameraFollow>().player1 = squid;
    f.Frames(1);  // the game manager's defaults and the walls; no time passes
  }

  /// Sets the player's level of a power-up or upgrade.
  static void SetLevel(PowerupType p, int level) {
    engine::PlayerPrefs::SetInt(PowerupTypeName(p), level);
  }
  /// Every power-up carried by cars at level 0 (the defaults give CoinPowerup level 1).
  static void NoPowerups() {
    for (int i = 0; i <= static_cast<int>(PowerupType::ShakedownPowerup); ++i) {
      SetLevel(static_cast<PowerupType>(i), 0);
    }
  }

  /// A road on grid row `row` made as the streamer makes one: instantiated, then the recipe,
  /// then the pause timing. Its Start and first frame step come with the next frame.
  Road& MakeRoad(int row, const Recipe& r = {}, bool pause = false, float pauses = 0,
                 float initialTime = 0, const engine::Template& tmpl = content::RoadTemplate()) {
    engine::GameObject* o = engine::Instantiate(tmpl, {0, row * 3.0f, 0}, 0);
    Road& road = *o->GetComponent<Road>();
    road.MakeVehicles(r.direction, r.count, r.speed, r.vehicle);
    road.SetPausesToRoad(pause, pauses, 0, initialTime, 0);
    return road;
  }

  /// The road's vehicles that still exist, in spawn order.
  static std::vector<engine::GameObject*> Vehicles(const Road& road) {
    std::vector<engine::GameObject*> out;
    for (const auto& v : road.vehicles) {
      if (engine::GameObject* o = v.Get()) out.push_back(o);
    }
    return out;
  }

  /// A vehicle made straight from a template, driving as a road would set it.
  engine::GameObject& MakeVehicle(const engine::Template& tmpl, engine::Vector3 at,
                                  RoadDirection direction = RoadDirection::goingRight,
                                  SpeedClass speed = SpeedClass::medium) {
    engine::GameObject& o = *engine::Instantiate(tmpl, at, 0);
    o.GetComponent<Vehicle>()->SetDirectionAndSpeed(direction, speed);
    return o;
  }
};

}  // namespace traffictest
