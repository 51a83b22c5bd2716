// A frame loop with input, the event system and (optionally) an offscreen renderer, and small
// builders for interface tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/input/Finger.h"
#include "engine/input/Input.h"
#include "engine/input/TouchInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"

namespace uitest {

/// Members in this order so the engine (and its event system) goes first, then the renderer,
/// then the input.
struct UiScene {
  enginetest::FakeEngine fe;
  engine::Input& input = fe.engine.AddService(std::make_unique<engine::Input>());
  engine::Renderer* renderer = nullptr;  // owned by the engine
  engine::ui::EventSystem* events = nullptr;
  engine::TouchInput* touch = nullptr;
  /// What the game's finger handlers heard, as "down 540,960" / "up 540,960".
  std::vector<std::string> heard;

  /// width 0: no renderer; else an offscreen software image of width x height.
  explicit UiScene(int width = 0, int height = 0) {
    if (width > 0) {
      renderer = &fe.engine.AddService(std::make_unique<engine::Renderer>(engine::RendererSettings{
          engine::RenderBackend::Offscreen, width, height, "ui test", false, "software", 2}));
      auto& cam = fe.engine.CreateObject("Main Camera");
      cam.transform().SetPosition({0, 0, -10});
      cam.AddComponent<engine::Camera>().backgroundColor = {0, 0, 1, 1};
    }
    events = &fe.engine.AddService(std::make_unique<engine::ui::EventSystem>(fe.engine));
    touch = &fe.engine.CreateObject("Squid").AddComponent<engine::TouchInput>();
    auto line = [this](const char* what) {
      return [this, what](const engine::Finger& f) {
        heard.push_back(std::string(what) + " " +
                        std::to_string(static_cast<int>(f.screenPosition.x)) + "," +
                        std::to_string(static_cast<int>(f.screenPosition.y)));
      };
    };
    touch->onFingerDown.AddListener(line("down"));
    touch->onFingerUp.AddListener(line("up"));
  }

  /// A finger pressed and released at a screen point, a frame each.
  void Tap(engine::Vector2 at) {
    engine::Input::InjectFingerDown(at, 1);
    fe.Frames(1);
    engine::Input::InjectFingerUp(1);
    fe.Frames(1);
  }

  /// Draws a frame with every piece of art ready and returns it.
  engine::Image Picture() {
    fe.Frames(1);
    renderer->FinishPendingArt();
    renderer->RenderComplete();
    return renderer->ReadPixels();
  }
};

/// A flat white button (no art) of this size with its pivot at `at` on the screen.
inline engine::ui::Button& FlatButton(engine::ui::Canvas& canvas, const std::string& name,
                                      engine::Vector2 at, engine::Vector2 size) {
  engine::ui::Button& b = engine::ui::MakeButton(canvas.transform(), name, nullptr, {}, "", 30);
  b.GetComponent<engine::ui::RectTransform>()->Anchor({0, 0}, at, size);
  b.GetComponent<engine::ui::RectTransform>()->pivot = {0.5f, 0.5f};
  return b;
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
inline Rgb At(const engine::Image& img, int x, int y) {
  const std::uint32_t p = img.At(x, y);
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
          static_cast<int>(p & 255)};
}
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}
inline bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

/// The bounding box (pixels, y down) of pixels that differ from `background` by more than
/// tolerance; width 0 when there are none.
struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};
inline Box Bounds(const engine::Image& img, Rgb background, int tolerance = 8) {
  Box b{img.width, img.height, -1, -1};
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (Near(At(img, x, y), background, tolerance)) continue;
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
    }
  }
  if (b.x1 < 0) return {};
  return b;
}

}  // namespace uitest
