#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;
using physicstest::Listener;
using physicstest::PhysicsFixture;

namespace {

// Built by appending: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string at -O2.
std::string Key(const char* prefix, int i) {
  std::string k = prefix;
  k += std::to_string(i);
  return k;
}

struct ContactTest : ::testing::Test, PhysicsFixture {
  // A dynamic, weightless box like a vehicle.
  GameObject& Mover(const std::string& name, Vector2 at, Vector2 velocity, Vector2 size = {1, 1}) {
    auto& o = Make(name, at);
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetVelocity(velocity);
    o.AddComponent<BoxCollider2D>().SetSize(size);
    return o;
  }
  GameObject& Wall(const std::string& name, Vector2 at, Vector2 size, bool trigger = false) {
    auto& o = Make(name, at);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return o;
  }
};

TEST_F(ContactTest, SolidContactEntersOncePerPairOnBothSidesWithItsFirstPoint) {
  auto& car = Mover("car", {0, 0}, {5, 0});
  auto& carLog = car.AddComponent<Listener>();
  auto& wall = Wall("wall", {3, 0}, {1, 4});
  auto& wallLog = wall.AddComponent<Listener>();
  Steps(60);  // the car keeps pushing against the wall
  ASSERT_EQ(carLog.log, std::vector<std::string>{"hit:wall"});
  ASSERT_EQ(wallLog.log, std::vector<std::string>{"hit:car"});
  const Collision2D& c = carLog.hits[0];
  EXPECT_EQ(c.collider, wall.GetComponent<Collider2D>());
  EXPECT_EQ(c.otherCollider, car.GetComponent<Collider2D>());
  EXPECT_EQ(c.rigidbody, nullptr) << "the wall is static";
  EXPECT_EQ(c.otherRigidbody, car.GetComponent<Rigidbody2D>());
  ASSERT_GE(c.contactCount(), 1);
  EXPECT_NEAR(c.GetContact(0).point.x, 2.5f, 0.05f) << "on the wall's face";
  EXPECT_LT(c.GetContact(0).normal.x, -0.9f) << "pointing from the wall towards the car";
  EXPECT_NEAR(c.relativeVelocity.x, -5.0f, 0.01f);
  EXPECT_NEAR(wallLog.hits[0].relativeVelocity.x, 5.0f, 0.01f);
  EXPECT_LT(car.transform().position().x, 2.01f) << "solid: the car is stopped";
}

TEST_F(ContactTest, CallbacksAlsoReachTheObjectOwningTheBody) {
  // A squid-like body whose collider sits on a child: both objects hear the contact.
  auto& squid = Make("squid", {0, 0});
  auto& rb = squid.AddComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  rb.SetVelocity({0, 5});
  auto& squidLog = squid.AddComponent<Listener>();
  auto& ball = Make("PlayerBall", {0, 0}, &squid.transform());
  ball.AddComponent<CircleCollider2D>();
  auto& ballLog = ball.AddComponent<Listener>();
  auto& band = Wall("TriggerTilemap", {0, 3}, {10, 1}, true);
  auto& bandLog = band.AddComponent<Listener>();
  Steps(60);
  EXPECT_EQ(squidLog.log,
            (std::vector<std::string>{"enter:TriggerTilemap", "exit:TriggerTilemap"}));
  EXPECT_EQ(ballLog.log, squidLog.log);
  EXPECT_EQ(bandLog.log, (std::vector<std::string>{"enter:PlayerBall", "exit:PlayerBall"}));
}

// Who hears a collider is worked out once and kept: a behaviour added later, or a new body
// further up, must still change it.
TEST_F(ContactTest, BehavioursAddedLaterAndNewBodiesHearTheNextContacts) {
  auto& car = Mover("car", {0, 0}, {10, 0});
  auto& first = car.AddComponent<Listener>();
  auto& ball = Make("PlayerBall", {0, 0}, &car.transform());
  ball.AddComponent<CircleCollider2D>().SetRadius(0.3f);
  for (int i = 0; i < 3; ++i) Wall(Key("zone", i), {3.0f + 6 * i, 0}, {1, 4}, true);
  Steps(25);  // through zone0 only
  ASSERT_EQ(first.Count("enter:zone0"), 2) << "the car's box and its ball";
  auto& later = car.AddComponent<Listener>();
  Steps(60);  // through zone1
  EXPECT_EQ(later.Count("enter:zone1"), 2);
  EXPECT_EQ(later.Count("enter:zone0"), 0);
  // The ball moves onto another body: that body's object hears it now, the car no longer.
  auto& truck = Mover("truck", {9, 20}, {0, 0}, {0.2f, 0.2f});
  truck.AddComponent<Listener>();  // as many components as the car: the count alone is no sign
  auto& truckLog = truck.AddComponent<Listener>();
  ASSERT_EQ(truck.components().size(), car.components().size());
  ball.transform().SetParent(&truck.transform(), false);
  first.log.clear();
  truck.transform().SetPosition({15, 0});
  truck.GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
  Steps(40);  // the truck drives through zone2 with the ball
  EXPECT_EQ(truckLog.Count("enter:zone2"), 2);
  EXPECT_EQ(first.Count("enter:zone2") + first.Count("exit:zone2"), 0);
}

TEST_F(ContactTest, TriggersEnterAndExitOncePerPairAndDoNotPush) {
  auto& car = Mover("car", {0, 0}, {10, 0});
  auto& carLog = car.AddComponent<Listener>();
  // Two trigger colliders on one object are two pairs, each entered and left once.
  auto& zone = Wall("zone", {5, 0}, {2, 2}, true);
  auto& extra = zone.AddComponent<CircleCollider2D>();
  extra.SetIsTrigger(true);
  extra.SetOffset({1, 0});
  Steps(100);
  EXPECT_EQ(carLog.Count("enter:zone"), 2) << "two colliders on the zone: two pairs";
  EXPECT_EQ(carLog.Count("exit:zone"), 2);
  EXPECT_GT(car.transform().position().x, 15.0f);
  EXPECT_EQ(world.overlappingPairCount(), 0);
}

TEST_F(ContactTest, IgnoredPairsPassThroughUntilConsideredAgain) {
  auto& car = Mover("car", {0, 0}, {5, 0});
  auto& carLog = car.AddComponent<Listener>();
  auto& wall = Wall("LeftCollider", {3, 0}, {1, 4});
  auto& carBox = *car.GetComponent<Collider2D>();
  auto& wallBox = *wall.GetComponent<Collider2D>();
  Physics2D::IgnoreCollision(carBox, wallBox);
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(wallBox, carBox));
  Steps(50);
  EXPECT_TRUE(carLog.log.empty());
  EXPECT_GT(car.transform().position().x, 4.0f) << "drove through the wall";
  // Ignoring outlives disabling and enabling either collider.
  wallBox.SetEnabled(false);
  wallBox.SetEnabled(true);
  car.transform().SetPosition({0, 0});
  Steps(50);
  EXPECT_TRUE(carLog.log.empty());
  Physics2D::IgnoreCollision(carBox, wallBox, false);
  car.transform().SetPosition({0, 0});
  Steps(50);
  EXPECT_EQ(carLog.log, std::vector<std::string>{"hit:LeftCollider"});
}

