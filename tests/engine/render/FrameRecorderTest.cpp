#include "engine/render/FrameRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "RenderTestSupport.h"
#include "engine/render/SdlDevice.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::ScreenPainter;

// One interface pass touching every kind of call; `shift` moves one rectangle by a pixel.
struct Pass {
  engine::SpritePtr sprite =
      engine::MakeSprite(rendertest::SolidSvg("squid-recorder-art.svg", "#ff8800"), {1, 1});
  engine::Image label{40, 20};
  int labelId = 0;
  Pass() {
    for (auto& p : label.pixels) p = 0xC000FF00u;
  }
  void operator()(ScreenPainter& p, float shift = 0) {
    p.FillRect({100 + shift, 100, 300, 200}, {1, 0, 0, 0.5f});
    p.DrawSprite(*sprite, {500, 900, 200, 200}, {1, 1, 1, 0.8f}, 30);
    p.DrawSpritePart(*sprite, {200, 200}, {0, 0, 0.5f, 1}, {100, 1400, 100, 200}, Color::White());
    const engine::ScreenVertex tri[3] = {{{600, 300}, {0, 0}, Color::White()},
                                         {{900, 300}, {1, 0}, Color::White()},
                                         {{750, 600}, {0.5f, 1}, {0, 1, 1, 1}}};
    p.DrawSpriteTriangles(*sprite, {200, 200}, tri, 3);
    // A label remade this pass: the old texture goes, the new one is drawn.
    const int old = labelId;
    labelId = p.CreateTexture(label);
    p.DestroyTexture(old);
    p.DrawTexture(labelId, {300, 1600, 400, 200}, Color::White());
    p.DrawTextureTriangles(labelId, tri, 3);
  }
};

std::unique_ptr<engine::SdlDevice> Device() {
  engine::RendererSettings s;
  s.backend = engine::RenderBackend::Offscreen;
  s.width = 270;
  s.height = 480;
  s.driver = "software";
  s.rasterThreads = 1;
  return engine::SdlDevice::OpenOffscreen(s);
}

// Draws one frame of `pass` twice (the second time with its art ready) and reads it back.
engine::Image Draw(engine::SdlDevice& device, const std::function<void(ScreenPainter&)>& pass) {
  for (int frame = 0; frame < 2; ++frame) {
    device.textures().WaitForWorkers();
    device.textures().Pump();
    device.BeginFrame({0, 0, 0.3f, 1}, Color::White());
    pass(device);
    device.EndFrame(false);
  }
  return device.ReadFrame();
}

// The window draws its interface from a recording made earlier in the frame: the replay must
// give the very pixels the calls give when made directly, and the digest must tell a changed
// frame from an unchanged one.
TEST(FrameRecorder, ReplayDrawsExactlyWhatTheCallsDrawAndTheDigestTellsFramesApart) {
  auto direct = Device(), replayed = Device();
  ASSERT_TRUE(direct && replayed);
  Pass a, b;
  const engine::Image want = Draw(*direct, [&](ScreenPainter& p) { a(p); });
  engine::FrameRecorder recorder(*replayed);
  std::vector<std::uint64_t> digests;
  const engine::Image got = Draw(*replayed, [&](ScreenPainter&) {
    recorder.Begin();
    b(recorder);
    digests.push_back(recorder.digest());
    recorder.Replay();
  });
  ASSERT_FALSE(want.empty());
  ASSERT_EQ(got.pixels.size(), want.pixels.size());
  EXPECT_TRUE(got.pixels == want.pixels) << "the replay differs from drawing directly";
  EXPECT_NE(want.At(135, 240), want.At(2, 2)) << "something was drawn";

  // The same calls give the same digest; a rectangle one pixel over changes it.
  auto digestOf = [&](float shift) {
    recorder.Begin();
    recorder.FillRect({100 + shift, 100, 300, 200}, {1, 0, 0, 0.5f});
    recorder.DrawTexture(b.labelId, {300, 1600, 400, 200}, Color::White());
    return recorder.digest();
  };
  EXPECT_EQ(digestOf(0), digestOf(0));
  EXPECT_NE(digestOf(0), digestOf(1));
  EXPECT_NE(digests[0], digests[1]) << "a remade label is a changed frame";
  recorder.Begin();
}

}  // namespace
