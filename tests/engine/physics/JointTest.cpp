/*
 * Swings, hangs and chains balls on spring and hinge joints in a live physics world, then checks
 * where the bodies end up. Each test builds its balls, sets up the joint, runs steps of 0.02 s and
 * compares positions with hand-worked values. Most of the risk covered lies in joints that must be
 * made again: after a body type change, a new anchor, or the loss of the connected body.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

using namespace engine;
using physicstest::PhysicsFixture;

namespace {

struct JointTest : ::testing::Test, PhysicsFixture {
  JointTest() { world.SetGravity({0, -10}); }
  Rigidbody2D& Ball(const std::string& name, Vector2 at, Transform* parent = nullptr) {
    auto& o = Make(name, at, parent);
    auto& rb = o.AddComponent<Rigidbody2D>();
    o.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    return rb;
  }
  static float Distance(const Rigidbody2D& a, const Rigidbody2D& b) {
    return Vector2::Distance(a.position(), b.position());
  }
};

TEST_F(JointTest, RigidSpringHoldsItsMeasuredDistanceAcrossBodyTypeChanges) {
  auto& anchor = Ball("pivot", {0, 0});
  anchor.SetBodyType(RigidbodyType2D::Static);
  auto& bob = Ball("bob", {2, 0});
  auto& spring = bob.gameObject().AddComponent<SpringJoint2D>();
  // No distance is set, so the joint takes the gap it finds: the bob is still at x = 2.
  spring.SetConnectedBody(&anchor);
  spring.SetFrequency(0);  // a rod
  Steps(1);
  ASSERT_TRUE(spring.isCreated());
  EXPECT_NEAR(spring.distance(), 2.0f, 1e-4f) << "measured when the joint was made";
  // 60 steps are 1.2 s. A 2-unit pendulum released level passes the bottom after about 0.83 s, so
  // the bob is checked on its upswing, near y = -1.
  Steps(60);  // swings down under gravity
  EXPECT_LT(bob.position().y, -0.5f);
  EXPECT_NEAR(Distance(bob, anchor), 2.0f, 0.02f);
  // The pivot turns dynamic and back (a tentacle detached and pinned again).
  anchor.SetBodyType(RigidbodyType2D::Dynamic);
  Steps(5);
  EXPECT_TRUE(spring.isCreated());
  EXPECT_NEAR(Distance(bob, anchor), 2.0f, 0.05f);
  anchor.SetBodyType(RigidbodyType2D::Static);
  spring.SetDistance(1);
  Steps(120);
  EXPECT_NEAR(Distance(bob, anchor), 1.0f, 0.05f);
}

TEST_F(JointTest, SoftSpringSettlesNearItsRestDistanceAndKeepsItsFrequencyAsMassChanges) {
  auto& bob = Ball("bob", {0, -1});
  bob.SetDrag(2);
  auto& spring = bob.gameObject().AddComponent<SpringJoint2D>();  // to the world
  spring.SetConnectedAnchor({0, 0});
  spring.SetDistance(1);
  spring.SetFrequency(4);
  spring.SetDampingRatio(1);
  Steps(150);
  // Hanging: stretch = g / (2 pi f)^2 = 10 / 631.7, whatever the mass.
  const float stretch = 10.0f / std::pow(2 * kPi * 4, 2.0f);
  // The stretch is about 0.016, more than the 0.01 tolerance, so a rigid rod ending at -1 would
  // fail here.
  EXPECT_NEAR(bob.position().y, -1.0f - stretch, 0.01f);
  // Keeping 4 Hz means stiffness must grow with mass. A stiffness kept from the old mass would
  // change the stretch by the mass ratio.
  bob.SetMass(50);
  Steps(150);
  EXPECT_NEAR(bob.position().y, -1.0f - stretch, 0.01f);
  EXPECT_EQ(spring.connectedBody(), nullptr);
}

// Between changes a spring is handed to Box2D once; one made again (an anchor or a body set
// again) must get it again, rod or soft alike.
TEST_F(JointTest, ASpringMadeAgainHoldsAsBefore) {
  for (const float hertz : {0.0f, 4.0f}) {
    SCOPED_TRACE(hertz);
    auto& bob = Ball("bob", {0, -1});
    bob.SetDrag(2);
    auto& spring = bob.gameObject().AddComponent<SpringJoint2D>();  // to the world
    spring.SetConnectedAnchor({0, 0});
    spring.SetDistance(1);
    spring.SetFrequency(hertz);
    spring.SetDampingRatio(1);
    Steps(150);
    const float hanging = bob.position().y;
    EXPECT_LT(hanging, -0.99f);
    spring.SetAnchor({0, 0});  // the same anchor: the joint is only made again
    Steps(150);
    EXPECT_NEAR(bob.position().y, hanging, 0.01f);
    // The next round puts its ball on the same spot, so this one has to be gone first.
    Destroy(bob.gameObject());
    Steps(1);
  }
}

TEST_F(JointTest, HingeHoldsAPointAndTheWorldTakesOverWhenTheOtherBodyGoes) {
  auto& frame = Ball("frame", {0, 0});
  frame.SetBodyType(RigidbodyType2D::Kinematic);
  auto& arm = Ball("arm", {1, 0});
  auto& hinge = arm.gameObject().AddComponent<HingeJoint2D>();
  hinge.SetAnchor({-1, 0});  // the arm's left end, at the frame's centre
  hinge.SetConnectedBody(&frame);
  // The arm swings past the bottom and up again, so its lowest point is tracked instead of its
  // last position.
  float lowest = 0;
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    lowest = std::min(lowest, arm.position().y);
  }
  // Rotates the local anchor with the arm: hanging straight down, the arm is at (0, -1) and the
  // anchor offset is (0, 1), which gives (0, 0) again.
  const Vector2 pin =
      arm.position() + Vector2(arm.gameObject().transform().TransformDirection({-1, 0}));
  EXPECT_NEAR(pin.x, 0.0f, 0.02f);
  EXPECT_NEAR(pin.y, 0.0f, 0.02f);
  EXPECT_LT(lowest, -0.9f) << "swings freely about the pin";
  Destroy(frame.gameObject());
  Steps(1);
  EXPECT_EQ(hinge.connectedBody(), nullptr) << "reads as unconnected";
  Steps(60);
  EXPECT_TRUE(hinge.isCreated());
  const Vector2 pin2 =
      arm.position() + Vector2(arm.gameObject().transform().TransformDirection({-1, 0}));
  EXPECT_NEAR(pin2.x, 0.0f, 0.05f) << "held where the destroyed body was";
  EXPECT_NEAR(pin2.y, 0.0f, 0.05f);
  hinge.SetEnabled(false);
  EXPECT_FALSE(hinge.isCreated());
  const float before = arm.position().y;
  // 0.6 s of free fall from rest is about 1.8 units, which leaves some margin over 1.5.
  Steps(30);
  EXPECT_LT(arm.position().y, before - 1.5f) << "falls once the hinge is off";
}

TEST_F(JointTest, AChainOfSpringsLikeATentacleSurvivesItsPartsGoing) {
  auto& root = Make("Tentacle");
  std::vector<Rigidbody2D*> chain;
  for (int i = 0; i < 4; ++i)
    chain.push_back(&Ball("seg" + std::to_string(i), {0, -0.5f * i}, &root.transform()));
  chain[0]->SetBodyType(RigidbodyType2D::Static);
  for (int i = 1; i < 4; ++i) {
    auto& j = chain[static_cast<size_t>(i)]->gameObject().AddComponent<SpringJoint2D>();
    // Each segment owns the joint to the one above it. Destroying segment 2 therefore takes its
    // own joint along, while segment 3 keeps a joint whose connected body is gone.
    j.SetConnectedBody(chain[static_cast<size_t>(i - 1)]);
    j.SetFrequency(8);
  }
  Steps(30);
  Destroy(chain[2]->gameObject());  // the middle falls out
  Steps(30);
  EXPECT_EQ(chain[3]->gameObject().GetComponent<SpringJoint2D>()->connectedBody(), nullptr);
  // The remaining segments are children of the root and go with it, joints included; the steps
  // afterwards must simply run through.
  Destroy(root);
  Steps(2);
}

}  // namespace