// The screen's walls are ignored by every vehicle, each pair on its own: one vehicle going, or
// one pair ending, leaves the other vehicles passing through.
TEST_F(ContactTest, AWallIgnoredByManyKeepsEachPairUntilThatPairEnds) {
  auto& wallBox = *Wall("LeftCollider", {3, 0}, {1, 40}).GetComponent<Collider2D>();
  struct Car {
    GameObject* object;
    Listener* log;
  };
  std::vector<Car> cars;
  for (int i = 0; i < 3; ++i) {
    auto& car = Mover(Key("car", i), {0, 4.0f * i}, {5, 0});
    cars.push_back({&car, &car.AddComponent<Listener>()});
  }
  auto box = [](const Car& c) -> Collider2D& { return *c.object->GetComponent<Collider2D>(); };
  Physics2D::IgnoreCollision(box(cars[0]), wallBox);
  Physics2D::IgnoreCollision(box(cars[1]), wallBox);
  const auto drive = [&](const std::vector<int>& which) {
    for (int i : which) {
      cars[i].object->transform().SetPosition({0, 4.0f * i});
      cars[i].object->GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
      cars[i].log->log.clear();
    }
    Steps(50);
  };
  const std::vector<std::string> hit{"hit:LeftCollider"}, none;
  drive({0, 1, 2});
  EXPECT_EQ(cars[0].log->log, none);
  EXPECT_EQ(cars[1].log->log, none);
  EXPECT_EQ(cars[2].log->log, hit) << "a car that never ignored the wall";
  Destroy(*cars[0].object);
  Steps(1);
  drive({1});
  EXPECT_EQ(cars[1].log->log, none) << "another car going ends only its own pair";
  Physics2D::IgnoreCollision(box(cars[1]), wallBox, false);
  drive({1});
  EXPECT_EQ(cars[1].log->log, hit);
}

