#include "engine/audio/MusicRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>

#include "engine/audio/Dsp.h"

namespace engine {
namespace {

// How long a looping song is rendered past its end to catch release and reverb tails.
constexpr double kLoopTailSeconds = 3;
constexpr double kCeilingDb = -1;
constexpr int kBlock = 4096;
// Raise when the rendering or the processing after it changes, so cached clips are remade.
constexpr int kRendererVersion = 1;

// FluidSynth prints to standard error; every failure that matters is reported by the caller.
void QuietFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
    // The first synth fills FluidSynth's shared tables, unguarded: two tracks made at once on
    // the background workers could read them half made and come out different. Made here, once.
    fluid_settings_t* settings = new_fluid_settings();
    if (fluid_synth_t* synth = new_fluid_synth(settings)) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
  });
}

struct Synth {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_synth_t* synth = nullptr;
  ~Synth() {
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
  }
};

struct MidiEvent {
  long sample;
  bool on;
  int channel, key, velocity;
};

std::vector<MidiEvent> Schedule(const Song& song, int rate, std::uint32_t seed) {
  const double secondsPerBeat = 60 / song.tempo;
  std::mt19937 random(seed ^ static_cast<std::uint32_t>(std::hash<std::string>{}(song.file)));
  std::uniform_real_distribution<double> jitter(-1, 1);
  std::vector<MidiEvent> events;
  events.reserve(song.notes.size() * 2);
  for (const SongNote& n : song.notes) {
    const double start =
        std::max(0.0, n.beat * secondsPerBeat + song.humanizeSeconds * jitter(random));
    const int velocity = std::clamp(
        n.velocity + static_cast<int>(std::lround(song.humanizeVelocity * jitter(random))), 1, 127);
    const double end = std::max(start + 0.01, n.beat * secondsPerBeat + n.beats * secondsPerBeat);
    events.push_back({std::lround(start * rate), true, n.channel, n.key, velocity});
    events.push_back({std::lround(end * rate), false, n.channel, n.key, 0});
  }
  // Offs before ons at the same instant, so a repeated key sounds again.
  std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
    return a.sample != b.sample ? a.sample < b.sample : (!a.on && b.on);
  });
  return events;
}

}  // namespace

std::string MusicRendererIdentity(const MusicSettings& settings) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(settings.soundfont, ec);
  const auto time = std::filesystem::last_write_time(settings.soundfont, ec);
  return std::string("fluidsynth ") + fluid_version_str() + "; renderer " +
         std::to_string(kRendererVersion) + "; soundfont " + settings.soundfont + " " +
         std::to_string(ec ? 0 : size) + " " + std::to_string(time.time_since_epoch().count()) +
         "; rate " + std::to_string(settings.rate) + "; seed " + std::to_string(settings.seed);
}

std::size_t SongFrames(const Song& song, int rate) {
  return static_cast<std::size_t>(std::max(1L, std::lround(song.clipSeconds() * rate)));
}

std::shared_ptr<AudioClip> RenderSong(const Song& song, std::string name,
                                      const MusicSettings& settings, std::string& error) {
  QuietFluidSynth();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(settings.soundfont, ec)) {
    error = "no soundfont at " + settings.soundfont;
    return nullptr;
  }
  Synth s;
  fluid_settings_setnum(s.settings, "synth.sample-rate", settings.rate);
  fluid_settings_setnum(s.settings, "synth.gain", 0.5);
  fluid_settings_setint(s.settings, "synth.polyphony", 256);
  fluid_settings_setint(s.settings, "synth.cpu-cores", 1);
  fluid_settings_setint(s.settings, "synth.threadsafe-api", 0);
  fluid_settings_setint(s.settings, "synth.reverb.active", 1);
  fluid_settings_setint(s.settings, "synth.chorus.active", 1);
  fluid_settings_setnum(s.settings, "synth.reverb.room-size", 0.55);
  fluid_settings_setnum(s.settings, "synth.reverb.damp", 0.35);
  fluid_settings_setnum(s.settings, "synth.reverb.width", 0.9);
  fluid_settings_setnum(s.settings, "synth.reverb.level", 0.7);
  s.synth = new_fluid_synth(s.settings);
  const int font = s.synth ? fluid_synth_sfload(s.synth, settings.soundfont.c_str(), 1) : -1;
  if (font == FLUID_FAILED || font < 0) {
    error = "cannot load the soundfont " + settings.soundfont;
    return nullptr;
  }
  for (const SongInstrument& in : song.instruments) {
    if (in.drums) fluid_synth_set_channel_type(s.synth, in.channel, CHANNEL_TYPE_DRUM);
    if (fluid_synth_program_select(s.synth, in.channel, font, in.bank, in.program) != FLUID_OK) {
      // An instrument the soundfont lacks falls back to its bank's first sound.
      fluid_synth_program_select(s.synth, in.channel, font, in.bank, 0);
    }
    fluid_synth_cc(s.synth, in.channel, 7, in.volume);
    fluid_synth_cc(s.synth, in.channel, 10, in.pan);
    fluid_synth_cc(s.synth, in.channel, 91, in.reverb);
    fluid_synth_cc(s.synth, in.channel, 93, in.chorus);
  }

  const int rate = settings.rate;
  const auto songFrames = static_cast<long>(std::lround(song.seconds() * rate));
  const auto clipFrames = static_cast<long>(SongFrames(song, rate));
  const long renderFrames =
      song.loop ? songFrames + static_cast<long>(kLoopTailSeconds * rate) : clipFrames;
  // Rendered straight into one interleaved buffer: long tracks are tens of megabytes.
  std::vector<float> stereo(static_cast<std::size_t>(renderFrames) * 2);
  long at = 0;
  auto renderTo = [&](long until) {
    until = std::min(until, renderFrames);
    while (at < until) {
      if (settings.stop && settings.stop->load(std::memory_order_relaxed)) return false;
      const int n = static_cast<int>(std::min<long>(until - at, kBlock));
      fluid_synth_write_float(s.synth, n, stereo.data(), static_cast<int>(2 * at), 2, stereo.data(),
                              static_cast<int>(2 * at + 1), 2);
      at += n;
    }
    return true;
  };
  for (const MidiEvent& e : Schedule(song, rate, settings.seed)) {
    if (!renderTo(e.sample)) return nullptr;
    if (e.on) {
      fluid_synth_noteon(s.synth, e.channel, e.key, e.velocity);
    } else {
      fluid_synth_noteoff(s.synth, e.channel, e.key);
    }
  }
  if (!renderTo(renderFrames)) return nullptr;

  if (song.loop) {
    // What rings past the end is heard again at the start of the next time round.
    const auto loopSamples = static_cast<std::size_t>(std::max(songFrames, 1L)) * 2;
    for (std::size_t i = loopSamples; i < stereo.size(); ++i) stereo[i % loopSamples] += stereo[i];
    stereo.resize(loopSamples);
  }
  dsp::NormalizeLoudness(stereo, 2, rate, song.level, kCeilingDb);
  if (!song.loop) dsp::FadeEdges(stereo, 2, rate, 0, 0.05);
  return std::make_shared<AudioClip>(std::move(name), 2, rate, stereo);
}

}  // namespace engine
