/*
 * Pins down how points pass between the window, the 1080 x 1920 reference picture and the world.
 * The camera tests convert points both ways around a camera placed off the origin, and check which
 * camera counts as main. The mapping test fits the 9:16 picture into windows of other shapes and
 * turns window positions, whose y runs down, into reference pixels, whose y runs up.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "../core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/ViewportMapping.h"

namespace {

using engine::Vector2;
using engine::Vector3;

TEST(Camera, ScreenPointsAreReferencePixelsWithYUp) {
  enginetest::FakeEngine fe;
  auto& o = fe.engine.CreateObject("Main Camera");
  o.transform().SetPosition({2, 100, -10});
  auto& cam = o.AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), &cam);
  // A hundred reference pixels make one world unit, so 1080 x 1920 is a view of 10.8 x 19.2,
  // reaching 5.4 and 9.6 from the centre.
  EXPECT_FLOAT_EQ(cam.ViewSize().x, 10.8f);
  EXPECT_FLOAT_EQ(cam.ViewSize().y, 19.2f);

  // The screen z is the distance in front of the camera: with the camera at -10, 0.3 lands at
  // -9.7.
  struct Case {
    Vector3 screen;
    Vector3 world;
  } cases[] = {
      {{0, 0, 0}, {2 - 5.4f, 100 - 9.6f, -10}},
      {{1080, 1920, 0}, {2 + 5.4f, 100 + 9.6f, -10}},
      {{540, 960, 0}, {2, 100, -10}},
      {{1080, 0, 0.3f}, {2 + 5.4f, 100 - 9.6f, -9.7f}},
  };
  for (const auto& c : cases) {
    const Vector3 w = cam.ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    EXPECT_NEAR(w.z, c.world.z, 1e-4f);
    const Vector3 back = cam.WorldToScreenPoint(w);
    // A hundred times looser than the world check, as a world unit is a hundred pixels.
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(back.z, c.screen.z, 1e-4f);
  }
  // Viewport (1, 1) at the near plane: the view's top-right corner.
  const Vector3 corner = cam.ViewportToWorldPoint({1, 1, 0.3f});
  EXPECT_NEAR(corner.x, 7.4f, 1e-4f);
  EXPECT_NEAR(corner.y, 109.6f, 1e-4f);
  // 4.8 above the centre is a quarter of the 19.2 height, so y is 0.5 + 0.25.
  const Vector3 vp = cam.WorldToViewportPoint({2, 100 + 4.8f, 0});
  EXPECT_NEAR(vp.x, 0.5f, 1e-5f);
  EXPECT_NEAR(vp.y, 0.75f, 1e-5f);
}

TEST(Camera, MainIsTheEarliestEnabledCamera) {
  enginetest::FakeEngine fe;
  auto& a = fe.engine.CreateObject("A").AddComponent<engine::Camera>();
  auto& b = fe.engine.CreateObject("B").AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), &a);
  a.gameObject().SetActive(false);
  EXPECT_EQ(engine::Camera::main(), &b);
  fe.engine.Destroy(b.gameObject());
  fe.Frames(1);
  // A is still inactive and B is destroyed, so no camera is left to choose.
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST(ViewportMapping, KeepsNineBySixteenWithBarsAndMapsToReferencePixels) {
  // The viewport is in output pixels. In the landscape case 1080 * 9 / 16 is 607.5, rounded to
  // 608, and (1920 - 608) / 2 leaves bars of 656. In the tall one 540 * 16 / 9 is 960, with bars
  // of (1200 - 960) / 2 = 120.
  struct Case {
    int windowW, windowH, outW, outH;
    int vx, vy, vw, vh;
  } cases[] = {
      {1080, 1920, 1080, 1920, 0, 0, 1080, 1920},   // exact
      {1920, 1080, 1920, 1080, 656, 0, 608, 1080},  // landscape: bars left and right
      {540, 1200, 540, 1200, 0, 120, 540, 960},     // tall phone: bars top and bottom
      {540, 960, 1080, 1920, 0, 0, 1080, 1920},     // high density: twice the pixels
  };
  for (const auto& c : cases) {
    const auto m = engine::ViewportMapping::Fit(c.windowW, c.windowH, c.outW, c.outH);
    EXPECT_EQ(m.viewportX, c.vx) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(m.viewportY, c.vy);
    EXPECT_EQ(m.viewportWidth, c.vw);
    EXPECT_EQ(m.viewportHeight, c.vh);
    // The viewport's corners and centre are the same reference pixels at every window size.
    const float scaleX = static_cast<float>(c.windowW) / c.outW;
    const float scaleY = static_cast<float>(c.windowH) / c.outH;
    // WindowToReference takes window units, so viewport pixels are scaled back first. In the
    // high-density case the right edge, 1080, becomes 540.
    const Vector2 topLeft = m.WindowToReference(c.vx * scaleX, c.vy * scaleY);
    const Vector2 centre =
        m.WindowToReference((c.vx + c.vw / 2.0f) * scaleX, (c.vy + c.vh / 2.0f) * scaleY);
    const Vector2 bottomRight = m.WindowToReference((c.vx + c.vw) * scaleX, (c.vy + c.vh) * scaleY);
    EXPECT_NEAR(topLeft.x, 0, 1e-3f);
    // The window's top edge is the highest reference y.
    EXPECT_NEAR(topLeft.y, 1920, 1e-3f);
    EXPECT_NEAR(centre.x, 540, 1.5f);
    EXPECT_NEAR(centre.y, 960, 1.5f);
    EXPECT_NEAR(bottomRight.x, 1080, 1e-3f);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3f);
  }
  // A press on a bar counts at the viewport's edge.
  const auto landscape = engine::ViewportMapping::Fit(1920, 1080, 1920, 1080);
  // The viewport spans x 656 to 1264, so 10 and 1900 fall on the left and right bars.
  EXPECT_FLOAT_EQ(landscape.WindowToReference(10, 540).x, 0);
  EXPECT_FLOAT_EQ(landscape.WindowToReference(1900, 540).x, 1080);
}

}  // namespace
