/*
 * Steps the physics world and checks that the squid's limbs stay joined, follow the squid and
 * collide only with what they should. The Climbing fixture builds a weightless squid with its
 * limbs and a following camera; the tests set velocities, animations or weights on it, advance a
 * number of steps and then read the bodies back. ExpectWhole is the shared check that no limb has
 * been torn apart. The last two tests load complete sample scenes instead and watch the squid, the
 * car and the catching limb by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "../engine/physics/PhysicsTestSupport.h"
#include "common/HexToRGBA.h"
#include "content/Samples.h"
#include "content/SquidTentacles.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "player/CameraFollow.h"
#include "tentacle/Tentacle.h"
#include "tentacle/TentacleLimbs.h"

using engine::Rigidbody2D;
using engine::Vector2;

namespace {

// The squid's chain should hang together: every link within reach of its rest length.
void ExpectWhole(const Tentacle& t) {
  // Listed from root to end, so that joint i is the one between chain[i] and chain[i + 1]: four
  // bodies, three joints.
  const Rigidbody2D* chain[] = {t.Pivot(), t.Segments()[0], t.Segments()[1], t.Tip()};
  for (int i = 0; i < 3; ++i) {
    const Vector2 a = chain[i]->position(), b = chain[i + 1]->position();
    // A simulation that blows up gives NaN or infinity. ASSERT leaves only this helper, and the
    // calling test goes on with its next limb.
    ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(a.y));
    // Springs stretch under load, so half as much again is allowed: a link with a rest length of
    // 0.6 must stay below 0.9.
    EXPECT_LT(Vector2::Distance(a, b), 1.5f * t.Joints()[static_cast<std::size_t>(i)]->distance())
        << t.gameObject().name << " link " << i;
  }
}

// A physics world with one squid at (1.5, 1.5), ready to be driven by setting its body's velocity.
struct Climbing : physicstest::PhysicsFixture {
  engine::GameObject* squid = nullptr;
  Rigidbody2D* body = nullptr;
  content::SquidLimbs limbs;
  Climbing() {
    squid = &Make("PlayerBall", {1.5f, 1.5f});
    body = &squid->AddComponent<Rigidbody2D>();
    // Without gravity or rotation, the squid moves only by the velocity a test gives it and by
    // what its surroundings do to it.
    body->SetGravityScale(0);
    body->SetFreezeRotation(true);
    squid->AddComponent<engine::CircleCollider2D>().SetRadius(0.9f);
    // The body has to be on the squid before this call, since a squid without one is given no
    // limbs.
    limbs = content::AddSquidTentacles(*squid, HexToRGBA("#00FF94"));
    engine::GameObject& camera = Make("Main Camera");
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<CameraFollow>().player1 = squid;
  }
};

TEST(SquidTentacles, EightLimbsOnALegsAnchorThatRidesTheSquid) {
  Climbing w;
  ASSERT_EQ(w.limbs.tentacles.size(), 8u);
  auto* anchor = w.limbs.anchor->GetComponent<Rigidbody2D>();
  // Kinematic, so the pull of eight limbs cannot drag the anchor away from the squid.
  EXPECT_EQ(anchor->bodyType(), engine::RigidbodyType2D::Kinematic);
  auto* squidCollider = w.squid->GetComponent<engine::CircleCollider2D>();
  std::vector<engine::Collider2D*> tips;
  for (engine::GameObject* o : w.limbs.tentacles) {
    EXPECT_NE(o->name.find("entacle"), std::string::npos) << "the squid's handlers skip these";
    const Tentacle& t = *o->GetComponent<Tentacle>();
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(t.ParentRigidbody(), anchor);
    EXPECT_TRUE(t.IsAttached());
    EXPECT_NEAR(t.Mass(), content::kSquidTentacleMass, 1e-3f);
    EXPECT_EQ(t.Color(), HexToRGBA("#00FF94"));
    EXPECT_EQ(t.Animation(), Tentacle::Animations::wave);
    tips.push_back(t.Tip()->GetComponent<engine::PolygonCollider2D>());
    EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(*tips.back(), *squidCollider));
  }
  // Ignoring the squid is not enough: limbs must also ignore each other, checked here on the first
  // and last tip.
  EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(*tips[0], *tips[7]));

  // A second of climbing at full speed, then a stop: the limbs trail below the squid, whole.
  for (int i = 0; i < 50; ++i) {
    // Set again before every step, so the speed holds whatever the limbs did to the body in the
    // step before.
    w.body->SetVelocity({0, 15});
    w.Steps(1);
    // Compared exactly and after every step, because an anchor lagging even one step behind would
    // show as limbs sliding off the squid.
    EXPECT_EQ(anchor->position(), w.body->position());
  }
  // Fifty steps of 0.02 seconds make one second, so at speed 15 the squid rises from 1.5 to about
  // 16.5.
  EXPECT_NEAR(w.body->position().y, 1.5f + 15, 0.4f);
  for (engine::GameObject* o : w.limbs.tentacles) {
    const Tentacle& t = *o->GetComponent<Tentacle>();
    ExpectWhole(t);
    EXPECT_LT(t.Tip()->position().y, t.Pivot()->position().y - 1) << o->name << " trails";
  }
  w.body->SetVelocity({0, 0});
  StillTentacles(w.limbs.tentacles);
  AnimateTentacles(w.limbs.tentacles, Tentacle::Animations::swing);
  // Two seconds of swinging right after the sudden stop, when the limbs still carry their speed
  // and the springs are strained most.
  w.Steps(100);
  for (engine::GameObject* o : w.limbs.tentacles) ExpectWhole(*o->GetComponent<Tentacle>());

  // A hit: light and red for a moment, then the skin's colour and the usual weight again.
  ColorTentacles(w.limbs.tentacles, {1, 0, 0, 1});
  // Changing the mass in mid-motion upsets the springs. The short spell of five steps and the
  // return to the usual mass must both leave the chains whole.
  WeighTentacles(w.limbs.tentacles, 1);
  w.Steps(5);
  WeighTentacles(w.limbs.tentacles, content::kSquidTentacleMass);
  ColorTentacles(w.limbs.tentacles, HexToRGBA("#00FF94"));
  w.Steps(60);
  for (engine::GameObject* o : w.limbs.tentacles) {
    const Tentacle& t = *o->GetComponent<Tentacle>();
    ExpectWhole(t);
    // Reads the colour from the renderer and not from the tentacle, which shows that the change
    // reached what is drawn.
    EXPECT_EQ(t.Pivot()->GetComponent<engine::MeshRenderer>()->EffectiveColor(),
              HexToRGBA("#00FF94"));
  }
}

TEST(SquidTentacles, LimbsPassThroughTheSquidAndEachOtherButHitAVehicleAtTheirDrawnEdge) {
  Climbing w;
  // One listener on the squid and one on each tip. They must be added before the swing, so that no
  // contact goes unrecorded.
  std::vector<physicstest::Listener*> logs{&w.squid->AddComponent<physicstest::Listener>()};
  for (engine::GameObject* o : w.limbs.tentacles) {
    logs.push_back(
        &o->GetComponent<Tentacle>()->Tip()->gameObject().AddComponent<physicstest::Listener>());
  }
  // Swinging limbs sweep over the body and over one another.
  AnimateTentacles(w.limbs.tentacles, Tentacle::Animations::swing);
  w.Steps(150);
  for (const physicstest::Listener* l : logs) EXPECT_TRUE(l->log.empty()) << l->log.front();

  // A car put against one tip's drawn outline, the mesh as it is on screen: the tip hits it.
  StillTentacles(w.limbs.tentacles);
  // Animation off and 30 steps of rest let the limb settle, so the outline read below is still in
  // place when the car arrives.
  AnimateTentacles(w.limbs.tentacles, Tentacle::Animations::none);
  w.Steps(30);
  const Tentacle& t = *w.limbs.tentacles[0]->GetComponent<Tentacle>();
  const engine::Mesh& mesh = *t.Pivot()->GetComponent<engine::MeshFilter>()->sharedMesh;
  // Mesh vertices are in the pivot's local space and have to be taken to world space before they
  // can be compared with body positions.
  const Vector2 edge = t.Pivot()->transform().TransformPoint(mesh.vertices[11]);  // tip end, left
  const Vector2 out = (edge - t.Tip()->position()).Normalized();
  // The car is half a unit wide, so its near side reaches at least 0.25 from its centre. Placed
  // 0.2 beyond the edge, it overlaps the drawn outline by about 0.05, and a collider smaller than
  // the drawing would be missed.
  engine::GameObject& car = w.Make("Car", edge + out * 0.2f);
  auto& carBody = car.AddComponent<Rigidbody2D>();
  carBody.SetGravityScale(0);
  car.AddComponent<engine::BoxCollider2D>().SetSize({0.5f, 0.5f});
  auto& carLog = car.AddComponent<physicstest::Listener>();
  w.Steps(2);
  EXPECT_EQ(carLog.Count("hit:" + t.Tip()->gameObject().name), 1)
      << testing::PrintToString(carLog.log);
}

TEST(SquidTentacles, ASquidWithoutABodyGetsNone) {
  // Uses the plain fixture, because Climbing would already have given its squid a body.
  physicstest::PhysicsFixture w;
  engine::GameObject& ghost = w.Make("PlayerBall");
  engine::LogCapture log;
  const content::SquidLimbs limbs = content::AddSquidTentacles(ghost, engine::Color::White());
  EXPECT_TRUE(limbs.tentacles.empty());
  EXPECT_EQ(limbs.anchor, nullptr);
  EXPECT_TRUE(log.Contains("'PlayerBall' has no Rigidbody2D to carry tentacles"));
}

// The sample's squid climbs, waits while a car runs into it, and climbs on, in its column.
TEST(SquidSample, ClimbsWaitsThroughTheCarAndClimbsOnInItsColumn) {
  physicstest::PhysicsFixture w;
  w.f.engine.AddService(std::make_unique<engine::Input>());
  content::RegisterSamples(w.f.engine.scenes());
  // Must come before the scene is loaded, so that the same world is generated on every run and the
  // distances below hold.
  engine::Random::InitState(2);  // the world it climbs through
  w.f.engine.scenes().LoadImmediately(content::SampleScene("squid"));
  engine::GameObject* squid = w.f.engine.Find("PlayerBall");
  engine::GameObject* car = w.f.engine.Find("Car");
  ASSERT_TRUE(squid && car);
  const Vector2 start = squid->transform().position();
  // Both are extremes over the whole run: the largest sideways drift, and the smallest distance to
  // the car, which starts far above any expected value.
  float furthest = 0, closest = 100;
  for (int i = 0; i < 300; ++i) {  // six seconds
    w.Steps(1);
    const Vector2 at = squid->transform().position();
    furthest = std::max(furthest, std::fabs(at.x - start.x));
    closest = std::min(closest, Vector2::Distance(at, car->transform().position()));
  }
  EXPECT_LT(closest, 2.6f) << "the car came up against it";
  EXPECT_LT(furthest, 1) << "shoved within a contact, never carried";
  // The car may push the squid aside by less than one unit for a while, but at the end it has to
  // be back in its starting column.
  EXPECT_FLOAT_EQ(squid->transform().position().x, start.x);
  EXPECT_GT(squid->transform().position().y, start.y + 25);
}

TEST(TentacleSample, RunsCatchesAndClimbsWithoutAWord) {
  physicstest::PhysicsFixture w;
  content::RegisterSamples(w.f.engine.scenes());
  const std::string scene = content::SampleScene("tentacles");
  ASSERT_FALSE(scene.empty());
  // Capturing starts before the load, so anything logged while the scene is being built counts
  // too.
  engine::LogCapture log;
  w.f.engine.scenes().LoadImmediately(scene);
  engine::GameObject* squid = w.f.engine.Find("PlayerBall");
  engine::GameObject* catcher = w.f.engine.Find("Catching Tentacle");
  ASSERT_TRUE(squid && catcher);
  const float startY = squid->transform().position().y;
  bool caught = false;
  for (int i = 0; i < 150; ++i) {
    w.Steps(1);
    // Remembers a catch from any step, since the limb may have let go again by the last one.
    caught = caught || catcher->GetComponent<Tentacle>()->IsHoldingTarget();
  }
  EXPECT_TRUE(caught);
  EXPECT_GT(squid->transform().position().y, startY + 5);
  for (Tentacle* t : w.f.engine.FindObjectsOfType<Tentacle>()) ExpectWhole(*t);
  EXPECT_EQ(w.f.engine.FindObjectsOfType<Tentacle>().size(), 15u);
  // A limb curled hard round its catch may cross its own outline; that is said once, not
  // every step, and nothing else is said.
  std::string said = log.Text();
  const std::string crossing =
      "PHYSICS: polygon collider on 'Catching Tentacle Tip' crosses itself; using its convex "
      "hull (said once)\n";
  // Removes the line once and only from the very start. A second copy, or any text before it,
  // stays in the string and fails the check below.
  if (said.find(crossing) == 0) said.erase(0, crossing.size());
  EXPECT_EQ(said, "");
}

}  // namespace
