/*
 * Builds powerup cars from their template, steps the world frame by frame and checks their
 * picture, magnet size, pick-up, chase and place in the run report. The type is set after the car
 * is made, and stored upgrade levels before it. Tests that are not about contact park the car
 * around y = 40, far above the squid, so that neither box nor magnet interferes.
 */
#include "traffic/PowerupCar.h"

#include <gtest/gtest.h>

#include "TrafficTestSupport.h"
#include "common/RunReport.h"
#include "content/art/TrafficArt.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "traffic/PowerupCircleCollider.h"

namespace {

class PowerupCarTest : public traffictest::TrafficFixture {
 protected:
  PowerupCar& Car(engine::Vector3 at, RoadDirection direction = RoadDirection::goingLeft,
                  VehicleType type = VehicleType::coinCar) {
    engine::GameObject& o =
        MakeVehicle(content::PowerupCarTemplate(), at, direction, SpeedClass::slow);
    auto& car = *o.GetComponent<PowerupCar>();
    car.SetType(type);
    return car;
  }
  static engine::CircleCollider2D& Magnet(PowerupCar& car) {
    return *car.transform()
                .Find("MagnetArea")
                ->gameObject()
                .GetComponent<engine::CircleCollider2D>();
  }
};

TEST_F(PowerupCarTest, TheTypeChoosesThePictureOfTheSameName) {
  const VehicleType types[] = {VehicleType::timeCar,  VehicleType::boostCar,
                               VehicleType::coinCar,  VehicleType::frogsCar,
                               VehicleType::lazerCar, VehicleType::invincibleCar};
  PowerupCar& car = Car({0, 40});
  for (VehicleType t : types) {
    car.SetType(t);
    EXPECT_EQ(car.GetPowerupType(), t);
    EXPECT_EQ(car.spriteRenderer->sprite->name(), VehicleTypeName(t));
  }
  // Any other type keeps the picture it had.
  car.SetType(VehicleType::lorry);
  EXPECT_EQ(car.GetPowerupType(), VehicleType::lorry);
  EXPECT_EQ(car.spriteRenderer->sprite->name(), "invincibleCar");
}

TEST_F(PowerupCarTest, TheMagnetsRadiusIsTheUpgradesValueAndLevelZeroHasNone) {
  struct Case {
    int level;
    bool on;
    float radius;
  };
  // The catalogue's magnet values: 0, 2, 3, 4, 5, 6; stored levels beyond the table clamp.
  const Case cases[] = {{0, false, 0}, {1, true, 2}, {3, true, 4}, {5, true, 6}, {99, true, 6}};
  // The level is stored before the car is built, and one frame passes before the magnet is read.
  // Level 3 picks the fourth value of the table, 4, and 99 ends at level 5's value, 6.
  for (const Case& c : cases) {
    SetLevel(PowerupType::PowerupMagnetUpgrade, c.level);
    PowerupCar& car = Car({0, 40});
    f.Frames(1);
    engine::CircleCollider2D& magnet = Magnet(car);
    EXPECT_EQ(magnet.enabled(), c.on) << c.level;
    if (c.on) {
      EXPECT_FLOAT_EQ(magnet.radius(), c.radius) << c.level;
    }
  }
}

TEST_F(PowerupCarTest, OnlyThePickUpBoxTakesTheCarNotTheMagnet) {
  SetLevel(PowerupType::PowerupMagnetUpgrade, 5);  // radius 6
  // Driving left at 4 along the squid's row from 12 units away.
  PowerupCar& car = Car({13.5f, 1.5f});
  engine::Weak<engine::GameObject> handle = &car.gameObject();
  f.Frames(1);
  // Centre-to-centre distances along x at which the magnet, and then the car's own box, first
  // touch the squid.
  const float magnetReach = 6 + kSquidWidth / 2;
  const float boxReach = 1.5f + kSquidWidth / 2;
  // The handle is tested first because car must not be read once its object is gone. Driving stops
  // up to 0.2 units short of contact.
  while (handle && car.transform().position().x - 1.5f > boxReach + 0.2f) {
    f.Frames(1);
    // Inside the magnet (no run is playing, so nothing pulls) and still on the road.
    if (car.transform().position().x - 1.5f < magnetReach - 0.2f) {
      EXPECT_FALSE(car.chase);
    }
  }
  ASSERT_TRUE(handle);
  // Twenty steps of 0.02 s at 4 units a second cover 1.6 units, more than the gap that was left.
  f.Frames(20);
  EXPECT_FALSE(handle);
}

TEST_F(PowerupCarTest, AChasingCarFliesStraightAtItsTargetAndNeitherLoopsNorLeaves) {
  PowerupCar& car = Car({20, 40}, RoadDirection::goingRight);  // beyond the loop, far above
  car.target = squid;
  car.SetChase(true);
  const engine::Vector3 before = car.transform().position();
  f.Frames(1);
  EXPECT_FLOAT_EQ(car.speed, 1);  // made outside play: the slow chase
  // One step towards (1.5, 1.5) at 1 unit per second.
  const engine::Vector2 d = engine::Vector2(1.5f, 1.5f) - engine::Vector2(before);
  // The squid is (-18.5, -38.5) away, about 42.7 units, so one 0.02 s step moves the car roughly
  // 0.009 left and 0.018 down.
  const engine::Vector2 step = d * (kStep / d.Magnitude());
  const engine::Vector3 after = car.transform().position();
  EXPECT_NEAR(after.y, before.y + step.y, 1e-4);
  EXPECT_GT(after.x, 16 + 1.5f);  // not sent round the loop
  EXPECT_FLOAT_EQ(after.z, 0);
  // The squid is now some 80 units below the car, and a chasing car must survive that distance.
  squid->transform().SetPosition({1.5f, -40, 0});
  f.Frames(2);
  EXPECT_FALSE(car.gameObject().isDestroyed());
}

TEST_F(PowerupCarTest, TheReportCountsRoadVehiclesByTypeAndPowerupCarsOnceSeen) {
  auto& report = f.engine.AddService(std::make_unique<RunReport>());
  report.BeginRun();
  NoPowerups();
  // One vehicle of each recipe is the spacer, which the report leaves out: 4 vans count as 3 and 2
  // lorries as 1.
  MakeRoad(5, {RoadDirection::goingRight, 4, SpeedClass::slow, VehicleType::van});
  MakeRoad(6, {RoadDirection::goingLeft, 2, SpeedClass::slow, VehicleType::lorry});
  EXPECT_EQ(report.current()->vehiclesSpawned,
            (std::map<std::string, int>{{"van", 3}, {"lorry", 1}}));
  PowerupCar& inView = Car({1.5f, 8});
  PowerupCar& outOfView = Car({1.5f, 60});
  f.Frames(5);
  EXPECT_EQ(report.current()->powerupCarsSeen, 1);
  // The first car has been in view all along and still counts once; the second adds one when it is
  // moved into view.
  outOfView.transform().SetPosition({1.5f, 10, 0});
  f.Frames(5);
  EXPECT_EQ(report.current()->powerupCarsSeen, 2);
  (void)inView;
}

}  // namespace
