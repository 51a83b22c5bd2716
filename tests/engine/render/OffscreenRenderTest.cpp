/*
 * Checks the renderer by drawing small scenes into an offscreen picture and comparing single
 * pixels with colours worked out by hand. A test builds an OffscreenScene, adds sprites, lights or
 * overlays to its engine, calls Frame() for a finished picture and probes it through At and
 * ExpectNear. Positions are given in world units and probed in pixels, so the expected places
 * depend on the picture size and on the view being centred on the origin. The last test uses a
 * renderer with the null backend, where overlays still run but there is no picture to read.
 */
#include <gtest/gtest.h>
#include "RenderTestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

#ifdef __has_feature
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
// The check for address_sanitizer is nested inside the check for __has_feature because a
// preprocessor that lacks __has_feature could not parse both in one condition.
#define SQUID_LEAK_CHECKS 1
#endif
#endif

namespace {

// Under the sanitizers the GL driver's own allocations are reported as leaks once it is
// unloaded at exit, by which time nobody can tell whose they were; they are not the game's.
struct GlDriverLeaksIgnored {
  // Kept so that the destructor undoes exactly what the constructor did: a disable without its
  // enable would silence leak checks for the rest of the thread.
  bool on;
  explicit GlDriverLeaksIgnored(bool gl) : on(gl) {
#ifdef SQUID_LEAK_CHECKS
    if (on) __lsan_disable();
#endif
  }
  ~GlDriverLeaksIgnored() {
#ifdef SQUID_LEAK_CHECKS
    if (on) __lsan_enable();
#endif
  }
};

using engine::Color;

// Plain ints rather than bytes, so that sums of channels and differences below zero can be taken
// without wrapping.
struct Rgb {
  int r, g, b;
};
// Pixels are packed with alpha in the top byte, then red, green and blue: 0xFF00FF00 gives {0,
// 255, 0}. Alpha is dropped, so a probe says nothing about transparency.
Rgb At(const engine::Image& img, int x, int y) {
  const std::uint32_t p = img.At(x, y);
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
          static_cast<int>(p & 255)};
}
// The tolerance applies to each channel separately. Zero demands the exact colour; blended or lit
// pixels get a little room for rounding.
void ExpectNear(Rgb got, Rgb want, int tolerance, const char* where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// An engine with one offscreen renderer and one camera. fe must stay declared before renderer,
// because members are initialised in declaration order and the renderer is added to fe's engine,
// which takes over the unique_ptr; the reference and the camera pointer are good only while fe
// lives.
struct OffscreenScene {
  enginetest::FakeEngine fe;
  engine::Renderer& renderer;
  engine::Camera* camera;
  explicit OffscreenScene(int w = 1080, int h = 1920, const char* driver = "software")
      : renderer(fe.engine.AddService(std::make_unique<engine::Renderer>(engine::RendererSettings{
            engine::RenderBackend::Offscreen, w, h, "test", false, driver, 2}))) {
    auto& cam = fe.engine.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<engine::Camera>();
    // Opaque blue, so a pixel that no sprite covers reads {0, 0, 255} and can't be mistaken for
    // the black of the bars.
    camera->backgroundColor = {0, 0, 1, 1};
  }
  // Adds a 2 x 2 unit square centred on the given point. The fill is also the object's name and,
  // without its leading '#', part of the file name, so it must be a '#' colour: "#ff0000" is
  // written as squid-offscreen-ff0000.svg. Squares with the same fill share one file of the same
  // content and differ only in tint or pose.
  engine::SpriteRenderer& Square(const std::string& fill, engine::Vector3 at, int order) {
    auto& o = fe.engine.CreateObject(fill);
    o.transform().SetPosition(at);
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = engine::MakeSprite(
        rendertest::SolidSvg("squid-offscreen-" + fill.substr(1) + ".svg", fill), {2, 2});
    r.sortingLayer = engine::SortingLayer::Vehicles;
    r.sortingOrder = order;
    return r;
  }
  // Art is made in the background, so one frame is not enough: the first makes the renderer ask
  // for what it needs, FinishPendingArt waits for it, and the second draws with everything in
  // place. Reading after the first frame could miss sprites.
  engine::Image Frame() {
    fe.Frames(1);
    renderer.FinishPendingArt();
    fe.Frames(1);
    return renderer.ReadPixels();
  }
};

TEST(OffscreenRenderer, DrawsSortedSpritesOverTheBackground) {
  // Opaque art at full alpha replaces what is under it without blending; translucent items and
  // rotated copies still blend.
  for (const char* driver : {"software", "opengl"}) {
    SCOPED_TRACE(driver);
    const GlDriverLeaksIgnored ignored(std::string(driver) == "opengl");
    OffscreenScene s(1080, 1920, driver);
    ASSERT_EQ(s.renderer.backend(), engine::RenderBackend::Offscreen);
    // The renderer may end up with another driver than the one asked for, so the name is compared
    // before anything is drawn; otherwise the same driver would be tested twice under two names.
    if (s.renderer.driverName() != driver) continue;  // no GL here: the software run stands
    s.Square("#ff0000", {0, 0}, 0);
    s.Square("#00ff00", {1, 0}, 1);  // overlaps the red one's right half, in front
    // White art takes on the tint unchanged, which makes the blend easy to work out: yellow at
    // half alpha over blue gives about 127.5 in each channel, hence {128, 128, 127} with a
    // tolerance of 2.
    auto& flipped = s.Square("#ffffff", {0, 5}, 0);
    flipped.color = {1, 1, 0, 0.5f};
    auto& turned = s.Square("#ffffff", {-3, -5}, 0);
    // Turned by 45 degrees, the square reaches 100 pixels along the picture's diagonals instead of
    // 141. The probe 90 right and 90 down of its centre lies about 127 away, inside an upright
    // square but outside this one.
    turned.transform().SetRotation(45);
    const engine::Image img = s.Frame();
    ASSERT_EQ(img.width, 1080);
    ASSERT_EQ(img.height, 1920);
    EXPECT_FLOAT_EQ(s.renderer.PixelsPerUnit(), 100);
    // World (0, 0) is pixel (540, 960); 100 pixels per unit; y grows up in the world.
    ExpectNear(At(img, 100, 100), {0, 0, 255}, 0, "background");
    // Red covers x from 440 to 640 and green from 540 to 740. So 480 is red alone, 600 is where
    // they overlap and the higher sorting order must win, and 760 is just past both.
    ExpectNear(At(img, 480, 960), {255, 0, 0}, 0, "red");
    ExpectNear(At(img, 600, 960), {0, 255, 0}, 0, "green in front of red");
    ExpectNear(At(img, 700, 960), {0, 255, 0}, 0, "green");
    ExpectNear(At(img, 760, 960), {0, 0, 255}, 0, "past green");
    ExpectNear(At(img, 540, 960 - 500), {128, 128, 127}, 2, "half yellow over blue, 5 up");
    ExpectNear(At(img, 240, 1460), {255, 255, 255}, 0, "the turned square");
    ExpectNear(At(img, 240 + 90, 1460 + 90), {0, 0, 255}, 0, "beside the turned square");
    // One item for each of the four squares, and all of them drawn: none was left out for want of
    // its art.
    EXPECT_EQ(s.renderer.stats().items, 4);
    EXPECT_EQ(s.renderer.stats().drawn, 4);
  }
}

// The renderer may hold a captured picture that is older than the last drawn frame. The test
// alternates captured and uncaptured frames, changing only the tint, so a stale picture shows up
// as the wrong colour.
TEST(OffscreenRenderer, AScreenshotIsTheNewestFrameWhetherOrNotItWasCaptured) {
  OffscreenScene s(108, 192);
  auto& square = s.Square("#ffffff", {0, 0}, 0);
  square.color = {1, 0, 0, 1};
  const std::string path = (std::filesystem::temp_directory_path() / "squid-shot.png").string();
  // Nothing has been drawn yet, so this one call has to fetch the art, draw the frame and capture
  // it.
  s.renderer.RenderComplete();  // captured as it ends
  ASSERT_TRUE(s.renderer.SaveScreenshot(path));
  ExpectNear(At(engine::ReadPng(path), 54, 96), {255, 0, 0}, 0, "the captured frame");
  square.color = {0, 1, 0, 1};
  // The picture Frame() returns is thrown away here; the next line reads again to check that
  // repeated reads also give the newest frame.
  s.Frame();  // drawn, not captured
  ExpectNear(At(s.renderer.ReadPixels(), 54, 96), {0, 255, 0}, 0, "a frame drawn after it");
  ASSERT_TRUE(s.renderer.SaveScreenshot(path));
  ExpectNear(At(engine::ReadPng(path), 54, 96), {0, 255, 0}, 0, "its screenshot");
  // Written as it is read back: the same picture, with nothing kept for ReadPixels.
  const engine::Image read = s.renderer.ReadPixels();
  // A second file, so that the streamed picture can't be confused with the screenshot already
  // saved under path.
  const std::string streamed = path + ".bands.png";
  ASSERT_TRUE(s.renderer.RenderCompleteTo(streamed));
  const engine::Image written = engine::ReadPng(streamed);
  EXPECT_EQ(written.width, read.width);
  EXPECT_EQ(written.height, read.height);
  EXPECT_EQ(written.pixels, read.pixels);
  // A folder that doesn't exist must be reported through the return value, not by a crash or a
  // false success.
  EXPECT_FALSE(s.renderer.RenderCompleteTo("/nonexistent-folder/shot.png"));
  std::filesystem::remove(path);
  std::filesystem::remove(streamed);
}

// One scene is drawn under four light colours and then with the light turned off. Since only the
// light changes between frames, any difference at the sprite's pixel comes from it.
TEST(OffscreenRenderer, ThemeLightsTintTheWorldButNotTheInterface) {
  OffscreenScene s;
  s.camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
  s.Square("#c0c0c0", {-3, -6}, 0);
  // Overlay coordinates start at the bottom-left while picture rows count from the top, so the 100
  // x 100 square fills the rows from 1820 down and is probed at (50, 1870).
  s.renderer.AddOverlay(0, [](engine::ScreenPainter& p) {
    p.FillRect({0, 0, 100, 100}, Color::White());  // bottom-left corner, reference pixels
  });
  // Taken before the light exists, as the reference for the last check. The square at (-3, -6) has
  // its centre at pixel (540 - 300, 960 + 600) = (240, 1560).
  const Rgb unlit = At(s.Frame(), 240, 1560);
  auto& light = s.fe.engine.CreateObject("Light").AddComponent<engine::Light2D>();

  struct Theme {
    const char* name;
    Color color;
    // Filled in by the loop below, so that the themes can be compared with each other after all of
    // them are drawn.
    Rgb sprite{}, centre{};
  } themes[] = {
      {"city", {0x32 / 255.0f, 0, 0xE6 / 255.0f, 1}},
      {"dirt", {1, 0xB5 / 255.0f, 0, 1}},
      {"alien", {0xA3 / 255.0f, 1, 1, 1}},
      {"band", {0, 0, 0, 1}},
  };
  for (auto& t : themes) {
    light.color = t.color;
    const engine::Image img = s.Frame();
    t.sprite = At(img, 240, 1560);
    // No sprite covers the centre, so this is the grey background plus the light's effect. For
    // "dirt" red and green together must later exceed 2 * 128 * 8 / 10 = 204.
    t.centre = At(img, 540, 960);
    ExpectNear(At(img, 50, 1870), {255, 255, 255}, 0, "the interface is not lit");
  }
  // City is blue-violet, dirt warm, alien cyan, the band dark; all unlike each other.
  EXPECT_GT(themes[0].sprite.b, themes[0].sprite.g + 40);
  EXPECT_GT(themes[1].sprite.r, themes[1].sprite.b + 40);
  EXPECT_GT(themes[2].sprite.g, themes[2].sprite.r + 20);
  EXPECT_LT(themes[3].sprite.r + themes[3].sprite.g + themes[3].sprite.b,
            (unlit.r + unlit.g + unlit.b) * 3 / 4);
  // Each pair is compared once, as j starts after i. The distance is the sum of the three channel
  // differences, so two themes may share a channel if the others lie far enough apart.
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      const auto& a = themes[i].sprite;
      const auto& b = themes[j].sprite;
      EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 60)
          << themes[i].name << " vs " << themes[j].name;
    }
    // Readable: the art never goes near black.
    EXPECT_GT(themes[i].sprite.r + themes[i].sprite.g + themes[i].sprite.b, 200);
  }
  // The glow brightens the centre of the view under a coloured light.
  EXPECT_GT(themes[1].centre.r + themes[1].centre.g, 2 * 128 * 8 / 10);
  // The light still has the black of the last theme. At intensity 0 that colour must have no
  // effect, and the sprite returns to its unlit value within rounding.
  light.intensity = 0;
  ExpectNear(At(s.Frame(), 240, 1560), unlit, 1, "intensity 0 is unlit");
}

