/*
 * Drives scene loading and transform hierarchies through a FakeEngine and checks the state that
 * results. The scene tests register builder callbacks, request a load and then step frames,
 * because LoadScene and LoadSceneAsync swap scenes at the end of a frame, while LoadImmediately
 * puts the starting scene in place without stepping. The transform tests step no frames: what a
 * setter changes on a parent shows in the child's next read. Each test builds its own engine, so
 * objects and registered scenes do not carry over.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/core/Log.h"

using namespace engine;
using enginetest::FakeEngine;

namespace {

struct Tag : Behaviour {
  // Static, so the count outlives the destroyed component; it is shared by all instances and
  // carries over until a test zeroes it.
  static inline int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

TEST(SceneManager, LoadReplacesTheSceneAtEndOfFrameAndKeepsPersistentObjects) {
  FakeEngine f;
  auto& sm = f.engine.scenes();
  sm.Register("One", [](Scene& s) { s.CreateObject("first").AddComponent<Tag>(); });
  sm.Register("Two", [](Scene& s) { s.CreateObject("second"); });
  sm.LoadImmediately("One");
  // Created after "One" is active, so the object would go down with that scene if the next line
  // did not mark it persistent.
  auto& keeper = f.engine.CreateObject("GameManager");
  DontDestroyOnLoad(keeper);
  // Zeroed just before the load, so the final count of 1 can only come from the Tag on "first";
  // the keeper carries none.
  Tag::destroyed = 0;
  sm.LoadScene("Two");
  EXPECT_NE(GameObject::Find("first"), nullptr) << "not before the end of the frame";
  f.Frames(1);
  EXPECT_EQ(sm.GetActiveScene().name(), "Two");
  EXPECT_EQ(GameObject::Find("first"), nullptr);
  EXPECT_NE(GameObject::Find("second"), nullptr);
  EXPECT_EQ(GameObject::Find("GameManager"), &keeper);
  EXPECT_EQ(Tag::destroyed, 1);
}

TEST(SceneManager, AsyncLoadReportsProgressAndWaitsForActivation) {
  FakeEngine f;
  auto held = std::make_unique<enginetest::HeldJobs>();
  // Taken before the move below, which hands ownership to the engine; through this reference the
  // test still decides when each held job runs.
  enginetest::HeldJobs& jobs = *held;
  f.engine.SetExecutor(std::move(held));
  auto& sm = f.engine.scenes();
  int ran = 0;
  sm.Register("Loading", [](Scene&) {});
  sm.Register(
      "Game", [](Scene& s) { s.CreateObject("GamePrefab"); },
      [&ran](EngineContext&) {
        // Two jobs, so that one finished job is a visible half step. They capture the local
        // counter by reference, which works because both run before the test returns.
        return std::vector<std::function<void()>>{[&ran] { ++ran; }, [&ran] { ++ran; }};
      });
  sm.LoadImmediately("Loading");
  auto op = sm.LoadSceneAsync("Game");
  // Must be cleared before the jobs finish, or the scene would activate by itself and the waiting
  // state could not be observed.
  op->allowSceneActivation = false;
  ASSERT_EQ(jobs.size(), 2u) << "every preload job goes to the engine's executor";
  f.Frames(1);
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  // The second job runs first on purpose. Preload work fills progress up to 0.9, so one job of two
  // gives 0.9 * 1/2 = 0.45.
  jobs.Run(1);
  f.Frames(1);
  EXPECT_FLOAT_EQ(op->progress(), 0.45f) << "half the jobs done, in whatever order";
  jobs.Run(0);
  // A second frame shows that progress stays at 0.9 and the old scene stays active for as long as
  // activation is held back.
  f.Frames(2);
  EXPECT_EQ(ran, 2);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone()) << "waits for activation";
  EXPECT_EQ(sm.GetActiveScene().name(), "Loading");
  op->allowSceneActivation = true;
  f.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(sm.GetActiveScene().name(), "Game");
  EXPECT_NE(GameObject::Find("GamePrefab"), nullptr);
}

// With no preload callback there is nothing to wait for, yet the operation is still not done on
// return; one frame completes it.
TEST(SceneManager, ALoadWithoutPreloadWorkActivatesAtTheEndOfItsFrame) {
  FakeEngine f;
  auto& sm = f.engine.scenes();
  sm.Register("Game", [](Scene& s) { s.CreateObject("GamePrefab"); });
  auto op = sm.LoadSceneAsync("Game");
  EXPECT_FALSE(op->isDone());
  f.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(GameObject::Find("GamePrefab"), nullptr);
}

TEST(SceneManager, UnknownSceneIsLoggedNotFatal) {
  FakeEngine f;
  LogCapture log;
  f.engine.scenes().LoadScene("Nope");
  // Even for an unknown name the caller gets an operation that reports done, so code waiting on it
  // does not hang. Both requests log, hence the count of 2.
  auto op = f.engine.scenes().LoadSceneAsync("Nope");
  f.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(log.Count("no scene named 'Nope'"), 2);
}

TEST(Transform, WorldAndLocalStayConsistentThroughParents) {
  FakeEngine f;
  auto& p = f.engine.CreateObject("p");
  auto& c = f.engine.CreateObject("c");
  p.transform().SetPosition({10, 0, 0});
  p.transform().SetRotation(90);
  p.transform().SetLocalScale({2, 2, 1});
  c.transform().SetPosition({10, 4, 0});
  // The default keeps the world pose and recomputes the local one. The child is (0, 4) from the
  // parent; turned back by 90 degrees that is (4, 0), and divided by the scale of 2 it becomes (2,
  // 0).
  c.transform().SetParent(&p.transform());
  EXPECT_NEAR(c.transform().position().y, 4, 1e-5) << "world position stays";
  EXPECT_NEAR(c.transform().localPosition().x, 2, 1e-5);
  EXPECT_NEAR(c.transform().localPosition().y, 0, 1e-5);
  const auto v = c.transform().version();
  // Moves along the world's y axis although the parent is turned by 90 degrees, so the child goes
  // from y 4 to 5.
  p.transform().Translate({0, 1, 0});
  EXPECT_NE(c.transform().version(), v) << "moving a parent changes the child's version";
  EXPECT_NEAR(c.transform().position().y, 5, 1e-5);
  EXPECT_NEAR(c.transform().rotation(), 0, 1e-5) << "world rotation stays too";
  EXPECT_NEAR(c.transform().localRotation(), -90, 1e-5);
  // Unlike position and rotation, world scale is not preserved: the child's local scale stays 1
  // and it takes on the parent's 2.
  EXPECT_NEAR(c.transform().lossyScale().x, 2, 1e-5);
  auto& other = f.engine.CreateObject("other");
  const auto before = c.transform().version();
  c.transform().SetParent(&other.transform(), false);
  EXPECT_NE(c.transform().version(), before) << "re-parenting always reads as a change";
  c.transform().SetParent(&p.transform());
  p.transform().SetParent(&c.transform());  // a cycle is refused
  EXPECT_EQ(p.transform().parent(), nullptr);
}

// Bodies write their pose back with the one call: it must land exactly where the two would.
TEST(Transform, SetPositionAndRotationLandsExactlyWhereTheTwoSettersDo) {
  struct Parent {
    const char* name;
    bool present;
    engine::Vector3 position, scale;
    float rotation;
  };
  const Parent parents[] = {{"no parent", false, {}, {1, 1, 1}, 0},
                            {"turned and scaled", true, {3, 1600, 2}, {2, 0.5f, 4}, 33},
                            {"mirrored", true, {-8, 5, 0}, {-1, 1, 1}, -170}};
  for (const Parent& pc : parents) {
    SCOPED_TRACE(pc.name);
    FakeEngine f;
    auto& p = f.engine.CreateObject("p");
    p.transform().SetPosition(pc.position);
    p.transform().SetRotation(pc.rotation);
    p.transform().SetLocalScale(pc.scale);
    auto& one = f.engine.CreateObject("one", pc.present ? &p.transform() : nullptr);
    auto& two = f.engine.CreateObject("two", pc.present ? &p.transform() : nullptr);
    // Both start from the same local pose; z 7 gives them a depth that the parent's z scale
    // affects, for example 2 + 4 * 7 = 30 in the second row.
    for (auto* o : {&one, &two}) o->transform().SetLocalPosition({1, 2, 7});
    // The target keeps the object's current world z, so only x, y and the rotation change.
    const engine::Vector3 to{4.25f, 1603.5f, one.transform().position().z};
    const auto before = one.transform().version();
    one.transform().SetPositionAndRotation(to, 61.5f);
    two.transform().SetPosition(to);
    two.transform().SetRotation(61.5f);
    EXPECT_NE(one.transform().version(), before);
    // Compared exactly, since both paths must give identical floats. The world checks further down
    // allow 1e-3 because floats near 1600 are about 0.0001 apart and the round trip through the
    // parent rounds.
    EXPECT_EQ(one.transform().localPosition(), two.transform().localPosition());
    EXPECT_EQ(one.transform().localRotation(), two.transform().localRotation());
    EXPECT_EQ(one.transform().TransformPoint({1, 1, 0}), two.transform().TransformPoint({1, 1, 0}));
    EXPECT_NEAR(one.transform().position().x, to.x, 1e-3f);
    EXPECT_NEAR(one.transform().rotation(), 61.5f, 1e-3f);
  }
}

TEST(Transform, WorldToLocalMapAgreesWithInverseTransformPointThroughParents) {
  FakeEngine f;
  auto& a = f.engine.CreateObject("a");
  auto& b = f.engine.CreateObject("b");
  auto& c = f.engine.CreateObject("c");
  b.transform().SetParent(&a.transform());
  c.transform().SetParent(&b.transform());
  a.transform().SetPosition({3, 1600, 2});
  a.transform().SetRotation(30);
  a.transform().SetLocalScale({2, 0.5f, 4});
  b.transform().SetLocalPosition({1, -2, 1});
  b.transform().SetLocalRotation(-75);
  c.transform().SetLocalPosition({0.5f, 0.25f, 0});
  c.transform().SetLocalRotation(140);
  c.transform().SetLocalScale({-1, 3, 1});
  // Taken once after the whole chain is posed, then applied to several points. The turned,
  // unevenly scaled and mirrored ancestors would expose a map that combined the steps in the wrong
  // order.
  const engine::Transform::PointMap map = c.transform().WorldToLocal();
  for (const engine::Vector3 p : {engine::Vector3{3, 1600, 2}, engine::Vector3{4.2f, 1601.5f, -1},
                                  engine::Vector3{-7, 1590, 0}}) {
    const engine::Vector3 want = c.transform().InverseTransformPoint(p), got = map.Apply(p);
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    // Tighter than x and y because rotation leaves z alone and its values stay small: world z 2
    // becomes (2 - 2) / 4 - 1 = -1.
    EXPECT_NEAR(got.z, want.z, 1e-5f);
  }
}

}  // namespace
