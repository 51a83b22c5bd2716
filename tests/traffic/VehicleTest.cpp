/*
 * Builds vehicles in the headless traffic scene and steps the physics to check speed, looping,
 * removal, bumps, wall passing and laser hits. A vehicle gets its direction and speed when it is
 * made; the next frame starts it and takes its first 0.02 s step, so the expected positions count
 * that frame. Objects that may be destroyed are watched through weak handles, which turn false
 * once the object is gone.
 */
#include "traffic/Vehicle.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "TrafficTestSupport.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

class VehicleTest : public traffictest::TrafficFixture {
 protected:
  static Vehicle& V(engine::GameObject& o) { return *o.GetComponent<Vehicle>(); }
  // A vehicle made between frames starts in the next frame, just before its first physics
  // step, in which it already drives.
  void Start() { f.Frames(1); }
};

// Speed class gives the thrust its size and direction gives it its sign, so medium going left is
// -6. The last two rows cast 4 and -1 to a speed class and must both come out with slow's thrust
// of 4.
TEST_F(VehicleTest, SpeedClassAndDirectionGiveThrustAndMirroring) {
  struct Case {
    RoadDirection direction;
    SpeedClass speed;
    float thrust;
    float scaleX;
  };
  const Case cases[] = {
      {RoadDirection::goingRight, SpeedClass::slow, 4, 1},
      {RoadDirection::goingLeft, SpeedClass::medium, -6, -1},
      {RoadDirection::goingRight, SpeedClass::fast, 12, 1},
      {RoadDirection::goingLeft, SpeedClass::superfast, -15, -1},
      {RoadDirection::goingRight, static_cast<SpeedClass>(4), 4, 1},
      {RoadDirection::goingLeft, static_cast<SpeedClass>(-1), -4, -1},
  };
  for (const Case& c : cases) {
    engine::GameObject& o = MakeVehicle(content::CarTemplate(), {0, 30}, c.direction, c.speed);
    EXPECT_FLOAT_EQ(V(o).GetThrust(), c.thrust) << static_cast<int>(c.speed);
    EXPECT_EQ(o.transform().localScale(), engine::Vector3(c.scaleX, 1, 1));
  }
  Start();
  for (Vehicle* v : f.engine.FindObjectsOfType<Vehicle>()) {
    EXPECT_EQ(v->originalScale, v->transform().localScale());  // the mirroring included
  }
  f.Frames(1);
  for (Vehicle* v : f.engine.FindObjectsOfType<Vehicle>()) {
    EXPECT_FLOAT_EQ(v->rb2D->velocity().x, v->GetThrust());
    EXPECT_FLOAT_EQ(v->rb2D->velocity().y, 0);
  }
}

// Only the side ahead counts. A right-going car at 18 is past 1.5 + 16 = 17.5, so it lands on 18 -
// 32 = -14 and steps to -13.88; a left-going one at 18 just drives on to 17.88.
TEST_F(VehicleTest, LoopsAroundTheSquidOnlyAheadInItsDirectionOfTravel) {
  // The squid is at x = 1.5; the loop reaches 16 either side. Speed SpeedClass::medium: 0.12 a
  // step.
  struct Case {
    RoadDirection direction;
    float x, after;
  };
  const Case cases[] = {
      {RoadDirection::goingRight, 1.5f + 16.5f, 1.5f - 15.5f + 0.12f},  // jumps back by 32
      {RoadDirection::goingLeft, 1.5f + 16.5f,
       1.5f + 16.5f - 0.12f},  // behind: drives into the loop
      {RoadDirection::goingLeft, 1.5f - 16.5f, 1.5f + 15.5f - 0.12f},   // jumps forward by 32
      {RoadDirection::goingRight, 1.5f - 16.5f, 1.5f - 16.5f + 0.12f},  // behind
      {RoadDirection::goingRight, 1.5f + 15.9f, 1.5f + 15.9f + 0.12f},  // still inside
  };
  // Several cars share an x, so each gets its own lane, 33 to 45 in steps of 3; a contact would
  // spoil the positions.
  float y = 30;
  std::vector<engine::GameObject*> made;
  for (const Case& c : cases)
    made.push_back(&MakeVehicle(content::CarTemplate(), {c.x, y += 3}, c.direction));
  Start();
  // The last case also fixes the order within a frame: 17.4 is still inside 17.5, so the car must
  // not jump, although its step takes it to 17.52.
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_NEAR(made[i]->transform().position().x, cases[i].after, 1e-4)
        << RoadDirectionName(cases[i].direction) << " from " << cases[i].x;
  }
}

TEST_F(VehicleTest, RemovesItselfOnceTheSquidIsMoreThanTwentyAbove) {
  // With the squid at 60 this car is exactly 20 below and stays, while the van at 39.9 is 20.1
  // below and goes.
  engine::GameObject& exactly = MakeVehicle(content::CarTemplate(), {1.5f, 40});
  engine::GameObject& beyond = MakeVehicle(content::VanTemplate(), {1.5f, 39.9f});
  engine::Weak<engine::GameObject> a = &exactly, b = &beyond;
  Start();
  squid->transform().SetPosition({1.5f, 60, 0});
  f.Frames(2);
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
}