TEST(OffscreenRenderer, APictureOfAnySizeKeepsNineBySixteenBetweenBlackBars) {
  struct Case {
    int width, height;
    int viewportWidth, viewportHeight;
  };
  // The viewport is the largest 9:16 area that fits. For 1920 x 1080 the height limits it: 1080 *
  // 9 / 16 = 607.5, rounded to 608. 1200 x 1920 leaves 120 columns for bars, and 1080 x 2400
  // leaves 480 rows.
  const Case cases[] = {
      {1920, 1080, 608, 1080}, {1200, 1920, 1080, 1920}, {1080, 2400, 1080, 1920}};
  for (const char* driver : {"software", "opengl"}) {
    const GlDriverLeaksIgnored ignored(std::string(driver) == "opengl");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(driver) + " " + std::to_string(c.width) + "x" +
                   std::to_string(c.height));
      // A new scene for each case, since the picture size is fixed when the renderer is made. No
      // sprites are needed: the blue background alone shows where the viewport lies.
      OffscreenScene s(c.width, c.height, driver);
      if (s.renderer.driverName() != driver) continue;  // no GL here: the software run stands
      const engine::Image img = s.Frame();
      const auto& m = s.renderer.mapping();
      EXPECT_EQ(m.viewportWidth, c.viewportWidth);
      EXPECT_EQ(m.viewportHeight, c.viewportHeight);
      ASSERT_EQ(img.width, c.width) << "the picture is the whole window, bars and all";
      ASSERT_EQ(img.height, c.height);
      ExpectNear(At(img, c.width / 2, c.height / 2), {0, 0, 255}, 0, "viewport");
      ExpectNear(At(img, 0, 0), {0, 0, 0}, 0, "bar");
      ExpectNear(At(img, c.width - 1, c.height - 1), {0, 0, 0}, 0, "bar");
      // The frame is read back in bands of rows: each edge of the viewport on its own row.
      const int x = m.viewportX + m.viewportWidth / 2;
      // bottom is one past the last viewport row. With viewportY 240 and a height of 1920 it is
      // 2160, so row 2159 must be blue and row 2160 black.
      const int top = m.viewportY, bottom = m.viewportY + m.viewportHeight;
      ExpectNear(At(img, x, top), {0, 0, 255}, 0, "first viewport row");
      ExpectNear(At(img, x, bottom - 1), {0, 0, 255}, 0, "last viewport row");
      // Wide pictures have their bars at the sides only; there the viewport touches the top and
      // bottom, and the row beyond it would lie outside the picture.
      if (top > 0) ExpectNear(At(img, x, top - 1), {0, 0, 0}, 0, "bar above");
      if (bottom < c.height) ExpectNear(At(img, x, bottom), {0, 0, 0}, 0, "bar below");
    }
  }
}

