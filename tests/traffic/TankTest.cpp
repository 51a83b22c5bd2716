#include "traffic/Tank.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include "TrafficTestSupport.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "traffic/Bullet.h"

namespace {

class TankTest : public traffictest::TrafficFixture {
 protected:
  Tank& MakeTank(engine::Vector3 at, RoadDirection direction = RoadDirection::goingRight) {
    return *MakeVehicle(content::TankTemplate(), at, direction, SpeedClass::slow)
                .GetComponent<Tank>();
  }
  /// Shells that appeared since the last call.
  std::vector<engine::GameObject*> NewShells() {
    std::vector<engine::GameObject*> fresh;
    for (Bullet* b : f.engine.FindObjectsOfType<Bullet>()) {
      engine::GameObject* o = &b->gameObject();
      const bool known =
          std::any_of(seen_.begin(), seen_.end(), [o](const auto& w) { return w == o; });
      if (!known) {
        seen_.emplace_back(o);
        fresh.push_back(o);
      }
    }
    return fresh;
  }

 private:
  std::vector<engine::Weak<engine::GameObject>> seen_;
};

TEST_F(TankTest, DrivesUntilTheSquidComesNearThenStandsAndTurnsTowardsIt) {
  struct Case {
    RoadDirection direction;
    float turn;  // added to the bearing of the squid: a left-going tank is mirrored
  };
  for (const Case& c : {Case{RoadDirection::goingRight, 0}, Case{RoadDirection::goingLeft, 180}}) {
    SCOPED_TRACE(RoadDirectionName(c.direction));
    squid->transform().SetPosition({1.5f, 1.5f, 0});
    Tank& tank = MakeTank({1.5f, 12}, c.direction);
    f.Frames(3);
    EXPECT_FALSE(tank.chase);
    EXPECT_NE(tank.rb2D->velocity().x, 0);
    // The sensor reaches 6 units: the squid 5 below the tank is inside.
    squid->transform().SetPosition({tank.transform().position().x, 7, 0});
    f.Frames(1);
    ASSERT_TRUE(tank.chase);
    const engine::Vector2 d = engine::Vector2(squid->transform().position()) -
                              engine::Vector2(tank.transform().position());
    float aim = std::atan2(d.y, d.x) * engine::kRad2Deg + c.turn;
    if (aim > 180) aim -= 360;
    f.Frames(1);
    EXPECT_EQ(tank.rb2D->velocity(), engine::Vector2(0, 0));
    // Each step closes 2 x 0.02 of the remaining turn, the short way round.
    EXPECT_NEAR(tank.transform().rotation(), aim * 0.04f, 1e-3);
    // Its shells push the squid about, so it keeps following it.
    f.Frames(200);
    const engine::Vector2 now = engine::Vector2(squid->transform().position()) -
                                engine::Vector2(tank.transform().position());
    aim = std::atan2(now.y, now.x) * engine::kRad2Deg + c.turn;
    if (aim > 180) aim -= 360;
    EXPECT_NEAR(tank.transform().rotation(), aim, 0.5f);
    engine::Destroy(tank.gameObject());
    f.Frames(1);
  }
}

TEST_F(TankTest, FiresOnTheTwentyFirstChasingStepAndThenEveryHalfSecond) {
  Tank& tank = MakeTank({1.5f, 6.5f});
  f.Frames(1);
  ASSERT_TRUE(tank.chase);  // the squid 5 below is already inside its sensor
  std::vector<int> shots;   // chasing steps on which a shell appeared
  for (int step = 1; step <= 80; ++step) {
    const float turnedBefore = tank.transform().rotation();
    f.Frames(1);
    const auto fresh = NewShells();
    if (!fresh.empty()) shots.push_back(step);
    EXPECT_LE(fresh.size(), 1u);
    for (engine::GameObject* shell : fresh) {
      // Towards where the squid is, at 20 units a second, turned like the tank; never into it.
      const auto* body = shell->GetComponent<engine::Rigidbody2D>();
      const engine::Vector2 d = engine::Vector2(squid->transform().position()) -
                                engine::Vector2(tank.transform().position());
      const engine::Vector2 v = body->velocity();
      EXPECT_NEAR(v.Magnitude(), 20, 1e-3);
      EXPECT_NEAR(v.x * d.y - v.y * d.x, 0, 1e-2);
      EXPECT_GT(engine::Vector2::Dot(v, d), 0);
      // Fired before the step's turn, so turned as the tank was then.
      EXPECT_FLOAT_EQ(shell->transform().rotation(), turnedBefore);
      EXPECT_TRUE(
          engine::Physics2D::GetIgnoreCollision(*tank.GetComponent<engine::BoxCollider2D>(),
                                                *shell->GetComponent<engine::BoxCollider2D>()));
    }
  }
  // The countdown from 0.5 runs out after as many 0.02 s steps as the float arithmetic takes,
  // and the shot comes on the step after.
  int reload = 0;
  for (float t = Tank::kReloadSeconds; t > 0; t -= kStep) ++reload;
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[0], 21);
  EXPECT_EQ(shots[1] - shots[0], reload + 1);
  EXPECT_EQ(shots[2] - shots[1], reload + 1);
}

TEST_F(TankTest, AShellIsGoneAtItsFirstContact) {
  engine::GameObject& shell = *engine::Instantiate(content::BulletTemplate(), {1.5f, 6}, 0);
  engine::Weak<engine::GameObject> handle = &shell;
  f.Frames(1);
  shell.GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -20});
  f.Frames(15);  // 3.6 units to the squid's top at 20 a second
  EXPECT_FALSE(handle);
}

TEST_F(TankTest, ALaserDestroysTheTankAndItsRoad) {
  NoPowerups();
  Road& road = MakeRoad(10, {RoadDirection::goingRight, 2, SpeedClass::slow, VehicleType::tank});
  f.Frames(1);
  auto made = Vehicles(road);
  ASSERT_EQ(made.size(), 2u);
  ASSERT_NE(made[1]->GetComponent<Tank>(), nullptr);
  engine::Weak<engine::GameObject> tank = made[1], roadHandle = &road.gameObject();
  engine::GameObject& laser = f.engine.CreateObject("LazerArea");
  laser.transform().SetPosition(made[1]->transform().position());
  auto& area = laser.AddComponent<engine::BoxCollider2D>();
  area.SetIsTrigger(true);
  f.Frames(2);
  EXPECT_FALSE(tank);
  EXPECT_FALSE(roadHandle);
}

}  // namespace
