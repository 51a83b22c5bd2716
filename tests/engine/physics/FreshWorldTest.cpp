// A scene's physics must not depend on what scenes came before it: a game recorded after other
// scenes is verified in a fresh process, and both must play the same.
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using physicstest::PhysicsFixture;

// A pile-up: balls thrown into each other from both sides, several contacts in every step; the
// listener's log says who heard what in which order.
std::vector<engine::Vector2> PileUp(PhysicsFixture& p, physicstest::Listener*& heard) {
  std::vector<engine::GameObject*> balls;
  for (int i = 0; i < 12; ++i) {
    engine::GameObject& o = p.Make("Ball" + std::to_string(i), {(i % 6) * 0.9f, (i / 6) * 0.7f});
    auto& rb = o.AddComponent<engine::Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetVelocity({i % 2 ? -3.0f : 3.0f, i % 3 ? 1.0f : -1.0f});
    o.AddComponent<engine::CircleCollider2D>().SetRadius(0.4f);
    balls.push_back(&o);
  }
  heard = &balls.front()->AddComponent<physicstest::Listener>();
  p.Steps(90);
  std::vector<engine::Vector2> at;
  for (engine::GameObject* b : balls) {
    const engine::Vector3 v = b->transform().position();
    at.push_back({v.x, v.y});
  }
  return at;
}

TEST(FreshWorld, AWorldEmptiedByOtherScenesPlaysLikeANewOne) {
  PhysicsFixture fresh;
  physicstest::Listener* freshHeard = nullptr;
  const std::vector<engine::Vector2> expected = PileUp(fresh, freshHeard);

  PhysicsFixture used;
  {
    // An earlier scene: many bodies made and destroyed in another order than they were made.
    std::vector<engine::GameObject*> earlier;
    for (int i = 0; i < 40; ++i) {
      engine::GameObject& o = used.Make("Earlier", {static_cast<float>(i), 0});
      o.AddComponent<engine::Rigidbody2D>().SetGravityScale(0);
      o.AddComponent<engine::CircleCollider2D>().SetRadius(0.6f);
      earlier.push_back(&o);
    }
    used.Steps(5);
    for (int i = 39; i >= 0; i -= 2) used.f.engine.Destroy(*earlier[static_cast<std::size_t>(i)]);
    used.Steps(1);
    for (int i = 0; i < 40; i += 2) used.f.engine.Destroy(*earlier[static_cast<std::size_t>(i)]);
    used.Steps(2);  // a frame with nothing in the world
  }
  physicstest::Listener* usedHeard = nullptr;
  const std::vector<engine::Vector2> got = PileUp(used, usedHeard);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].x, expected[i].x) << "ball " << i;
    EXPECT_EQ(got[i].y, expected[i].y) << "ball " << i;
  }
  EXPECT_EQ(usedHeard->log, freshHeard->log);
}

}  // namespace