TEST(OffscreenRenderer, ABackgroundLoadPreloadsTheArtSoTheFirstFrameIsComplete) {
  OffscreenScene s;
  auto sprite =
      engine::MakeSprite(rendertest::SolidSvg("squid-offscreen-preload.svg", "#ff00ff"), {2, 2});
  // The build function captures the sprite by copy because it runs later, during the load, and the
  // engine that holds it is destroyed after the local variable.
  s.fe.engine.scenes().Register(
      "Next",
      [sprite](engine::Scene& scene) {
        scene.CreateObject("Main Camera").AddComponent<engine::Camera>();
        auto& r = scene.CreateObject("Thing").AddComponent<engine::SpriteRenderer>();
        r.sprite = sprite;
      },
      engine::Renderer::PreloadFor({sprite}));
  // The preload jobs run in place (the test engine's executor), so the load is ready at the
  // end of this frame.
  auto op = s.fe.engine.scenes().LoadSceneAsync("Next");
  s.fe.Frames(1);
  ASSERT_TRUE(op->isDone());
  // The earlier frame only finished the load. This is the first one to draw the new scene, and
  // there is no FinishPendingArt before it, so the art can only be there thanks to the preload.
  s.fe.Frames(1);
  EXPECT_EQ(s.renderer.stats().items, 1);
  EXPECT_EQ(s.renderer.stats().drawn, 1) << "drawn in the scene's first frame";
  ExpectNear(At(s.renderer.ReadPixels(), 540, 960), {255, 0, 255}, 0, "the preloaded art");
}

// Without a GPU, code that draws the interface must still run unchanged: overlays are called once
// a frame and get usable texture ids, while reading pixels gives an empty image and preloading
// yields no jobs.
TEST(NullRenderer, RunsTheInterfacePassWithoutDrawing) {
  enginetest::FakeEngine fe;
  auto& renderer = fe.engine.AddService(std::make_unique<engine::Renderer>());  // null backend
  int overlayCalls = 0;
  renderer.AddOverlay(0, [&](engine::ScreenPainter& p) {
    ++overlayCalls;
    EXPECT_GT(p.CreateTexture(engine::Image(2, 2)), 0);
  });
  fe.engine.CreateObject("Main Camera").AddComponent<engine::Camera>();
  fe.Frames(3);
  EXPECT_EQ(overlayCalls, 3);
  EXPECT_EQ(renderer.backend(), engine::RenderBackend::Null);
  EXPECT_TRUE(renderer.ReadPixels().empty());
  EXPECT_TRUE(renderer.Preload({engine::MakeSprite("tiles/city/road_middle.svg")}).empty());
}

}  // namespace
