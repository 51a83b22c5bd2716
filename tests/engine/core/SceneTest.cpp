#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "EngineTestSupport.h"
#include "engine/core/Log.h"

using namespace engine;
using enginetest::FakeEngine;

namespace {

struct Tag : Behaviour {
  static inline int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

TEST(SceneManager, LoadReplacesTheSceneAtEndOfFrameAndKeepsPersistentObjects) {
  FakeEngine f;
  auto& sm = f.engine.scenes();
  sm.Register("One", [](Scene& s) { s.CreateObject("first").AddComponent<Tag>(); });
  sm.Register("Two", [](Scene& s) { s.CreateObject("second"); });
  sm.LoadImmediately("One");
  auto& keeper = f.engine.CreateObject("GameManager");
  DontDestroyOnLoad(keeper);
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
  auto& sm = f.engine.scenes();
  std::atomic<bool> release{false};
  sm.Register("Loading", [](Scene&) {});
  sm.Register(
      "Game", [](Scene& s) { s.CreateObject("GamePrefab"); },
      [&release] {
        std::vector<std::function<void()>> jobs;
        jobs.push_back([] {});
        jobs.push_back([&release] {
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        return jobs;
      });
  sm.LoadImmediately("Loading");
  auto op = sm.LoadSceneAsync("Game");
  op->allowSceneActivation = false;
  // Worker threads may start late on a busy machine: poll for up to ten seconds.
  for (int i = 0; i < 5000 && op->progress() < 0.45f; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    f.Frames(1);
  }
  EXPECT_NEAR(op->progress(), 0.45f, 1e-6);
  release = true;
  for (int i = 0; i < 5000 && op->progress() < 0.9f; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    f.Frames(1);
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(sm.GetActiveScene().name(), "Loading");
  op->allowSceneActivation = true;
  f.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(sm.GetActiveScene().name(), "Game");
  EXPECT_NE(GameObject::Find("GamePrefab"), nullptr);
}

TEST(SceneManager, UnknownSceneIsLoggedNotFatal) {
  FakeEngine f;
  LogCapture log;
  f.engine.scenes().LoadScene("Nope");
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
  c.transform().SetParent(&p.transform());
  EXPECT_NEAR(c.transform().position().y, 4, 1e-5) << "world position stays";
  EXPECT_NEAR(c.transform().localPosition().x, 2, 1e-5);
  EXPECT_NEAR(c.transform().localPosition().y, 0, 1e-5);
  const auto v = c.transform().version();
  p.transform().Translate({0, 1, 0});
  EXPECT_NE(c.transform().version(), v) << "moving a parent changes the child's version";
  EXPECT_NEAR(c.transform().position().y, 5, 1e-5);
  EXPECT_NEAR(c.transform().rotation(), 0, 1e-5) << "world rotation stays too";
  EXPECT_NEAR(c.transform().localRotation(), -90, 1e-5);
  EXPECT_NEAR(c.transform().lossyScale().x, 2, 1e-5);
  auto& other = f.engine.CreateObject("other");
  const auto before = c.transform().version();
  c.transform().SetParent(&other.transform(), false);
  EXPECT_NE(c.transform().version(), before) << "re-parenting always reads as a change";
  c.transform().SetParent(&p.transform());
  p.transform().SetParent(&c.transform());  // a cycle is refused
  EXPECT_EQ(p.transform().parent(), nullptr);
}

}  // namespace
