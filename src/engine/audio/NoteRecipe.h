// Music written as text: instruments, patterns of notes or drum steps, sections and a song
// order. assets/audio/README.md describes the format with examples.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/RecipeText.h"

namespace engine {

/// One General MIDI instrument on its own channel.
struct SongInstrument {
  std::string name;
  int channel = 0;
  bool drums = false;
  int bank = 0;
  int program = 0;  ///< 0-based; the recipe writes the 1-based number of the General MIDI list
  int volume = 100, pan = 64, reverb = 40, chorus = 0;  ///< MIDI controller values 0 to 127
};

/// A note, timed in beats from the start of the song.
struct SongNote {
  double beat = 0;
  double beats = 1;  ///< how long the key is held
  int channel = 0;
  int key = 60;  ///< MIDI key (60 = c4)
  int velocity = 96;
};

/// A parsed recipe, ready to play.
struct Song {
  std::string file;
  double tempo = 120;  ///< beats (quarter notes) per minute
  double beatsPerBar = 4;
  bool loop = false;   ///< the clip is made to repeat without a seam
  double tail = 2;     ///< seconds let ring after the end when not looping
  double level = -16;  ///< loudness the clip is brought to, RMS dBFS
  double humanizeSeconds = 0;
  int humanizeVelocity = 0;
  std::vector<SongInstrument> instruments;
  std::vector<SongNote> notes;  ///< sorted by beat
  double beats = 0;             ///< length of the song order

  double seconds() const { return beats * 60 / tempo; }
  /// The length of the clip made from it: the song, plus the tail unless it loops.
  double clipSeconds() const { return loop ? seconds() : seconds() + tail; }
};

/// Parses a recipe; nullopt with `error` set (file, line, what) at the first problem.
std::optional<Song> ParseSong(std::string_view text, const std::string& file, RecipeError& error);
/// Reads and parses a recipe file.
std::optional<Song> LoadSong(const std::string& path, RecipeError& error);

/// The MIDI key of a note name such as "c4", "f#3" or "bb2"; nullopt if it is not one.
std::optional<int> ParseNoteName(std::string_view name);

}  // namespace engine
