// One frame of a canvas with 200 widgets (texts, rich texts with an icon, simple, sliced and
// filled images, buttons with labels, sliders) laid out and drawn on the offscreen renderer,
// next to an empty frame of the same size, so the difference is the interface's cost. A second
// pair changes 20 labels' text every frame, as counters and timers do. The SDL driver is in
// each benchmark's label.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiFactory.h"

namespace {

namespace ui = engine::ui;
constexpr const char* kDrivers[] = {"software", "opengl"};

// Appending, which g++ 12 does not warn about at -O2 (unlike "+" + std::to_string(n)).
std::string Plus(int n) {
  std::string s = "+";
  s += std::to_string(n);
  return s;
}

struct UiScene {
  double now = 0;
  engine::Engine engine{[this] { return now; }};
  engine::Renderer* renderer = nullptr;  // owned by the engine
  std::vector<ui::Text*> counters;
  int frame = 0;

  UiScene(const char* driver, bool widgets) {
    renderer = &engine.AddService(std::make_unique<engine::Renderer>(engine::RendererSettings{
        engine::RenderBackend::Offscreen, 1080, 1920, "bench", false, driver, 0}));
    engine.CreateObject("Main Camera").AddComponent<engine::Camera>();
    if (widgets) Build();
    // Warm the caches: the benchmark measures frames, not first rasterization.
    Frame();
    renderer->FinishPendingArt();
    Frame();
    Frame();
  }

  void Build() {
    ui::Canvas& canvas = ui::MakeCanvas(engine, "Canvas");
    engine::Transform& root = canvas.transform();
    const auto panel = engine::MakeSprite("ui/panel.svg", {192, 192});
    const auto button = engine::MakeSprite("ui/button_secondary.svg", {384, 128});
    const auto bar = engine::MakeSprite("ui/loading_fill.svg", {640, 48});
    const auto coin = engine::MakeSprite("ui/coin.svg", {96, 96});
    const auto track = engine::MakeSprite("ui/sector_track.svg", {512, 32});
    const auto fill = engine::MakeSprite("ui/sector_fill.svg", {512, 32});
    const auto knob = engine::MakeSprite("ui/slider_handle.svg", {64, 64});
    // A grid of 20 columns x 10 rows of cells 54 x 192 reference pixels; kinds in turn.
    for (int i = 0; i < 200; ++i) {
      const engine::Vector2 at{27.0f + 54.0f * static_cast<float>(i % 20),
                               96.0f + 192.0f * static_cast<float>(i / 20)};
      const engine::Vector2 size{50, 150};
      ui::RectTransform* t = nullptr;
      switch (i % 8) {
        case 0: {
          ui::Text& text = ui::MakeText(root, "Label", Plus(i), 24);
          text.effect = ui::TextEffect::Outline;
          if (counters.size() < 20) counters.push_back(&text);
          t = text.GetComponent<ui::RectTransform>();
          break;
        }
        case 1: {
          ui::Text& text = ui::MakeText(root, "Price", "<b>9</b><sprite name=coin>", 22);
          text.richText = true;
          text.sprites["coin"] = coin;
          t = text.GetComponent<ui::RectTransform>();
          break;
        }
        case 2: {
          ui::Image& img = ui::MakeImage(root, "Panel", panel);
          img.type = ui::ImageType::Sliced;
          img.border = {48, 48, 48, 48};
          t = img.GetComponent<ui::RectTransform>();
          break;
        }
        case 3: {
          ui::Image& img = ui::MakeImage(root, "Bar", bar, {0, 1, 0, 1});
          img.type = ui::ImageType::Filled;
          img.fillAmount = 0.6f;
          t = img.GetComponent<ui::RectTransform>();
          break;
        }
        case 4: {
          ui::Image& img = ui::MakeImage(root, "Timer", knob, {0, 1, 1, 1});
          img.type = ui::ImageType::Filled;
          img.fillMethod = ui::FillMethod::Radial360;
          img.fillAmount = 0.7f;
          t = img.GetComponent<ui::RectTransform>();
          break;
        }
        case 5:
        case 6: {
          ui::Button& b = ui::MakeButton(root, "Button", button, {64, 64, 64, 64}, "Go", 20);
          t = b.GetComponent<ui::RectTransform>();
          break;
        }
        default: {
          ui::Slider& s = ui::MakeSlider(root, "Slider", track, fill, knob, {16, 16, 16, 16});
          s.SetValue(0.5f);
          t = s.GetComponent<ui::RectTransform>();
          break;
        }
      }
      t->Anchor({0, 0}, at, size);
      t->pivot = {0.5f, 0.5f};
    }
  }

  void Frame(bool changeCounters = false) {
    if (changeCounters) {
      ++frame;
      for (ui::Text* t : counters) t->text = Plus(frame);
    }
    now += 1.0 / 60;
    engine.RunFrame();
    renderer->WaitForGpu();
  }
};

void Run(benchmark::State& state, bool widgets, bool changing) {
  UiScene scene(kDrivers[state.range(0)], widgets);
  for (auto _ : state) scene.Frame(changing);
  state.SetLabel(scene.renderer->driverName());
}

void BM_EmptyFrame(benchmark::State& state) {
  Run(state, false, false);
}
void BM_Canvas200Widgets(benchmark::State& state) {
  Run(state, true, false);
}
void BM_Canvas200WidgetsCountersChanging(benchmark::State& state) {
  Run(state, true, true);
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Canvas200Widgets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Canvas200WidgetsCountersChanging)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
