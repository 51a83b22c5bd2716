// The whole game: one headless frame of the game scene while the squid climbs, and the time from
// start-up (the loading scene) to a front end whose Play button can be pressed.
//
//   build/release/squid_bench --benchmark_filter='GameFramePlaying|StartToFrontEnd'
//
// Run the start-up pair on their own: "cold" must be the first start of the process (empty art
// and music caches), "warm" repeats it with the process's shared tables built and the music on
// disk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "AllocationCounter.h"
#include "BareWorld.h"

#include "content/audio/Sounds.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "progression/GameManager.h"
#include "run/Game.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 600;

struct GameProcess {
  double now = 0;
  std::unique_ptr<engine::Engine> engine;

  explicit GameProcess(engine::RenderBackend backend, const std::string& musicCache = {}) {
    engine::PlayerPrefs::ResetForTests();
    engine::RendererSettings s;
    s.backend = backend;
    s.driver = "opengl";
    s.drawOnlyCaptures = true;
    engine = std::make_unique<engine::Engine>([this] { return now += kFrame; });
    engine->AddService(std::make_unique<engine::PhysicsWorld>());
    engine->AddService(std::make_unique<engine::Renderer>(s));
    engine->AddService(std::make_unique<engine::Input>());
    engine->AddService(std::make_unique<engine::ui::EventSystem>(*engine));
    engine->AddService(std::make_unique<engine::AudioSystem>(
        *engine, engine::AudioSettings{engine::AudioOutput::Silent}));
    if (!musicCache.empty()) {
      content::SoundsSettings sounds;
      sounds.cacheFolder = musicCache;
      engine->AddService(std::make_unique<content::Sounds>(sounds));
    }
    content::RegisterScenes(engine->scenes());
  }
  ~GameProcess() {
    engine.reset();
    engine::PlayerPrefs::ResetForTests();
  }
  std::string Scene() { return engine->scenes().GetActiveScene().name(); }

  // Frames from the loading scene until the front end's Play can be pressed; the art and music
  // are made on workers in real time, so frames give them a moment.
  int RunToFrontEnd() {
    engine->scenes().LoadImmediately(content::FirstScene());
    for (int frame = 1; frame < 100000; ++frame) {
      engine->RunFrame();
      if (Scene() != "Game") {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        continue;
      }
      engine::GameObject* play = engine->Find("Play Button");
      engine::GameObject* prefab = engine->Find("GamePrefab");
      const Game* game = prefab ? prefab->GetComponent<Game>() : nullptr;
      if (play && game && game->frontendCanvas->enabled() && !game->loadingFrameCanvas->enabled() &&
          play->GetComponent<engine::ui::Button>()->IsInteractable())
        return frame;
    }
    return -1;
  }
};

void StartToFrontEnd(benchmark::State& state, const std::string& musicCache) {
  int frames = 0;
  for (auto _ : state) {
    // Up to the interactive front end: the shutdown after it (which lets the tracks being made
    // behind it finish) is not start-up.
    const auto start = std::chrono::steady_clock::now();
    GameProcess game(engine::RenderBackend::Offscreen, musicCache);
    frames = game.RunToFrontEnd();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (frames < 0) state.SkipWithError("the front end never became interactive");
  }
  state.counters["frames"] = frames;
}

// A music cache of its own, empty for the cold start and kept for the warm ones.
std::string MusicCache() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / "squid-bench-music";
    std::filesystem::remove_all(d);
    return d.string();
  }();
  return dir;
}

void BM_StartToFrontEndCold(benchmark::State& state) {
  StartToFrontEnd(state, MusicCache());
}
BENCHMARK(BM_StartToFrontEndCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_StartToFrontEndWarm(benchmark::State& state) {
  // The tracks the cold start began behind its front end stopped when it closed: make them all.
  content::SoundsSettings sounds;
  sounds.cacheFolder = MusicCache();
  content::Sounds(sounds).RenderAll();
  StartToFrontEnd(state, MusicCache());
}
BENCHMARK(BM_StartToFrontEndWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// One frame of play with the null backend: the squid climbing through the city with a finger
// held, the streamer, the run controller, the interface and the camera, as a headless run.
struct Playing {
  GameProcess game{engine::RenderBackend::Null};
  Game* run = nullptr;
  Playing() {
    // One seed: the frame and its floor then time the same climb, run after run.
    engine::Random::InitState(7);
    engine::PlayerPrefs::SetInt("SeenTutorial", 1);
    engine::PlayerPrefs::SetInt("SeenComic", 1);
    game.engine->scenes().LoadImmediately("Game");
    GameManager::instance->frontendSeen = true;
    game.engine->RunFrame();  // set-up, then the finger
    engine::Input::InjectFingerDown({540, 1300}, 1);
    for (int i = 0; i < 120; ++i) game.engine->RunFrame();
    run = game.engine->Find("GamePrefab")->GetComponent<Game>();
  }
  void Frame() {
    game.engine->RunFrame();
    // Checkpoints heal on the way; keep the run going however long the benchmark runs.
    if (run->timeRemaining() < 10) run->IncreaseTimeRemaining("sea");
  }
};

// A timed frame, kept out of line so an instruction profile can collect these frames alone
// (valgrind --toggle-collect='*TimedFrame*'), without the set-up and the warm-up.
[[gnu::noinline]] void TimedFrame(Playing& play) {
  play.Frame();
}

void BM_GameFramePlaying(benchmark::State& state) {
  Playing play;
  // Ten more seconds first: the pools (crash bursts, kept entries) fill while the first rows
  // stream in, and steady play is what is timed and counted.
  for (int i = 0; i < kWarmUpFrames; ++i) play.Frame();
  bench::AllocationMeter allocations;
  for (auto _ : state) TimedFrame(play);
  allocations.Report(state);
  state.counters["distance"] = play.run->GetDistance();
}
// 3000 frames are 50 seconds of climbing: the city and its first crossing, short of the sea.
BENCHMARK(BM_GameFramePlaying)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The floor of the frame above: the same run's bodies, copied into a bare Box2D world every
// kCopyEvery frames of play (untimed) and stepped as many frames with nothing else to do but
// the limb tips' new shapes of those frames.
void BM_GameFramePlayingFloor(benchmark::State& state) {
  constexpr int kCopyEvery = 30;
  Playing play;
  // The same frames of play as the frame above times.
  for (int i = 0; i < kWarmUpFrames; ++i) play.Frame();
  const engine::PhysicsWorld& world = *play.game.engine->GetService<engine::PhysicsWorld>();
  bench::RunFloor(
      state, kCopyEvery, kFrame, [&world]() -> const engine::PhysicsWorld& { return world; },
      [&play, &world]() -> const engine::PhysicsWorld& {
        play.Frame();
        return world;
      });
}
BENCHMARK(BM_GameFramePlayingFloor)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
