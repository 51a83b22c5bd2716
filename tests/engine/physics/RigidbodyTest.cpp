/*
 * Checks how bodies, colliders and Transforms stay in step: simulation results are written back to
 * Transforms, while moves, scales and new parents set between steps reach the shapes on the next
 * one. Tests change an object, run steps of 0.02 s and then ask Physics2D::OverlapPoint which
 * collider is really there, so the simulated shape is tested and not just the component's own
 * values. The last two tests build their own engine, one without a physics world and one that
 * closes inside the test.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

using namespace engine;
using physicstest::PhysicsFixture;

namespace {

// Leaves the world's gravity as it comes. A test that needs a fall sets gravity itself, and bodies
// that must move evenly get a gravity scale of 0.
struct RigidbodyTest : ::testing::Test, PhysicsFixture {};

TEST_F(RigidbodyTest, DynamicBodyFallsAndMovesAndItsTransformFollows) {
  world.SetGravity({0, -10});
  auto& faller = Make("faller", {0, 100});
  auto& rb = faller.AddComponent<Rigidbody2D>();
  faller.AddComponent<BoxCollider2D>();
  auto& mover = Make("mover", {0, 0});
  auto& rb2 = mover.AddComponent<Rigidbody2D>();
  rb2.SetGravityScale(0);
  rb2.SetVelocity({3, 0});
  Steps(50);  // one second
  // Falling for 1 s at 10 units/s² covers about 5 units, so the body is near y = 95.
  EXPECT_LT(faller.transform().position().y, 96.0f);
  EXPECT_NEAR(rb.velocity().y, -10.0f, 0.3f);
  EXPECT_NEAR(faller.transform().position().y, rb.position().y, 1e-5f);
  EXPECT_NEAR(mover.transform().position().x, 3.0f, 0.01f);
  EXPECT_NEAR(mover.transform().position().y, 0.0f, 1e-5f);
  EXPECT_EQ(rb2.velocity(), Vector2(3, 0)) << "no drag by default";
}

TEST_F(RigidbodyTest, ForcesImpulsesMassAndFrozenRotation) {
  auto& o = Make("o");
  auto& rb = o.AddComponent<Rigidbody2D>();
  o.AddComponent<BoxCollider2D>().SetSize({2, 2});
  rb.SetMass(4);
  EXPECT_FLOAT_EQ(rb.mass(), 4);
  rb.AddForce({8, 0}, ForceMode2D::Impulse);  // 8 N*s on 4 kg
  // Read before any step: an impulse changes the velocity at once, here by 8 / 4 = 2.
  EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
  rb.SetFreezeRotation(true);
  // The same torque is applied twice, first frozen and then free, so the zero spin after the first
  // can only come from the freeze.
  rb.AddTorque(100, ForceMode2D::Impulse);
  Steps(1);
  EXPECT_FLOAT_EQ(rb.angularVelocity(), 0);
  rb.SetFreezeRotation(false);
  rb.AddTorque(100, ForceMode2D::Impulse);
  EXPECT_GT(rb.angularVelocity(), 0);
  Steps(5);
  EXPECT_GT(o.transform().rotation(), 0) << "rotation (degrees) is written back";
}

// Whatever the body type, moving the Transform moves the body before the next step.
TEST_F(RigidbodyTest, MovingTheTransformTeleportsEveryKindOfBody) {
  // One kind of body to teleport. Without a body the type is not used, and the collider stands
  // alone.
  struct Case {
    const char* name;
    bool withBody;
    RigidbodyType2D type;
  };
  const Case cases[] = {{"collider only", false, RigidbodyType2D::Static},
                        {"static", true, RigidbodyType2D::Static},
                        {"kinematic", true, RigidbodyType2D::Kinematic},
                        {"dynamic", true, RigidbodyType2D::Dynamic}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& holder = Make("holder");  // moving the parent moves the child too
    auto& o = Make(c.name, {1, 1}, &holder.transform());
    Rigidbody2D* rb = nullptr;
    if (c.withBody) {
      rb = &o.AddComponent<Rigidbody2D>();
      rb->SetBodyType(c.type);
    }
    o.AddComponent<BoxCollider2D>();
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1}), o.GetComponent<Collider2D>());
    o.transform().SetPosition({40, 0});
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({40, 0}), o.GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1}), nullptr);
    // The holder was at the origin, so the child's local position is (40, 0) and this move takes
    // it to (40, 32).
    holder.transform().SetPosition({0, 32});  // like a vehicle's 32-unit jump, via a parent
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({40, 32}), o.GetComponent<Collider2D>());
    if (rb) {
      EXPECT_NEAR(rb->position().y, 32.0f, 1e-4f);
    }
    // The child goes with its holder. The next case starts at (1, 1) too, where a leftover
    // collider could answer the query.
    Destroy(holder);
    Steps(1);
  }
}

TEST_F(RigidbodyTest, CollidersScaleAndChildCollidersShareTheParentBody) {
  auto& car = Make("car", {10, 5});
  car.transform().SetLocalScale({-2, 1, 1});  // mirrored like a left-going vehicle
  auto& rb = car.AddComponent<Rigidbody2D>();
  auto& box = car.AddComponent<BoxCollider2D>();
  box.SetSize({3, 1});
  auto& part = Make("part", {0, 0}, &car.transform());
  // Make places objects by world position, so the offset from the car is set here: 10 + (-2 * 1)
  // puts the part at x = 8.
  part.transform().SetLocalPosition({1, 0, 0});
  auto& circle = part.AddComponent<CircleCollider2D>();
  EXPECT_EQ(box.attachedRigidbody(), &rb);
  EXPECT_EQ(circle.attachedRigidbody(), &rb);
  EXPECT_EQ(rb.attachedColliders().size(), 2u);
  const Bounds b = box.bounds();
  // The width is 3 * |-2| = 6: mirroring must not give a negative size.
  EXPECT_NEAR(b.size.x, 6.0f, 1e-4f);
  EXPECT_NEAR(b.size.y, 1.0f, 1e-4f);
  EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
  EXPECT_NEAR(circle.bounds().center.x, 8.0f, 1e-4f) << "the mirror puts the child left";
  EXPECT_NEAR(circle.bounds().size.x, 2.0f, 1e-4f) << "radius scales by the larger axis";
  EXPECT_EQ(world.bodyCount(), 2) << "ground plus the car's one body";
  // A body added after its collider takes the collider over from its own static body.
  auto& wall = Make("wall", {0, -20});
  auto& wallBox = wall.AddComponent<BoxCollider2D>();
  // A collider with no Rigidbody2D above it gets a static body of its own, which is the third.
  EXPECT_EQ(world.bodyCount(), 3);
  auto& late = wall.AddComponent<Rigidbody2D>();
  EXPECT_EQ(wallBox.attachedRigidbody(), &late);
  // Still three: the new body replaces the collider's own static one, and no step is needed for
  // that.
  EXPECT_EQ(world.bodyCount(), 3);
}

TEST_F(RigidbodyTest, BodiesUnderAMovingBodyKeepTheirOwnPoseAndCollidersFollowNewParents) {
  // Tentacle segments under the squid: the squid's move does not drag their bodies along.
  auto& squid = Make("squid");
  auto& rb = squid.AddComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  rb.SetVelocity({0, 5});
  auto& segment = Make("segment", {2, 0}, &squid.transform());
  auto& segmentBody = segment.AddComponent<Rigidbody2D>();
  segmentBody.SetGravityScale(0);
  Steps(50);
  EXPECT_NEAR(squid.transform().position().y, 5.0f, 0.01f);
  // The parent has moved up 5, so the segment's local y must have been rewritten to about -5 to
  // keep its world position.
  EXPECT_NEAR(segment.transform().position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(segmentBody.position().y, 0.0f, 1e-4f);
  // A collider handed from one body to another follows on the next step.
  auto& loose = Make("loose", {9, 9});
  auto& box = loose.AddComponent<BoxCollider2D>();
  // Null means no Rigidbody2D component, even though the collider is in the world.
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  loose.transform().SetParent(&segment.transform());
  // A change of parent is picked up by the step, unlike a body added to the same object, which
  // takes over at once.
  Steps(1);
  EXPECT_EQ(box.attachedRigidbody(), &segmentBody);
  loose.transform().SetParent(nullptr);
  Steps(1);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({9, 9}), &box);
}

// Every step writes the moving bodies back into their Transforms; what game code changes
// between steps (a child's place, a scale in between, a new parent up the chain) must still
// reach the shapes on the next step.
TEST_F(RigidbodyTest, ShapesOnMovingBodiesFollowWhatChangesBetweenSteps) {
  // The return type is spelled out because a lambda would otherwise return the body by value, not
  // by reference.
  auto moving = [this](const char* name, Vector2 at, Vector2 velocity) -> Rigidbody2D& {
    auto& rb = Make(name, at).AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetVelocity(velocity);
    return rb;
  };
  Rigidbody2D& carrier = moving("carrier", {0, 0}, {5, 0});
  Rigidbody2D& other = moving("other", {0, 40}, {0, -5});
  // The mount has no body, so changes to it can reach the box only through the Transform chain.
  auto& mount = Make("mount", {}, &carrier.transform());
  auto& arm = Make("arm", {2, 0}, &mount.transform());
  auto& box = arm.AddComponent<BoxCollider2D>();
  // Asked at armAt(), this compares the simulated shape with the place its Transform claims.
  auto holds = [&box](Vector2 at) { return Physics2D::OverlapPoint(at) == &box; };
  auto armAt = [&arm] { return Vector2(arm.transform().position()); };
  Steps(5);
  ASSERT_TRUE(holds(armAt()));
  // Five steps are 0.1 s, so at 5 units/s the carrier has taken the arm from 2 to 2.5.
  EXPECT_NEAR(armAt().x, 2.5f, 1e-3f);

  arm.transform().SetLocalPosition({0, 3, 0});
  Steps(1);
  EXPECT_TRUE(holds(armAt())) << "the child's own move";
  EXPECT_NEAR(armAt().y, 3.0f, 1e-3f);

  // A point 0.8 from the centre is outside the box now and inside once the mount doubles its size.
  // The same scale takes the arm's y from 3 to 6.
  EXPECT_FALSE(holds(armAt() + Vector2(0.8f, 0)));
  mount.transform().SetLocalScale({2, 2, 1});
  Steps(1);
  EXPECT_TRUE(holds(armAt() + Vector2(0.8f, 0))) << "a scale between the body and the shape";
  EXPECT_NEAR(armAt().y, 6.0f, 1e-3f);

  // Passing false keeps the local pose, so the arm jumps to the other body instead of staying
  // where it was in the world.
  mount.transform().SetParent(&other.transform(), false);
  Steps(1);
  EXPECT_EQ(box.attachedRigidbody(), &other) << "a new parent further up the chain";
  EXPECT_TRUE(holds(armAt()));
  Steps(3);
  EXPECT_TRUE(holds(armAt()));
  // The other body moves only along y and stays at x = 0, while the carrier is well past 0.5 by
  // now, so x shows which one the arm follows.
  EXPECT_NEAR(armAt().x, other.position().x, 1e-3f);
}

TEST_F(RigidbodyTest, InactiveObjectsLeaveTheSimulationAndComeBack) {
  auto& o = Make("o", {0, 0});
  o.AddComponent<Rigidbody2D>();
  auto& box = o.AddComponent<BoxCollider2D>();
  Steps(1);
  o.SetActive(false);
  Steps(1);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_FALSE(box.isAttached());
  // Moved while out of the simulation: the box must come back at the new place, not where it left.
  o.transform().SetPosition({5, 0});
  o.SetActive(true);
  Steps(1);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), &box);
}

TEST(RigidbodyNoWorldTest, ComponentsWithoutAWorldAreInertAndSayItOnce) {
  // Created before the engine so that warnings from the very first component are captured.
  LogCapture log;
  enginetest::FakeEngine f;
  auto& o = f.engine.CreateObject("lonely");
  auto& rb = o.AddComponent<Rigidbody2D>();
  auto& o2 = f.engine.CreateObject("lonely2");
  o2.AddComponent<Rigidbody2D>();
  auto& box = o.AddComponent<BoxCollider2D>();
  rb.SetVelocity({1, 2});
  rb.AddForce({5, 5});
  rb.SetMass(3);
  // With no simulation behind it, the component still has to remember the velocity it was given.
  EXPECT_EQ(rb.velocity(), Vector2(1, 2));
  EXPECT_FALSE(box.isAttached());
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  f.Frames(3);
  Destroy(o);
  f.Frames(1);
  // Two bodies and a collider lack a world, yet one message at most is allowed; none at all passes
  // too.
  EXPECT_LE(log.Count("no PhysicsWorld"), 1);
}

// The world is the engine's: it outlives every object, so a behaviour closing with the engine
// still finds bodies and joints in place, whatever order the objects go in.
TEST(RigidbodyWorldLifetimeTest, ObjectsClosingWithTheEngineStillSeeTheirWorld) {
  // Counts the colliders at (10, 10) while its object is being destroyed, which works only if the
  // world and the wall are still there.
  struct Prober : Behaviour {
    std::vector<int>* seen = nullptr;
    void OnDestroy() override {
      seen->push_back(static_cast<int>(Physics2D::OverlapPointAll({10, 10}).size()));
    }
  };
  // Declared outside the block because the probers write to it while the engine is being destroyed
  // at the block's end.
  std::vector<int> seen;
  {
    enginetest::FakeEngine f;
    f.step = 0.02;
    f.engine.AddService(std::make_unique<PhysicsWorld>());
    auto& a = f.engine.CreateObject("a");
    auto& rb = a.AddComponent<Rigidbody2D>();
    a.AddComponent<BoxCollider2D>();
    a.AddComponent<Prober>().seen = &seen;
    auto& b = f.engine.CreateObject("b");
    b.AddComponent<Rigidbody2D>();
    b.AddComponent<BoxCollider2D>();
    // Links the two bodies, so one end of a joint is destroyed before the other during the
    // shutdown.
    b.AddComponent<SpringJoint2D>().SetConnectedBody(&rb);
    b.AddComponent<Prober>().seen = &seen;
    // Made last, so it closes last: both probers still find it.
    auto& wall = f.engine.CreateObject("wall");
    wall.transform().SetPosition({10, 10});
    wall.AddComponent<BoxCollider2D>();
    f.Frames(3);
  }
  // Two entries show that both probers ran, and each 1 is the wall; the boxes of a and b start at
  // the origin, far from the probed point.
  EXPECT_EQ(seen, (std::vector<int>{1, 1}));
}

}  // namespace
