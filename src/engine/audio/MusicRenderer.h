// Plays a note recipe through FluidSynth and a General MIDI soundfont into a stereo clip.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NoteRecipe.h"

namespace engine {

/// The small General MIDI soundfont of the timgm6mb-soundfont package.
inline constexpr const char* kDefaultSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct MusicSettings {
  std::string soundfont = kDefaultSoundfont;
  int rate = 44100;
  /// Seeds the small timing and velocity variations of `humanize`.
  std::uint32_t seed = 1;
  /// When given and set (by another thread), the render stops early and gives nothing back:
  /// whoever wanted the track has gone.
  const std::atomic<bool>* stop = nullptr;
};

/// What, besides the recipe, decides the samples RenderSong makes: the FluidSynth version, the
/// soundfont file (path, size, time) and rate, and this renderer's own version, which is raised
/// whenever its processing changes. Cached clips are keyed by it.
std::string MusicRendererIdentity(const MusicSettings& settings);

/// The clip's length in frames: song.clipSeconds() at `rate`, at least one.
std::size_t SongFrames(const Song& song, int rate);

/// Renders offline (no audio driver), far faster than real time; each call has its own synth,
/// so calls may run on several threads at once. The clip lasts song.clipSeconds(): a looping
/// song's ringing tail is folded onto its start so it repeats without a seam. Brought to the
/// song's loudness with peaks kept under -1 dBFS. Null, with `error` set, when the soundfont
/// cannot be loaded; null with `error` empty when stopped.
std::shared_ptr<AudioClip> RenderSong(const Song& song, std::string name,
                                      const MusicSettings& settings, std::string& error);

}  // namespace engine