TEST_F(ContactTest, AGroupIgnoresEveryPairAmongItsMembersAndNothingElse) {
  auto& car = Mover("car", {0, 0}, {5, 0});
  auto& carLog = car.AddComponent<Listener>();
  auto& carBox = *car.GetComponent<Collider2D>();
  auto& inner = *Wall("inner", {3, 0}, {1, 4}).GetComponent<Collider2D>();
  auto& zone = *Wall("zone", {5, 0}, {1, 4}, true).GetComponent<Collider2D>();
  Wall("outer", {9, 0}, {1, 4});
  Physics2D::IgnoreCollisionsAmong({&carBox, &inner, &zone});
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(zone, inner));
  const auto drive = [&] {
    car.transform().SetPosition({0, 0});
    car.GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
    Steps(100);
  };
  drive();
  EXPECT_EQ(carLog.log, std::vector<std::string>{"hit:outer"}) << "through the group, not past it";
  // Leaving one pair out of a group keeps the others apart.
  Physics2D::IgnoreCollision(carBox, inner, false);
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(carBox, inner));
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(carBox, zone));
  carLog.log.clear();
  drive();
  EXPECT_EQ(carLog.log, std::vector<std::string>{"hit:inner"});
}

// Counts callbacks into a variable that outlives the object.
class Counter : public Behaviour {
 public:
  explicit Counter(int& n) : n_(n) {}
  void OnCollisionEnter2D(const Collision2D&) override { ++n_; }
  void OnTriggerEnter2D(Collider2D&) override { ++n_; }

 private:
  int& n_;
};

// Destroys objects from inside its callbacks, the way bullets and pick-ups do.
class Destroyer : public Behaviour {
 public:
  bool destroySelf = false;
  GameObject* alsoDestroy = nullptr;
  int calls = 0;
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++calls;
    if (destroySelf) Destroy(gameObject());
    if (alsoDestroy) Destroy(alsoDestroy);
    // The other party is still readable during the frame it was destroyed in.
    EXPECT_FALSE(c.gameObject->name.empty());
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    ++calls;
    if (destroySelf) Destroy(gameObject());
    EXPECT_FALSE(other.gameObject().name.empty());
  }
};

TEST_F(ContactTest, DestroyingObjectsInsideCallbacksIsSafe) {
  // A bullet destroys itself and the target it hits. Behaviours after the destroyer on the
  // same object hear nothing; the target may or may not have heard first, but nothing breaks.
  auto& bullet = Mover("bullet", {0, 0}, {20, 0}, {0.3f, 0.3f});
  auto& target = Wall("target", {3, 0}, {1, 1});
  auto& bulletHandler = bullet.AddComponent<Destroyer>();
  bulletHandler.destroySelf = true;
  bulletHandler.alsoDestroy = &target;
  int afterDestroyer = 0, targetHeard = 0;
  bullet.AddComponent<Counter>(afterDestroyer);
  target.AddComponent<Counter>(targetHeard);
  Weak<Destroyer> handler(bulletHandler);
  Steps(5);
  ASSERT_TRUE(handler) << "not there yet";
  Steps(25);
  EXPECT_FALSE(handler);
  EXPECT_EQ(f.engine.Find("target"), nullptr);
  EXPECT_EQ(afterDestroyer, 0);
  EXPECT_LE(targetHeard, 1);
  // A pick-up box that destroys its own car: the squid still hears about the car.
  auto& squid = Mover("Player", {0, 10}, {0, 0});
  auto& squidLog = squid.AddComponent<Listener>();
  auto& car = Wall("PowerupCar", {3, 10}, {1, 1}, true);
  car.AddComponent<Destroyer>().destroySelf = true;
  squid.GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
  Steps(30);
  EXPECT_EQ(squidLog.log, std::vector<std::string>{"enter:PowerupCar"});
  EXPECT_EQ(f.engine.Find("PowerupCar"), nullptr);
}

TEST_F(ContactTest, ManyContactsInOneStepAreDeliveredWhileCallbacksDestroyThem) {
  // Everything hits a wall in the same step and destroys itself; nothing may crash.
  auto& wall = Wall("wall", {5, 0}, {1, 50});
  auto& wallLog = wall.AddComponent<Listener>();
  for (int i = 0; i < 20; ++i) {
    auto& o = Mover(Key("m", i), {4.0f, i * 2.0f - 20.0f}, {10, 0});
    o.AddComponent<Destroyer>().destroySelf = true;
  }
  Steps(10);
  EXPECT_EQ(wallLog.log.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(f.engine.Find(Key("m", i)), nullptr);
}

TEST_F(ContactTest, OverlapQueriesFindTriggersAndSolids) {
  auto& a = Wall("a", {0, 0}, {2, 2});
  auto& b = Wall("b", {0, 5}, {2, 2}, true);
  Steps(1);
  EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0.9f}), a.GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({0, 5}), b.GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({0, 2.5f}), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 2.5f}, 1.6f).size(), 2u);
  EXPECT_EQ(Physics2D::OverlapCircle({3, 2.5f}, 1), nullptr);
  EXPECT_TRUE(a.GetComponent<Collider2D>()->OverlapPoint({-0.9f, 0}));
}

}  // namespace
