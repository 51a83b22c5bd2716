// Game recordings: how fast the verifier plays one again (recordings of 20 000 frames verified
// per second on one core, from frames per second), and what drawing a ghost beside the squid
// adds to a drawn frame of play (the floor: the same frames of the same game with no ghost).
//
//   build/release/squid_bench --benchmark_filter='VerifyRecording|GhostFrame|RecordedFrame'
//   /usr/bin/time -f '%M KB' build/release/squid verify RUN.txt   # memory per verification
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AllocationCounter.h"
#include "app/Autoplay.h"
#include "app/GameEngine.h"
#include "app/RunPlayback.h"
#include "app/RunVerify.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "progression/GameManager.h"
#include "run/Game.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFrames = 20000;
constexpr const char* kDay = "2026-12-26";

std::string TempDir() {
  std::string pattern = (fs::temp_directory_path() / "squid-run-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// One daily game of the careful bot on a fresh profile, headless and offline, as
// `squid --autoplay --daily DAY` plays it: its recording.
const app::RunRecording& Recorded() {
  static const std::optional<app::RunRecording> recording = [] {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    const std::string profile = TempDir();
    engine::Random::InitState(5);
    engine::PlayerPrefs::Open(profile);
    std::optional<app::RunRecording> made;
    {
      app::Autoplay bot(app::Autoplay::Mode::Careful);
      app::GameSystems systems;
      double now = 0;
      engine::Engine engine(systems.recorder.Wrap([&now] { return now += kFrame; }));
      app::GameEngineOptions options;
      options.inputSources.push_back(&bot);
      options.soundDevice = false;
      app::BuildGameEngine(engine, systems, std::make_unique<engine::Renderer>(), options);
      engine.scenes().LoadImmediately(content::FirstScene());
      // A long game: the bot climbs this day's world for over 7000 frames.
      if (GameManager::instance) GameManager::instance->dailyDay = kDay;
      for (int i = 0; i < kMaxFrames && !systems.recorder.LastFinished(); ++i) engine.RunFrame();
      if (const app::RunRecording* r = systems.recorder.LastFinished()) made = *r;
    }
    engine::PlayerPrefs::Close();
    fs::remove_all(profile);
    return made;
  }();
  return *recording;
}

void BM_VerifyRecording(benchmark::State& state) {
  const app::RunRecording& r = Recorded();
  const std::string text = r.ToText();
  for (auto _ : state) {
    const app::VerifyOutcome o =
        app::VerifyRecording(text, r.score, r.day, engine::Application::version());
    if (o.verdict != app::VerifyVerdict::Accepted) {
      state.SkipWithError(o.detail.c_str());
      break;
    }
  }
  const double frames = static_cast<double>(r.frames);
  const double played = frames * static_cast<double>(state.iterations());
  state.counters["frames"] = frames;
  state.counters["frames_per_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
  // The engine and scene are made once per recording; a longer one spreads them thinner.
  state.counters["runs20k_per_s"] =
      benchmark::Counter(played / 20000.0, benchmark::Counter::kIsRate);
}

// Drawn frames of the recorded game from its play start, racing its own ghost (1) or none (0).
void BM_GhostFrame(benchmark::State& state) {
  const app::RunRecording& r = Recorded();
  const bool ghost = state.range(0) == 1;
  app::PlaybackHooks hooks;
  if (ghost) hooks.ghostFor = [&r](std::uint64_t) { return std::optional(app::TrackOf(r)); };
  hooks.drawn = true;
  bool measured = false;
  hooks.afterFrame = [&](engine::Engine& engine) {
    engine::GameObject* squid = engine.Find("PlayerBall");
    engine::GameObject* prefab = engine.Find("GamePrefab");
    const Game* game = prefab ? prefab->GetComponent<Game>() : nullptr;
    if (measured || !squid || !game || !game->gamePlaying) return;
    measured = true;
    auto* renderer = engine.GetService<engine::Renderer>();
    for (auto _ : state) {
      engine.RunFrame();
      renderer->WaitForGpu();
    }
    state.counters["items"] = static_cast<double>(renderer->stats().items);
    engine.Quit();
  };
  const std::string profile = TempDir();
  std::int64_t frames = 0;
  app::PlayRecording(r, profile, hooks, frames);
  fs::remove_all(profile);
  if (!measured) state.SkipWithError("the game never started playing");
}

// Headless frames of play while the game is being recorded (the recorder runs in every game):
// what the recording costs shows in allocs, which only its vectors' growth should make.
void BM_RecordedFrame(benchmark::State& state) {
  const app::RunRecording& r = Recorded();
  app::PlaybackHooks hooks;
  bool measured = false;
  hooks.afterFrame = [&](engine::Engine& engine) {
    engine::GameObject* prefab = engine.Find("GamePrefab");
    const Game* game = prefab ? prefab->GetComponent<Game>() : nullptr;
    if (measured || !game || !game->gamePlaying) return;
    measured = true;
    // Into the climb, past the first moments' one-off work.
    for (int i = 0; i < 120; ++i) engine.RunFrame();
    bench::AllocationMeter meter;
    for (auto _ : state) engine.RunFrame();
    meter.Report(state);
    engine.Quit();
  };
  const std::string profile = TempDir();
  std::int64_t frames = 0;
  app::PlayRecording(r, profile, hooks, frames);
  fs::remove_all(profile);
  if (!measured) state.SkipWithError("the game never started playing");
}

}  // namespace

BENCHMARK(BM_RecordedFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifyRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GhostFrame)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);