TEST_F(VehicleTest, AContactBumpsItAndEveryBumpEndsAtTheOriginalScale) {
  // A light crate in its lane, knocked away at the first touch.
  engine::GameObject& crate = f.engine.CreateObject("Crate");
  crate.transform().SetPosition({4, 30, 0});
  crate.AddComponent<engine::Rigidbody2D>().SetGravityScale(0);
  crate.AddComponent<engine::BoxCollider2D>().SetSize({0.5f, 0.5f});
  engine::GameObject& left =
      MakeVehicle(content::CarTemplate(), {7, 30}, RoadDirection::goingLeft, SpeedClass::fast);
  Start();
  bool bumped = false;
  for (int i = 0; i < 20 && !bumped; ++i) {
    f.Frames(1);
    // A left-going car rests at -1 and bumps to -1.1, so this threshold lies between the two.
    bumped = left.transform().localScale().x < -1.05f;
  }
  ASSERT_TRUE(bumped);
  EXPECT_NEAR(left.transform().localScale().y, 1.1f, 1e-5);
  f.Frames(6);  // 0.12 s: the bump is over
  EXPECT_EQ(left.transform().localScale(), engine::Vector3(-1, 1, 1));

  // Two contacts two steps apart: two bumps, overlapping; the last one restores.
  Vehicle& v = V(left);
  v.OnCollisionEnter2D(engine::Collision2D{});
  f.Frames(2);
  v.OnCollisionEnter2D(engine::Collision2D{});
  f.Frames(1);
  // The second bump enlarges the scale it finds: -1 x 1.1 x 1.1 = -1.21. If it later put back that
  // found scale, the car would stay at -1.1, so it has to end on the scale recorded at the start.
  EXPECT_NEAR(left.transform().localScale().x, -1.21f, 1e-4);
  f.Frames(10);
  EXPECT_EQ(left.transform().localScale(), engine::Vector3(-1, 1, 1));
}

TEST_F(VehicleTest, DrivesThroughTheScreenEdgeWalls) {
  // The right wall stands from x = 6.9 to 10.9 around y = 6.5; a plain body would stop at it.
  engine::GameObject& car =
      MakeVehicle(content::LorryTemplate(), {3, 6.5f}, RoadDirection::goingRight, SpeedClass::fast);
  Start();
  f.Frames(49);  // 50 steps of 0.24 in all: its back is past the wall's far side
  EXPECT_NEAR(car.transform().position().x, 3 + 50 * 0.24f, 1e-3);
  // Getting past the wall is not enough: the wall must not count as a contact either, or the lorry
  // would be marked and bumped.
  EXPECT_FALSE(V(car).hitSomething);
  EXPECT_EQ(car.transform().localScale(), engine::Vector3(1, 1, 1));
}

// The wall has to be looked up afresh at each call. A result kept from an earlier one would fail
// here once the fence is renamed, switched off or replaced.
TEST_F(VehicleTest, EachStartIgnoresTheWallOfThatNameThatIsThereThen) {
  auto box = [this](const char* name) -> engine::BoxCollider2D& {
    return f.engine.CreateObject(name).AddComponent<engine::BoxCollider2D>();
  };
  // Which of the fences a newly started box ignores.
  auto ignored = [&](std::initializer_list<engine::BoxCollider2D*> fences) {
    // A new box each time, so a pair ignored by an earlier call cannot answer for this one.
    engine::BoxCollider2D& starter = box("starter");
    IgnoreBoxCollider(starter.gameObject(), "Fence");
    std::vector<bool> out;
    for (engine::BoxCollider2D* fence : fences)
      out.push_back(engine::Physics2D::GetIgnoreCollision(starter, *fence));
    return out;
  };
  engine::BoxCollider2D& first = box("Fence");
  EXPECT_EQ(ignored({&first}), (std::vector<bool>{true}));
  EXPECT_EQ(ignored({&first}), (std::vector<bool>{true})) << "asked again";

  first.gameObject().name = "Old fence";
  engine::BoxCollider2D& second = box("Fence");
  EXPECT_EQ(ignored({&first, &second}), (std::vector<bool>{false, true})) << "renamed away";

  second.gameObject().SetActive(false);
  EXPECT_EQ(ignored({&first, &second}), (std::vector<bool>{false, false})) << "none active";

  engine::Destroy(second.gameObject());
  f.Frames(1);
  engine::BoxCollider2D& third = box("Fence");
  EXPECT_EQ(ignored({&first, &third}), (std::vector<bool>{false, true})) << "made again";
}

TEST_F(VehicleTest, ALaserTakesTheVehicleItTouchesAndItsRoadButNotTheOthers) {
  NoPowerups();
  Road& road = MakeRoad(10, {RoadDirection::goingRight, 3, SpeedClass::slow, VehicleType::truck});
  f.Frames(1);
  auto made = Vehicles(road);
  ASSERT_EQ(made.size(), 3u);
  engine::Weak<engine::GameObject> roadHandle = &road.gameObject();
  engine::Weak<engine::GameObject> hit = made[1], spared = made[2];
  engine::GameObject& laser = f.engine.CreateObject("LazerArea");
  // A slow truck moves 4 x 0.02 = 0.08 a step, so after two steps it is still only 0.16 from the
  // centre of this 1 by 1 trigger.
  laser.transform().SetPosition(made[1]->transform().position());
  auto& area = laser.AddComponent<engine::BoxCollider2D>();
  area.SetSize({1, 1});
  area.SetIsTrigger(true);
  f.Frames(2);
  EXPECT_FALSE(hit);
  // The road object goes with the truck that was hit, but the other trucks outlive it, so a
  // vehicle must not depend on its road still existing.
  EXPECT_FALSE(roadHandle);
  EXPECT_TRUE(spared);
}

}  // namespace
