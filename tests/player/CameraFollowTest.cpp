/*
 * Checks how the following camera places itself and the four walls at the view's edges. The
 * fixture puts a squid, a second candidate, a light and a camera into an otherwise empty scene.
 * Tests then move a candidate, run frames and read positions back, so a frame has to pass before a
 * change shows.
 */
#include "player/CameraFollow.h"

#include <gtest/gtest.h>

#include "../engine/core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"

namespace {

struct CameraFollowTest : ::testing::Test {
  enginetest::FakeEngine f;
  engine::GameObject* squid = nullptr;
  engine::GameObject* other = nullptr;
  engine::GameObject* camera = nullptr;
  engine::GameObject* light = nullptr;
  CameraFollow* follow = nullptr;

  void SetUp() override {
    f.engine.scenes().Register("S", [](engine::Scene&) {});
    f.engine.scenes().LoadImmediately("S");
    squid = &f.engine.CreateObject("PlayerBall");
    squid->transform().SetPosition({1.5f, 1.5f, 0});
    other = &f.engine.CreateObject("Other");
    light = &f.engine.CreateObject("Light");
    camera = &f.engine.CreateObject("Main Camera");
    camera->transform().SetPosition({1.5f, 6.5f, -10});
    camera->AddComponent<engine::Camera>();
    follow = &camera->AddComponent<CameraFollow>();
    follow->player1 = squid;
    follow->light2D = light;
  }
  // Find's result is dereferenced unchecked, and the fixture makes no walls itself, so run a frame
  // first.
  engine::Transform& Wall(const char* name) { return f.engine.Find(name)->transform(); }
};

TEST_F(CameraFollowTest, EdgeWallsFrameTheViewExactly) {
  f.Frames(1);
  struct Case {
    const char* name;
    float x, y, w, h;
  };
  // A 10.8 x 19.2 view with 4-unit walls, camera starting at (1.5, 6.5).
  const Case cases[] = {{"RightCollider", 1.5f + 7.4f, 6.5f, 4, 28.8f},
                        {"LeftCollider", 1.5f - 7.4f, 6.5f, 4, 28.8f},
                        {"TopCollider", 1.5f, 6.5f + 11.6f, 10.8f, 4},
                        {"BottomCollider", 1.5f, 6.5f - 11.6f, 10.8f, 4}};
  // Half the 10.8 view is 5.4, plus half a 4-unit wall gives the 7.4 offset; vertically 9.6 + 2 =
  // 11.6. The inner faces thus touch the view's edges.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Transform& t = Wall(c.name);
    EXPECT_EQ(t.parent(), &camera->transform());
    ASSERT_NE(t.gameObject().GetComponent<engine::BoxCollider2D>(), nullptr);
    EXPECT_NEAR(t.position().x, c.x, 1e-4);
    EXPECT_NEAR(t.position().y, c.y, 1e-4);
    EXPECT_NEAR(t.localScale().x, c.w, 1e-4);
    EXPECT_NEAR(t.localScale().y, c.h, 1e-4);
  }
  // Half extents, not full ones: 10.8 / 2 and 19.2 / 2.
  EXPECT_NEAR(follow->screenSize().x, 5.4f, 1e-4);
  EXPECT_NEAR(follow->screenSize().y, 9.6f, 1e-4);
  // The light sits two units left of the view's top-left corner.
  EXPECT_NEAR(light->transform().position().x, 1.5f - 5.4f - 2, 1e-4);
  EXPECT_NEAR(light->transform().position().y, 6.5f + 9.6f, 1e-4);
}

TEST_F(CameraFollowTest, FollowsFiveUnitsAboveAndCarriesTheWalls) {
  f.Frames(1);
  // The camera should land at 40 + 5 = 45, taking the child walls along.
  squid->transform().SetPosition({1.5f, 40, 0});
  f.Frames(1);
  EXPECT_FLOAT_EQ(camera->transform().position().y, 45);
  EXPECT_FLOAT_EQ(camera->transform().position().z, -10);
  EXPECT_NEAR(Wall("BottomCollider").position().y, 45 - 11.6f, 1e-4);

  follow->SetFollowEnabled(false);
  // With following off, a camera still tracking would reach 85.
  squid->transform().SetPosition({1.5f, 80, 0});
  f.Frames(2);
  EXPECT_FLOAT_EQ(camera->transform().position().y, 45);
}

TEST_F(CameraFollowTest, ASecondCandidateIsFollowedWhileItIsHigher) {
  follow->player2 = other;
  other->transform().SetPosition({3, 20, 0});
  f.Frames(1);
  EXPECT_FLOAT_EQ(camera->transform().position().y, 25);
  // Dropping below the squid's 1.5 hands the view back, and 1.5 + 5 = 6.5 shows the camera may
  // also descend.
  other->transform().SetPosition({3, 0, 0});
  f.Frames(1);
  EXPECT_FLOAT_EQ(camera->transform().position().y, 6.5f);
}

}  // namespace
