// Traffic in a playing run: the real squid and run controller, roads made as the streamer
// makes them, and the squid climbing at the pace the placement expects.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "../player/FrogTestSupport.h"
#include "content/prefabs/TrafficTemplates.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "traffic/PowerupCar.h"
#include "traffic/Road.h"
#include "traffic/RoadPlacement.h"
#include "traffic/Vehicle.h"

namespace {

using frogtest::FrogScene;

void NoPowerupCars() {
  for (int i = 0; i <= static_cast<int>(PowerupType::ShakedownPowerup); ++i) {
    engine::PlayerPrefs::SetInt(PowerupTypeName(static_cast<PowerupType>(i)), 0);
  }
}

float LoopDistance(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), Vehicle::kLoopJump);
  return std::min(d, Vehicle::kLoopJump - d);
}

struct Planned {
  int row;
  RoadDirection direction;
  SpeedClass speed;
  VehicleType type;
  int count;
  bool pause;
};

// Each road's vehicles, seen when the squid reaches the road's row at the pace the placement
// assumes: 96 % of its base speed, half a second's wait after each pause row. The spacer is
// on the squid's column (mirrored about x = 0 on a left-going road) and every other vehicle
// on a slot of its own, exactly as the formula puts them, clear of the squid's column.
TEST(TrafficRun, TheSquidArrivingWhenExpectedFindsEveryVehicleWhereThePlacementPutIt) {
  engine::Random::InitState(11);
  FrogScene w;
  w.Build(NoPowerupCars);
  const Planned plan[] = {
      {6, RoadDirection::goingRight, SpeedClass::medium, VehicleType::car, 5, false},
      {9, RoadDirection::goingLeft, SpeedClass::slow, VehicleType::van, 4, false},
      {12, RoadDirection::goingRight, SpeedClass::fast, VehicleType::truck, 4, false},
      {15, RoadDirection::goingRight, SpeedClass::fast, VehicleType::car, 5, true},
      {18, RoadDirection::goingLeft, SpeedClass::medium, VehicleType::car, 5, false},
      {21, RoadDirection::goingLeft, SpeedClass::slow, VehicleType::truck, 3, false},
  };
  const float t0 = engine::Time::time();
  std::vector<Road*> roads;
  float pauses = 0;
  for (const Planned& p : plan) {
    Road& road = *engine::Instantiate(content::RoadTemplate(), {0, p.row * 3.0f, 0}, 0)
                      ->GetComponent<Road>();
    road.MakeVehicles(p.direction, p.count, p.speed, p.type);
    if (p.pause) pauses += 1;
    road.SetPausesToRoad(p.pause, pauses, 0, t0, static_cast<int>(roads.size()));
    roads.push_back(&road);
  }
  const float squidSpeed = w.frog->GetOriginalSpeed();
  const float pace = 0.96f * squidSpeed;
  const float y0 = w.game->initialPlayerY;
  const float squidX = w.body->position().x;

  std::vector<std::optional<road_placement::Inputs>> inputs(roads.size());
  std::vector<bool> checked(roads.size(), false);
  float y = y0, lastT = t0;
  float waitUntil = t0;  // the squid stands still until then (behind a pause row)
  for (int frame = 0; frame < 400; ++frame) {
    w.f.Frames(1);
    const float t = engine::Time::time();
    for (std::size_t i = 0; i < roads.size(); ++i) {
      if (inputs[i] || !roads[i]->xValuesDefined) continue;
      road_placement::Inputs in;
      in.squidX = squidX;
      in.squidWidth = w.squid.object->GetComponent<engine::Collider2D>()->bounds().size.x;
      in.speed = std::fabs(roads[i]->carThrust);
      in.pauseRow = plan[i].pause;
      in.pausesBefore = roads[i]->pausesTotal;
      in.vehicleY = plan[i].row * 3.0f + 1.5f;
      in.initialPlayerY = y0;
      in.playerSpeed = squidSpeed;
      in.initialTime = t0;
      inputs[i] = in;
    }
    // The squid's own pace, set exactly every frame.
    if (t > waitUntil) y += pace * (t - std::max(lastT, waitUntil));
    lastT = t;
    w.body->SetPosition({squidX, y});
    w.body->SetVelocity({0, 0});
    for (std::size_t i = 0; i < roads.size(); ++i) {
      if (checked[i] || !inputs[i] || y < inputs[i]->vehicleY) continue;
      checked[i] = true;
      SCOPED_TRACE(::testing::Message() << "road on row " << plan[i].row);
      const road_placement::Inputs& in = *inputs[i];
      const float eta = t0 + road_placement::ExpectedArrival(in);
      // The squid reaches the row at most one step after it is expected.
      EXPECT_GE(t, eta - 1e-3f);
      EXPECT_LE(t, eta + 0.02f + 1e-3f);
      const int s = plan[i].direction == RoadDirection::goingLeft ? -1 : 1;
      const auto slots = road_placement::SlotOffsets(in);
      std::vector<bool> slotTaken(slots.size(), false);
      const auto& vehicles = roads[i]->vehicles;
      ASSERT_EQ(static_cast<int>(vehicles.size()), plan[i].count);
      for (std::size_t v = 0; v < vehicles.size(); ++v) {
        engine::GameObject* o = vehicles[v].Get();
        ASSERT_NE(o, nullptr);
        // Where it must be now: at its target when expected, driven on since.
        const float x = o->transform().position().x;
        const float driven = s * in.speed * (t - eta);
        if (v == 0) {
          EXPECT_LT(LoopDistance(x, s * squidX + driven), 2e-3f) << "spacer at " << x;
          continue;
        }
        int match = -1;
        for (std::size_t k = 0; k < slots.size(); ++k) {
          if (LoopDistance(x, s * (squidX + slots[k]) + driven) < 2e-3f)
            match = static_cast<int>(k);
        }
        ASSERT_GE(match, 0) << "vehicle " << v << " at " << x << " is on no slot";
        EXPECT_FALSE(slotTaken[match]) << "slot " << match << " twice";
        slotTaken[match] = true;
        const engine::Bounds b = o->GetComponent<engine::Collider2D>()->bounds();
        const float half = in.squidWidth / 2;
        EXPECT_TRUE(b.max().x < squidX - half || b.min().x > squidX + half)
            << "vehicle " << v << " from " << b.min().x << " to " << b.max().x;
      }
      // At a pause row the squid waits half a second, as every road above expects.
      if (plan[i].pause) {
        const float crossed = t - (y - in.vehicleY) / pace;
        y = in.vehicleY;
        w.body->SetPosition({squidX, y});
        waitUntil = crossed + 0.5f;
      }
    }
  }
  for (std::size_t i = 0; i < roads.size(); ++i) EXPECT_TRUE(checked[i]) << "row " << plan[i].row;
  EXPECT_EQ(w.DamageContacts(), 0);
}

