// Frame time of the offscreen renderer drawing a full 1080 x 1920 screen of tiles from the art
// set, with and without a crowd of sprites on top, under the theme light. The SDL driver used is
// in each benchmark's label. The floor is the same scene without a light: the picture with no
// full-screen pass at all.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/art/TileArt.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tilemap.h"

namespace {

constexpr const char* kDrivers[] = {"software", "opengl"};
constexpr int kRows = 40;

struct TileScene {
  double now = 0;
  engine::Engine engine{[this] { return now; }};
  engine::Renderer* renderer = nullptr;
  std::vector<std::unique_ptr<engine::Tile>> tiles;
  engine::GameObject* camera = nullptr;

  TileScene(const char* driver, int sprites, bool lit = true) {
    renderer = &engine.AddService(std::make_unique<engine::Renderer>(engine::RendererSettings{
        engine::RenderBackend::Offscreen, 1080, 1920, "bench", false, driver, 0}));
    camera = &engine.CreateObject("Main Camera");
    camera->AddComponent<engine::Camera>();
    if (lit)
      engine.CreateObject("Light").AddComponent<engine::Light2D>().color = {0.2f, 0, 0.9f, 1};

    // Ground over every visible cell (and a margin), an overlay layer on every other row.
    for (const char* field : {"roadMiddleLines", "landTop", "roadTop", "waterTiles"}) {
      if (const auto* f = content::FindTileArt(field)) {
        for (const auto& v : f->variants) {
          auto t = std::make_unique<engine::Tile>();
          t->frames = {engine::MakeSprite(v.file, {3, 3})};
          tiles.push_back(std::move(t));
        }
      }
    }
    auto& grid = engine.CreateObject("Grid");
    grid.AddComponent<engine::Grid>();
    auto& ground = engine.CreateObject("Tilemap", &grid.transform());
    auto& map = ground.AddComponent<engine::Tilemap>();
    ground.AddComponent<engine::TilemapRenderer>();
    auto& over = engine.CreateObject("Overlay", &grid.transform());
    auto& overMap = over.AddComponent<engine::Tilemap>();
    over.AddComponent<engine::TilemapRenderer>().sortingLayer = engine::SortingLayer::Overlays;
    for (int y = -6; y < kRows + 6; ++y) {
      for (int x = -3; x <= 3; ++x) {
        const std::size_t i = static_cast<std::size_t>((x + 3) * 7 + y * 3 + 600);
        map.SetTile({x, y, 0}, tiles[i % tiles.size()].get());
        if (y % 2 == 0) overMap.SetTile({x, y, 0}, tiles[(i + 1) % tiles.size()].get());
      }
    }
    // Sprites ride with the camera so they stay in view however long the benchmark scrolls.
    for (int i = 0; i < sprites; ++i) {
      auto& o = engine.CreateObject("Car", &camera->transform());
      o.transform().SetLocalPosition(
          {-5.0f + (i % 11), -9.0f + static_cast<float>(i % 37) * 0.5f, 10});
      o.transform().SetRotation(static_cast<float>(i * 17 % 360));
      auto& r = o.AddComponent<engine::SpriteRenderer>();
      r.sprite = engine::MakeSprite("tiles/squids/sea_topdownSquid_0.svg", {1.5f, 1.5f});
      r.sortingLayer = engine::SortingLayer::Vehicles;
    }
    // Warm the texture cache: the benchmark measures drawing, not first rasterization.
    Frame();
    renderer->FinishPendingArt();
    Frame();
  }

  void Frame() {
    now += 1.0 / 60;
    // Scroll upward like a run does, so the visible cells change, and start over at the top.
    const float y = std::fmod(static_cast<float>(now) * 15.0f, kRows * 3.0f);
    camera->transform().SetPosition({0, y, -10});
    engine.RunFrame();
    // GPU drivers queue work; count a frame only once it is really drawn.
    renderer->WaitForGpu();
  }
};

void Run(benchmark::State& state, int sprites, bool lit = true) {
  const char* driver = kDrivers[state.range(0)];
  TileScene scene(driver, sprites, lit);
  for (auto _ : state) scene.Frame();
  state.SetLabel(scene.renderer->driverName() + ", " +
                 std::to_string(scene.renderer->stats().items) + " items");
}

void BM_RenderTiles(benchmark::State& state) {
  Run(state, 0);
}
void BM_RenderTilesAndSprites(benchmark::State& state) {
  Run(state, 300);
}
void BM_RenderTilesUnlitFloor(benchmark::State& state) {
  Run(state, 0, false);
}

// Peak resident memory of this process in MiB (VmHWM), for the memory floor below.
double PeakMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    double kb = 0;
    if (key == "VmHWM:" && status >> kb) return kb / 1024;
  }
  return 0;
}

// The memory floor of a drawn game: a process with only the GL renderer drawing empty
// 1080 x 1920 frames. Run it on its own (--benchmark_filter=BareGl), as a fresh process.
void BM_BareGlRendererMemoryFloor(benchmark::State& state) {
  double now = 0;
  engine::Engine engine{[&now] { return now; }};
  auto& renderer = engine.AddService(std::make_unique<engine::Renderer>(engine::RendererSettings{
      engine::RenderBackend::Offscreen, 1080, 1920, "bench", false, "opengl", 0}));
  for (auto _ : state) {
    now += 1.0 / 60;
    engine.RunFrame();
    renderer.WaitForGpu();
  }
  state.counters["peakMiB"] = PeakMiB();
  state.SetLabel(renderer.driverName());
}

}  // namespace

BENCHMARK(BM_BareGlRendererMemoryFloor)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTilesAndSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTilesUnlitFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
