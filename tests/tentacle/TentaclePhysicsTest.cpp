/*
 * Drives a tentacle of four linked bodies (pivot, two segments, tip) through a stepped physics
 * world and checks its bodies, joints, collider and log messages. A test builds a Rig, creates or
 * places the tentacle in it, advances the world with Steps and then reads the state back. The
 * drawn outline feeds the collider: one step rebuilds the mesh from the bodies and the next
 * physics step copies chosen outline vertices to the tip, so a new pose needs two steps, with the
 * tentacle in view, before the collider is compared. Forces are checked through the velocity
 * gained in a single step. The later tests feed in broken hierarchies, out-of-range counts and
 * degenerate poses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "../engine/physics/ValidPolygons.h"
#include "TentacleTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/MeshRenderer.h"
#include "tentacle/TentacleLimbs.h"

using engine::Rigidbody2D;
using engine::Vector2;
using tentacletest::StillSetup;
using tentacletest::TentacleFixture;

namespace {

// One world per test: the camera list is shared, so worlds must not overlap in time.
struct Rig : TentacleFixture {
  /// A straight tentacle up from the origin: bodies at y 0, 1, 2, 3.
  Tentacle& Straight(content::TentacleSetup s = StillSetup()) {
    Tentacle& t = Build(s);
    // One step lets Start run and the first mesh be built, so callers begin with a tentacle that
    // is already set up.
    Steps(1);
    return t;
  }
  // Catch connects this hinge to the caught body and Release clears the connection, so the tests
  // read it to see what the tip holds.
  static engine::HingeJoint2D& TipHinge(const Tentacle& t) {
    return *t.Tip()->GetComponent<engine::HingeJoint2D>();
  }
  // Enabled while the pivot hangs on a parent body; disabled when it is pinned in place or
  // detached.
  static engine::HingeJoint2D& PivotHinge(const Tentacle& t) {
    return *t.Pivot()->GetComponent<engine::HingeJoint2D>();
  }
  // The points are in the tip's local space and come back by reference. Copy them to compare
  // against a later step, and transform them before comparing with the outline, which is in world
  // space.
  static const std::vector<Vector2>& ColliderPath(const Tentacle& t) {
    return t.Tip()->GetComponent<engine::PolygonCollider2D>()->points();
  }
  // Gravity scale 0 keeps the body from falling when the world has gravity. Without a collider, a
  // joint can bring the pivot onto its centre with no contact pushing back.
  Rigidbody2D& Ball(const char* name, Vector2 at, float radius, bool withCollider = true) {
    engine::GameObject& o = Make(name, at);
    auto& body = o.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0);
    if (withCollider) o.AddComponent<engine::CircleCollider2D>().SetRadius(radius);
    return body;
  }
};

// The time of each physics step, as the tentacle saw it.
class StepClock : public engine::Behaviour {
 public:
  // Stays at -1 until the first physics step.
  float time = -1;
  // Read inside the physics step because the push depends on the time at that moment; reading it
  // from the test body could give a different time.
  void FixedUpdate() override { time = engine::Time::time(); }
};

// Mass and length belong to the whole tentacle and are shared out, while drag, gravity and
// stiffness are set in full on the parts. Mass 65.15 over four bodies gives 16.2875 for a body.
TEST(TentaclePhysics, ChainPropertiesSpreadOverEveryBodyAndJoint) {
  Rig w;
  Tentacle& t = w.Straight();
  t.SetMass(65.15f);
  for (Rigidbody2D* b : w.Bodies(t)) EXPECT_NEAR(b->mass(), 16.2875f, 1e-4f);
  EXPECT_NEAR(t.Mass(), 65.15f, 1e-4f);
  t.SetDrag(2.5f);
  t.SetGravity(0.3f);
  for (Rigidbody2D* b : w.Bodies(t)) {
    EXPECT_EQ(b->drag(), 2.5f);
    EXPECT_EQ(b->gravityScale(), 0.3f);
  }
  EXPECT_EQ(t.Drag(), 2.5f);
  EXPECT_EQ(t.Gravity(), 0.3f);
  t.SetStiffness(7);
  for (engine::SpringJoint2D* j : t.Joints()) EXPECT_EQ(j->frequency(), 7);
  EXPECT_EQ(t.Stiffness(), 7);
  // The length is split over the three springs: 3 gives rods of 1, and 6 gives rods of 2.
  t.SetLength(3);
  for (engine::SpringJoint2D* j : t.Joints()) EXPECT_NEAR(j->distance(), 1, 1e-6f);
  t.SetLength(6);
  EXPECT_NEAR(t.Length(), 6, 1e-5f);
  // The rods take their new length: the chain straightens out to twice as long.
  t.SetGravity(0);
  // A push along the chain, so that it straightens outwards instead of settling folded.
  t.Tip()->SetVelocity({0, 1});
  w.Steps(60);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(Vector2::Distance(w.Bodies(t)[i]->position(), w.Bodies(t)[i + 1]->position()), 2,
                0.02f);
  }
}

// The collider takes a thinned copy of the outline. A side contributes one vertex in every
// reduction + 1, plus its last one; the caps are thinned separately, whatever the reduction.
TEST(TentaclePhysics, ColliderPathTakesTheOutlineVerticesInOrder) {
  Rig w;
  struct Case {
    int s, pc, tc, reduction;
    std::vector<int> indices;  // into the outline; empty: all of it
  };
  // With the defaults the outline has 28 vertices: left side 0 to 11, tip cap 12 to 15, right side
  // 16 to 27. Reduction 2 steps by 3, so the left side gives 0, 3, 6, 9 and then its end, 11; the
  // right gives 16, 19, 22, 25 and 27. A pivot cap is split around index 0: with two cap vertices,
  // one is index 0 and the other 29, which moves the left side to 1 to 12.
  const Case cases[] = {
      {12, 0, 4, 2, {0, 3, 6, 9, 11, 12, 13, 15, 16, 19, 22, 25, 27}},  // the defaults
      {12, 0, 4, 0, {}},                                                // the whole outline
      {12, 0, 4, 20, {11, 12, 13, 15, 27}},  // each side gives only its last vertex
      {12, 2, 4, 2, {0, 1, 4, 7, 10, 12, 13, 14, 16, 17, 20, 23, 26, 28, 29}},
      {12, 6, 1, 3, {0, 1, 3, 7, 11, 14, 15, 16, 20, 24, 27, 30}},
      {6, 1, 2, 1, {0, 1, 3, 5, 6, 7, 8, 9, 11, 13, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("s " + std::to_string(c.s) + ", pc " + std::to_string(c.pc) + ", tc " +
                 std::to_string(c.tc) + ", reduction " + std::to_string(c.reduction));
    content::TentacleSetup setup = StillSetup();
    setup.smoothness = c.s;
    setup.pivotCapSmoothness = c.pc;
    setup.tipCapSmoothness = c.tc;
    setup.reduction = c.reduction;
    // The cases share one world, so their tentacles stand 20 units apart, at x 0 to 100. The
    // camera has to follow, because a tentacle out of view does not update its collider.
    Tentacle& t = w.Build(setup, {20.0f * static_cast<float>(&c - cases), 0});
    w.camera->transform().SetPosition({20.0f * static_cast<float>(&c - cases), 0, -10});
    w.Hold(t);
    const Vector2 o = t.Pivot()->position();
    w.Place(t, {o, o + Vector2{0.5f, 1}, o + Vector2{1, 2}, o + Vector2{1, 3}});
    w.Steps(2);  // the mesh in one frame step, the collider in the next physics step
    const std::vector<Vector2> outline = w.Outline(t);
    std::vector<int> indices = c.indices;
    if (indices.empty()) {
      for (int i = 0; i < static_cast<int>(outline.size()); ++i) indices.push_back(i);
    }
    const std::vector<Vector2>& path = w.ColliderPath(t);
    // Must stop here on a mismatch, since the loop below indexes both lists by the same k.
    ASSERT_EQ(path.size(), indices.size());
    for (std::size_t k = 0; k < path.size(); ++k) {
      // Collider points are local to the tip, so the world-space outline vertex is brought into
      // that space before comparing.
      const Vector2 expected =
          t.Tip()->transform().InverseTransformPoint(outline[static_cast<std::size_t>(indices[k])]);
      EXPECT_NEAR(path[k].x, expected.x, 1e-4f) << "point " << k;
      EXPECT_NEAR(path[k].y, expected.y, 1e-4f) << "point " << k;
    }
  }
}

// Checks the collider in world space for two poses, then that it stays as it was once the camera
// has turned away.
TEST(TentaclePhysics, ColliderFollowsTheBodiesWhileTheTentacleIsInView) {
  Rig w;
  Tentacle& t = w.Straight();
  w.Hold(t);
  w.Steps(2);
  // Going through the tip's current transform makes poses comparable: the same local point means
  // another place once the tip has moved or turned.
  const auto worldPath = [&t, &w] {
    std::vector<Vector2> out;
    for (Vector2 p : w.ColliderPath(t)) out.push_back(t.Tip()->transform().TransformPoint(p));
    return out;
  };
  const std::vector<Vector2> straight = worldPath();
  // Thirteen points is the default thinning, so the indices used below hold: path point 4 is
  // outline vertex 11 (end of the left side), 6 is vertex 13 (in the tip cap) and 12 is vertex 27
  // (end of the right side).
  ASSERT_EQ(straight.size(), 13u);
  EXPECT_NEAR(straight[0].x, -1.2f, 1e-4f);

  // Bent to the right: the collider is the new outline, on the tip where it now is.
  w.Place(t, {Vector2{0, 0}, {1, 1}, {2, 1.5f}, {3, 1.5f}});
  w.Steps(2);
  const std::vector<Vector2> bent = worldPath(), outline = w.Outline(t);
  EXPECT_NEAR(bent[4].x, outline[11].x, 1e-4f);
  EXPECT_NEAR(bent[4].y, outline[11].y, 1e-4f);
  EXPECT_NEAR(bent[12].x, outline[27].x, 1e-4f);
  EXPECT_GT(bent[6].x, 3) << "the tip cap lies beyond the tip";

  // Out of view the shape is left alone.
  const std::vector<Vector2> kept = w.ColliderPath(t);
  // The camera must turn away before the bodies move; otherwise the new pose could still be drawn
  // and reach the collider.
  w.LookAway();
  w.Place(t, {Vector2{0, 0}, {0, 1}, {0, 2}, {0, 3}});
  w.Steps(2);
  EXPECT_EQ(w.ColliderPath(t), kept);
}

// Measures the push on the middle segments as the velocity gained in one step from rest. The tip
// must gain none.
TEST(TentaclePhysics, WaveAndSwingPushTheMiddleSegmentsSideways) {
  struct Case {
    Tentacle::Animations animation;
    float frequency, delay;
    bool inView;
  };
  // Frequency 0 stops the clock: t x f = 0 whatever the step's time.
  const Case cases[] = {
      {Tentacle::Animations::wave, 0, 0, true},   // segment 1: 0, segment 2: 0.9 sin(1.5) A
      {Tentacle::Animations::swing, 0, 0, true},  // neither
      {Tentacle::Animations::wave, 3, 0.4f, true},  {Tentacle::Animations::swing, 3, 0.4f, true},
      {Tentacle::Animations::swing, 0, 1.2f, true}, {Tentacle::Animations::none, 3, 0.4f, true},
      {Tentacle::Animations::wave, 3, 0.4f, false},  // out of view: no push
  };
  constexpr float kAmplitude = 10, kStep = 0.02f, kBodyMass = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.animation)) + " f " +
                 std::to_string(c.frequency) + " D " + std::to_string(c.delay));
    Rig w;
    content::TentacleSetup setup = StillSetup();
    setup.animation = c.animation;
    setup.frequency = c.frequency;
    setup.amplitude = kAmplitude;
    setup.animationDelay = c.delay;
    Tentacle& t = w.Build(setup);
    auto& clock = w.Make("Clock").AddComponent<StepClock>();
    w.Steps(1);  // the mesh is built (Start runs before the first step, which may push)
    // Removes whatever the first step added, so that the next velocities come from one push alone.
    for (engine::Rigidbody2D* b : Rig::Bodies(t)) b->SetVelocity({0, 0});
    // Done after the first step, so the case tests a tentacle that has been drawn and then leaves
    // the view, not one that was never built.
    if (!c.inView) w.LookAway();
    w.Steps(1);  // one physics step
    const float tf = clock.time * c.frequency;
    float push1 = 0, push2 = 0;  // along +x, the pivot-to-tip direction's right
    // Wave drives the two segments out of phase and with opposite signs. With frequency 0 and
    // delay 0, push1 is 0 and push2 is -0.9 x sin(1.5) x 10, about -8.98, which gives segment 2 a
    // velocity of about -0.18.
    if (c.inView && c.animation == Tentacle::Animations::wave) {
      push1 = std::sin(tf + c.delay) * kAmplitude;
      push2 = -0.9f * std::sin(c.delay + (tf + 1.5f)) * kAmplitude;
    } else if (c.inView && c.animation == Tentacle::Animations::swing) {
      // Swing pushes both segments alike. With frequency 0 and delay 1.2 that is sin(1.2) x 10,
      // about 9.32, or a velocity of about 0.186.
      push1 = push2 = std::sin(tf + c.delay) * kAmplitude;
    }
    // A force F over one step changes the velocity by F x 0.02 / 1.
    const float dv = kStep / kBodyMass;
    EXPECT_NEAR(t.Segments()[0]->velocity().x, push1 * dv, 1e-3f);
    EXPECT_NEAR(t.Segments()[1]->velocity().x, push2 * dv, 1e-3f);
    EXPECT_NEAR(t.Tip()->velocity().x, 0, 1e-3f);
  }
}

// Runs the same pull twice, with a free tip and with a tip that has caught a body; the second must
// not move towards the goal.
TEST(TentaclePhysics, ReachPullsTheTipTowardsTheTargetUnlessItHoldsABody) {
  for (bool holding : {false, true}) {
    SCOPED_TRACE(holding ? "holding" : "free");
    Rig w;
    Tentacle& t = w.Build(StillSetup());
    w.Steps(1);
    // Level with the tip at (0, 3), so the pull is purely along x.
    engine::GameObject& goal = w.Make("Goal", {5, 3});
    if (holding) {
      engine::GameObject& o = w.Make("Prey", {0.5f, 3});
      auto& prey = o.AddComponent<Rigidbody2D>();
      prey.SetGravityScale(0);
      t.SetTargetRigidbody(&prey);
      t.Catch();
      ASSERT_TRUE(t.IsHoldingTarget());
    }
    // Replaces the prey as the target after the catch. The hold outlasts the change of target, and
    // it is the hold that must stop the pull.
    t.SetTargetTransform(&goal.transform());
    t.speed = 100;
    w.Steps(1);
    // (5, 0) x 0.02 s x 100 = 10 N on the 1 kg tip for one step of 0.02 s.
    EXPECT_NEAR(t.Tip()->velocity().x, holding ? 0.0f : 0.2f, 1e-3f);
  }
}

// The hinge must keep the distance at which the body was caught, rather than draw it to the tip,
// whether or not the body has a collider or touches the tentacle.
TEST(TentaclePhysics, CatchHoldsTheTargetBodyWhereverItIs) {
  struct Case {
    const char* name;
    float gap;      // from the tip's centre to the target's centre
    bool collider;  // the target body has a circle collider of radius 0.5
  };
  const Case cases[] = {
      {"touching", 0.8f, true}, {"far off", 4, true}, {"no collider", 2.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig w;
    Tentacle& t = w.Build(StillSetup());
    // Two steps, so that the tip's collider has its shape before the prey is put beside it.
    w.Steps(2);
    engine::GameObject& o = w.Make("Prey", t.Tip()->position() + Vector2{c.gap, 0});
    auto& prey = o.AddComponent<Rigidbody2D>();
    prey.SetGravityScale(0);
    if (c.collider) {
      auto& circle = o.AddComponent<engine::CircleCollider2D>();
      circle.SetRadius(0.5f);
      // At gap 0.8 the circle's edge is 0.3 from the tip's centre, within the tentacle's own width
      // there. Contact would push the two apart and change the gap under test.
      engine::Physics2D::IgnoreCollision(circle,
                                         *t.Tip()->GetComponent<engine::PolygonCollider2D>());
    }
    w.Steps(1);
    t.SetTargetRigidbody(&prey);
    EXPECT_EQ(t.TargetTransform(), &o.transform());
    t.Catch();
    EXPECT_TRUE(t.IsHoldingTarget());
    EXPECT_EQ(Rig::TipHinge(t).connectedBody(), &prey);
    // Held where it was caught: it keeps its place on the tip when it tries to fly off.
    const float gap = Vector2::Distance(prey.position(), t.Tip()->position());
    EXPECT_NEAR(gap, c.gap, 0.05f);
    // Left free, 30 steps of 0.02 s at this speed would carry the prey about 1.8 units, far beyond
    // the 0.05 tolerance.
    prey.SetVelocity({3, 0});
    w.Steps(30);
    EXPECT_NEAR(Vector2::Distance(prey.position(), t.Tip()->position()), gap, 0.05f);
    t.Release();
    EXPECT_FALSE(t.IsHoldingTarget());
    EXPECT_EQ(Rig::TipHinge(t).connectedBody(), nullptr);
    prey.SetVelocity({3, 0});
    w.Steps(30);
    // The same push as before the release, so only the missing hinge explains the difference; 1 is
    // well inside the 1.8 units it can travel.
    EXPECT_GT(Vector2::Distance(prey.position(), t.Tip()->position()), gap + 1);
  }
}

// Covers two failures with different warnings: no target at all, and a target that has a transform
// but no body. Neither may leave the tentacle holding something.
TEST(TentaclePhysics, CatchWithoutATargetBodyOnlyWarns) {
  Rig w;
  Tentacle& t = w.Straight();
  {
    // Each attempt has its own capture, so one warning cannot satisfy the check for the other.
    engine::LogCapture log;
    t.Catch();
    EXPECT_TRUE(log.Contains("TENTACLE: 'Tentacle' has no target to catch"));
  }
  engine::GameObject& rock = w.Make("Rock", {0, 3});
  t.SetTargetTransform(&rock.transform());
  EXPECT_TRUE(t.IsTargetSet());
  {
    engine::LogCapture log;
    t.Catch();
    EXPECT_TRUE(log.Contains("cannot catch 'Rock': the target is not a 2D rigid body"));
  }
  EXPECT_FALSE(t.IsHoldingTarget());
  t.SetTargetRigidbody(nullptr);
  EXPECT_EQ(t.TargetTransform(), nullptr) << "clearing the body clears the target";
  EXPECT_FALSE(t.IsTargetSet());
}

// Walks one tentacle through its attachment states in order: loose, hinged to a body, hinged to
// another, pinned in place, hinged again, detached. The steps depend on what the earlier ones left
// behind, such as the offset and the parent.
TEST(TentaclePhysics, AttachPinsToABodyOrInPlaceAndDetachLetsGo) {
  Rig w;
  w.world.SetGravity({0, -10});
  content::TentacleSetup setup = StillSetup();
  setup.pinned = false;
  setup.drag = 1;
  setup.gravity = 1;
  Tentacle& t = w.Straight(setup);
  EXPECT_FALSE(t.IsAttached());
  Rigidbody2D& squid = w.Ball("Squid", {2, -1}, 0.5f, false);
  // Kinematic, so the weight of the hanging tentacle cannot drag the squid away from where the
  // pivot is expected.
  squid.SetBodyType(engine::RigidbodyType2D::Kinematic);

  t.Attach(&squid);
  EXPECT_EQ(t.Pivot()->bodyType(), engine::RigidbodyType2D::Dynamic);
  EXPECT_TRUE(w.PivotHinge(t).enabled());
  EXPECT_EQ(t.ParentRigidbody(), &squid);
  EXPECT_EQ(t.ParentBodyOffset(), (Vector2{0, 0}));
  EXPECT_TRUE(t.IsAttached());
  // Gives the hinge time to bring the pivot from the origin to the squid at (2, -1).
  w.Steps(60);
  EXPECT_LT(Vector2::Distance(t.Pivot()->position(), squid.position()), 0.02f)
      << "the pivot hangs on the squid's centre";

  // Already hinged: a new body keeps the offset the scene chose.
  t.SetParentBodyOffset({0.5f, 0});
  Rigidbody2D& other = w.Ball("Other", {-2, -1}, 0.5f, false);
  other.SetBodyType(engine::RigidbodyType2D::Static);
  t.Attach(&other);
  EXPECT_EQ(t.ParentRigidbody(), &other);
  EXPECT_EQ(t.ParentBodyOffset(), (Vector2{0.5f, 0}));
  w.Steps(60);
  // The body at (-2, -1) plus the kept offset (0.5, 0).
  EXPECT_LT(Vector2::Distance(t.Pivot()->position(), {-1.5f, -1}), 0.02f);

  {
    engine::LogCapture log;
    // Passing a null body is refused with a warning and changes nothing; it is not the same as
    // calling Attach without arguments, which pins the pivot where it is.
    t.Attach(nullptr);
    EXPECT_TRUE(log.Contains("cannot attach to no body"));
    EXPECT_EQ(t.ParentRigidbody(), &other) << "unchanged";
  }

  t.Attach();
  EXPECT_EQ(t.Pivot()->bodyType(), engine::RigidbodyType2D::Static);
  EXPECT_FALSE(w.PivotHinge(t).enabled());
  EXPECT_EQ(t.ParentRigidbody(), nullptr);
  EXPECT_TRUE(t.IsAttached()) << "pinned in place";
  const Vector2 pinned = t.Pivot()->position();
  w.Steps(30);
  // Compared exactly: a static body does not move, even with gravity on and the chain hanging from
  // it.
  EXPECT_EQ(t.Pivot()->position(), pinned);

  // Gives Detach a parent, an enabled hinge and an offset to clear. No step runs in between, so
  // the pivot is still at the pinned position when it is let go.
  t.Attach(&squid);
  t.SetParentBodyOffset({0.3f, 0.3f});
  t.Detach();
  EXPECT_EQ(t.Pivot()->bodyType(), engine::RigidbodyType2D::Dynamic);
  EXPECT_FALSE(w.PivotHinge(t).enabled());
  EXPECT_EQ(t.ParentBodyOffset(), (Vector2{0, 0}));
  EXPECT_EQ(t.ParentRigidbody(), nullptr);
  EXPECT_FALSE(t.IsAttached());
  w.Steps(30);
  // In 0.6 s a free fall under gravity 10 covers 1.8 units, and roughly 1.5 with drag 1, so more
  // than 1 shows that nothing holds the pivot.
  EXPECT_LT(t.Pivot()->position().y, pinned.y - 1) << "it falls free";
}

TEST(TentaclePhysics, StillingZeroesEveryBodyOfEveryTentacle) {
  Rig w;
  w.world.SetGravity({0, -10});
  content::TentacleSetup setup = StillSetup();
  setup.pinned = false;
  setup.animation = Tentacle::Animations::wave;
  setup.amplitude = 20;
  Tentacle& a = w.Build(setup, {-3, 0});
  Tentacle& b = w.Build(setup, {3, 0}, 40);
  w.Steps(20);
  for (const Tentacle* t : {&a, &b}) {
    // Makes sure the bodies really are moving first; otherwise the zero check below would pass
    // without StillTentacles doing anything.
    for (Rigidbody2D* body : w.Bodies(*t)) ASSERT_GT(body->velocity().Magnitude(), 0.1f);
  }
  engine::GameObject& plain = w.Make("Not a tentacle");
  // The null entry and the plain object stand between the two tentacles, so stopping at either one
  // would leave the second tentacle moving.
  std::vector<engine::GameObject*> limbs = {&a.gameObject(), nullptr, &plain, &b.gameObject()};
  StillTentacles(limbs);
  for (const Tentacle* t : {&a, &b}) {
    // Checked before another step, since gravity and the wave would set the bodies moving again.
    for (Rigidbody2D* body : w.Bodies(*t)) EXPECT_EQ(body->velocity(), (Vector2{0, 0}));
  }
}

// Builds the tentacle hierarchy by hand, leaving one part out.
enum class Missing {
  // The complete hierarchy, used as the control that must raise no warning about a renderer.
  nothing,
  child,
  segmentBody,
  segmentSpring,
  pivotHinge,
  tipCollider,
  meshRenderer
};

// Children are made in the order pivot, segment 1, segment 2, tip, and the Tentacle goes on last,
// when its parts exist. The set-up is checked by the time this returns, so a caller who wants the
// warnings must start capturing the log beforehand.
engine::GameObject& HandBuilt(engine::EngineContext& e, Missing missing) {
  e.BeginBuild();
  engine::GameObject& root = e.CreateObject("Broken Tentacle");
  std::vector<Rigidbody2D*> bodies;
  // Leaving out a child drops the last one, the tip.
  const int children = missing == Missing::child ? 3 : 4;
  for (int i = 0; i < children; ++i) {
    engine::GameObject& o = e.CreateObject("part", &root.transform());
    o.transform().SetLocalPosition({0, static_cast<float>(i), 0});
    // Skips the spring as well, and adds nothing to bodies, so from here on a body's place in that
    // list no longer equals its child number.
    if (missing == Missing::segmentBody && i == 2) continue;
    bodies.push_back(&o.AddComponent<Rigidbody2D>());
    if (i > 0 && !(missing == Missing::segmentSpring && i == 1)) {
      // The entry before the one just added, rather than bodies[i - 1]. When segment 2 has no body
      // the tip is entry 2, so i - 1 would join it to itself; size - 2 gives entry 1, segment 1.
      o.AddComponent<engine::SpringJoint2D>().SetConnectedBody(bodies[bodies.size() - 2]);
    }
    if ((i == 0 && missing != Missing::pivotHinge) || i == 3) {
      o.AddComponent<engine::HingeJoint2D>();
    }
    // Leaves out the mesh filter together with the renderer.
    if (i == 0 && missing != Missing::meshRenderer) {
      o.AddComponent<engine::MeshFilter>();
      o.AddComponent<engine::MeshRenderer>();
    }
    if (i == 3 && missing != Missing::tipCollider) o.AddComponent<engine::PolygonCollider2D>();
  }
  root.AddComponent<Tentacle>();
  e.EndBuild();
  return root;
}

// A missing child, body, joint or collider disables the tentacle with a warning that names the
// part. A missing renderer is repaired instead, and the tentacle works.
TEST(TentaclePhysics, AnInvalidSetUpIsReportedAndDoesNothing) {
  struct Case {
    Missing missing;
    const char* warning;
  };
  const Case cases[] = {
      {Missing::child, "needs exactly four children (pivot, segment 1, segment 2, tip), has 3"},
      {Missing::segmentBody, "has no Rigidbody2D on its segment 2"},
      {Missing::segmentSpring, "has no SpringJoint2D on its segment 1"},
      {Missing::pivotHinge, "has no HingeJoint2D on its pivot"},
      {Missing::tipCollider, "has no PolygonCollider2D on its tip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    Rig w;
    engine::LogCapture log;
    Tentacle& t = *HandBuilt(w.f.engine, c.missing).GetComponent<Tentacle>();
    EXPECT_TRUE(log.Contains(std::string("TENTACLE: 'Broken Tentacle' ") + c.warning));
    EXPECT_TRUE(log.Contains("it is not a tentacle and does nothing"));
    EXPECT_FALSE(t.isValid());
    // Everything still answers, and nothing breaks.
    t.SetMass(10);
    t.SetLength(3);
    t.Catch();
    t.Attach();
    t.Detach();
    std::vector<engine::GameObject*> limbs = {&t.gameObject()};
    StillTentacles(limbs);
    w.Steps(5);
    // Still 0 after SetMass(10): an invalid tentacle ignores the setters.
    EXPECT_EQ(t.Mass(), 0);
    EXPECT_FALSE(t.IsAttached());
  }
  for (Missing missing : {Missing::nothing, Missing::meshRenderer}) {
    Rig w;
    engine::LogCapture log;
    Tentacle& t = *HandBuilt(w.f.engine, missing).GetComponent<Tentacle>();
    EXPECT_TRUE(t.isValid());
    // One comparison covers both cases: the warning must appear when the renderer is missing and
    // must not when it is there.
    EXPECT_EQ(log.Contains("has no MeshRenderer on its pivot; one was added"),
              missing == Missing::meshRenderer)
        << log.Text();
    w.Steps(2);
    // Two sides of 12 vertices plus a tip cap of 4, from the component's own defaults.
    EXPECT_EQ(Rig::MeshOf(t).vertices.size(), 28u) << "drawn all the same";
  }
}

TEST(TentaclePhysics, OutOfRangeCountsAreReportedOnceAndBroughtIntoRange) {
  Rig w;
  content::TentacleSetup setup = StillSetup();
  setup.smoothness = 1;
  setup.tipCapSmoothness = -3;
  setup.reduction = -1;
  engine::LogCapture log;
  Tentacle& t = w.Build(setup);
  // Several steps, so a warning repeated on each rebuild would push the count above 1.
  w.Steps(10);
  EXPECT_EQ(log.Count("smoothness must be at least 2"), 1) << log.Text();
  EXPECT_TRUE(log.Contains("(given 1, 0, -3, -1); using 2, 0, 0, 0"));
  EXPECT_EQ(w.MeshOf(t).vertices.size(), 4u) << "two centre-line points, no caps";
  // Reduction is brought up to 0, so the collider takes the whole four-vertex outline.
  EXPECT_EQ(w.ColliderPath(t).size(), 4u);
}

// Throws ordinary and degenerate poses at the outline and checks the polygons the tip's collider
// makes of them, across count settings that thin it differently.
TEST(TentaclePhysics, RandomPosesNeverHandBox2DAnInvalidPolygon) {
  struct Case {
    int s, pc, tc, reduction;
  };
  // The defaults, the whole outline, caps too big for one polygon, and a side of one vertex.
  const Case cases[] = {{12, 0, 4, 2}, {12, 0, 4, 0}, {12, 6, 9, 0}, {8, 3, 3, 3}, {6, 1, 2, 20}};
  // A fixed seed, so a failure can be repeated. The generator is shared by all cases: removing or
  // reordering one changes the poses of those after it.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE("s " + std::to_string(c.s) + ", pc " + std::to_string(c.pc) + ", tc " +
                 std::to_string(c.tc) + ", reduction " + std::to_string(c.reduction));
    Rig w;
    content::TentacleSetup setup = StillSetup();
    setup.smoothness = c.s;
    setup.pivotCapSmoothness = c.pc;
    setup.tipCapSmoothness = c.tc;
    setup.reduction = c.reduction;
    Tentacle& t = w.Build(setup);
    w.Hold(t);
    const auto& tip = *t.Tip()->GetComponent<engine::PolygonCollider2D>();
    // The five kinds of pose take turns, 160 of each, so a failing pose number tells its kind:
    // pose 7 gives 7 % 5 = 2, a straight line.
    for (int pose = 0; pose < 800; ++pose) {
      std::array<Vector2, 4> at;
      const Vector2 base{unit(random) * 3, unit(random) * 3};
      const Vector2 along = Vector2{unit(random), unit(random)} * 2;
      for (std::size_t i = 0; i < 4; ++i) {
        const float k = static_cast<float>(i);
        switch (pose % 5) {
          case 0:  // anywhere
            at[i] = {unit(random) * 4, unit(random) * 4};
            break;
          case 1:  // bunched up on one spot
            at[i] = base + Vector2{unit(random), unit(random)} * 1e-4f;
            break;
          case 2:  // in a straight line, some links of no length
            // The factor is 0, 0.5 or 1, drawn per body, so bodies can coincide or change order
            // along the line: segment 1 with factor 1 and segment 2 with 0.5 both land on base +
            // along.
            at[i] = base + along * (k * static_cast<float>(random() % 3) * 0.5f);
            break;
          case 3:  // folded back on itself
            // Pivot and segment 2 share one end, segment 1 and the tip the other, with a tiny
            // sideways scatter so the folds nearly overlap.
            at[i] = base + along * (i % 2 == 0 ? 0.0f : 1.0f) + Vector2{unit(random), 0} * 1e-3f;
            break;
          default:  // far out, where floats are coarse
            // Around 3000 neighbouring floats are about 0.00024 apart, so close vertices can round
            // onto each other.
            at[i] = Vector2{3000, -2500} + base + along * k;
            break;
        }
      }
      w.Place(t, at);
      w.Steps(2);
      ASSERT_EQ(physicstest::InvalidPolygon(tip), "") << "pose " << pose;
    }
  }
}

}  // namespace
