// Sound: the mixer's cost per 10 ms of 32 playing voices (the loopback device, so the real
// OpenAL mixing path), the time to make every clip of the game from its recipes, and the
// memory those clips take.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/Sounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MusicRenderer.h"
#include "engine/audio/NoteRecipe.h"
#include "engine/audio/RecipeText.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

constexpr int kRate = 44100;

engine::AudioClipPtr Tone(double hz, int channels) {
  std::vector<float> s(static_cast<std::size_t>(kRate * channels));
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = 0.1f *
           static_cast<float>(std::sin(hz * 6.283185 * static_cast<double>(i / channels) / kRate));
  }
  return std::make_shared<engine::AudioClip>("tone", channels, kRate, std::move(s));
}

// 32 looping sources, half mono and half stereo, at assorted pitches and volumes, through a
// mixer group: what a busy moment of a run asks of the mixer.
void BM_Mixer10ms32Voices(benchmark::State& state) {
  engine::Engine e([] { return 0.0; });
  auto& audio = e.AddService(std::make_unique<engine::AudioSystem>(
      e, engine::AudioSettings{engine::AudioOutput::Loopback, kRate, 64}));
  engine::AudioMixer& mixer = audio.Mixer("Music");
  for (int i = 0; i < 32; ++i) {
    auto& s = e.CreateObject("Voice").AddComponent<engine::AudioSource>();
    s.clip = Tone(200 + 37 * i, 1 + i % 2);
    s.loop = true;
    s.pitch = 0.5f + static_cast<float>(i) / 32;
    s.volume = 0.5f;
    s.outputAudioMixerGroup = &mixer.master();
  }
  e.RunFrame();
  for (auto* s : e.registry<engine::AudioSource>().items()) s->Play();
  for (auto _ : state) benchmark::DoNotOptimize(audio.RenderLoopback(kRate / 100).data());
  state.counters["voices"] = audio.activeVoices();
}
BENCHMARK(BM_Mixer10ms32Voices)->Unit(benchmark::kMicrosecond);

long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

content::SoundsSettings NoCache() {
  content::SoundsSettings s;
  s.useCache = false;
  return s;
}

// Every clip of the game from nothing, on worker threads as the scene preload runs them: the
// first start of the game. Also the memory the clips hold, and how much the process's peak
// grew while making them (the clips plus the synthesizers' working memory).
void BM_RenderAllClipsCold(benchmark::State& state) {
  std::size_t bytes = 0;
  const long rssBefore = PeakRssKiB();
  long rssAfterFirst = 0;  // later rounds reuse freed memory the allocator kept, or fragment it
  for (auto _ : state) {
    content::Sounds sounds(NoCache());
    sounds.RenderAll();
    bytes = sounds.bytes();
    if (!rssAfterFirst) rssAfterFirst = PeakRssKiB();
  }
  state.counters["clipMB"] = static_cast<double>(bytes) / 1048576.0;
  state.counters["peakRssGrowthMB"] = static_cast<double>(rssAfterFirst - rssBefore) / 1024.0;
}
BENCHMARK(BM_RenderAllClipsCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Every later start: the music read back from the disk cache, voices and effects made again.
void BM_RenderAllClipsWarm(benchmark::State& state) {
  content::SoundsSettings settings;
  settings.cacheFolder = "/tmp/squid-bench-audio-cache";
  content::Sounds(settings).RenderAll();  // fills the cache
  int fromCache = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    content::Sounds sounds(settings);
    sounds.RenderAll();
    fromCache = sounds.clipsFromCache();
    bytes = sounds.bytes();
  }
  state.counters["fromCache"] = fromCache;
  // What the clips hold once loaded: the music streams from its files.
  state.counters["clipMB"] = static_cast<double>(bytes) / 1048576.0;
}
BENCHMARK(BM_RenderAllClipsWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The cold render one clip after another on one thread: the whole cost, as one core pays it.
void BM_RenderAllClipsOneThread(benchmark::State& state) {
  for (auto _ : state) {
    content::Sounds sounds(NoCache());
    for (content::Sound s : content::AllSounds()) benchmark::DoNotOptimize(sounds.Get(s).get());
  }
}
BENCHMARK(BM_RenderAllClipsOneThread)->Unit(benchmark::kMillisecond)->Iterations(2);

// One music recipe through FluidSynth, reported against the seconds of music it makes.
void BM_RenderTrack(benchmark::State& state) {
  const auto sound = static_cast<content::Sound>(state.range(0));
  content::Sounds probe(NoCache());
  const double seconds = probe.ExpectedLength(sound).value_or(0);
  for (auto _ : state) {
    content::Sounds sounds(NoCache());
    benchmark::DoNotOptimize(sounds.Get(sound).get());
  }
  state.SetLabel(std::string(content::SoundName(sound)));
  state.counters["musicSeconds"] = seconds;
}
BENCHMARK(BM_RenderTrack)
    ->DenseRange(static_cast<int>(content::Sound::menuMusic),
                 static_cast<int>(content::Sound::gameOverJingle))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