// The magnet pulls only while the run is playing: a car the squid reaches while play is
// stopped drives on, one it reaches during play flies to it and is collected.
TEST(TrafficRun, TheMagnetPullsAPowerupCarOnlyWhileTheRunIsPlaying) {
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "playing" : "stopped");
    FrogScene w;
    w.Build(
        [] { engine::PlayerPrefs::SetInt(PowerupTypeName(PowerupType::PowerupMagnetUpgrade), 5); });
    w.game->gamePlaying = playing;
    // A row above the squid, driving towards it: inside the magnet's 6 units soon.
    const engine::Vector2 squidAt = w.body->position();
    engine::GameObject& o =
        *engine::Instantiate(content::PowerupCarTemplate(), {squidAt.x - 9, squidAt.y + 3, 0}, 0);
    auto& car = *o.GetComponent<PowerupCar>();
    car.SetType(VehicleType::coinCar);
    car.SetDirectionAndSpeed(RoadDirection::goingRight, SpeedClass::slow);
    engine::Weak<engine::GameObject> handle = &o;
    const int coinsBefore = w.gm->LoadCoins();
    bool chased = false;
    for (int frame = 0; frame < 150 && handle; ++frame) {
      w.f.Frames(1);
      chased = chased || (handle && car.chase);
    }
    EXPECT_FLOAT_EQ(w.body->position().x, squidAt.x);
    if (playing) {
      EXPECT_TRUE(chased);
      EXPECT_FALSE(handle) << "collected";
      EXPECT_GT(w.gm->LoadCoins(), coinsBefore);
    } else {
      EXPECT_FALSE(chased);
      ASSERT_TRUE(handle);
      EXPECT_FLOAT_EQ(car.speed, 1);
      EXPECT_NEAR(o.transform().position().y, squidAt.y + 3, 1e-3) << "still on its lane";
    }
  }
}

// A shell costs the squid what a car costs it: one damage contact of the defence value.
TEST(TrafficRun, AShellsContactCostsHealthLikeAVehicles) {
  struct Case {
    const char* what;
    engine::Template tmpl;
    engine::Vector2 from, velocity;
  };
  const Case cases[] = {
      {"car", content::CarTemplate(), {-4, 0}, {12, 0}},
      {"shell", content::BulletTemplate(), {-4, 0}, {20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrogScene w;
    w.Build(NoPowerupCars);
    engine::GameObject& o =
        *engine::Instantiate(c.tmpl, engine::Vector3(w.body->position() + c.from), 0);
    if (auto* v = o.GetComponent<Vehicle>()) {
      v->SetDirectionAndSpeed(RoadDirection::goingRight, SpeedClass::fast);
    }
    w.f.Frames(1);
    o.GetComponent<engine::Rigidbody2D>()->SetVelocity(c.velocity);
    float before = w.game->timeRemaining();
    float drop = 0;
    for (int frame = 0; frame < 40 && w.DamageContacts() == 0; ++frame) {
      before = w.game->timeRemaining();
      w.f.Frames(1);
      drop = before - w.game->timeRemaining();
    }
    EXPECT_EQ(w.DamageContacts(), 1);
    // One frame's drain of 1.5 a second, plus the hit: 100 defence x 0.02.
    EXPECT_NEAR(drop, 1.5f * 0.02f + 2.0f, 1e-3);
  }
}

}  // namespace
