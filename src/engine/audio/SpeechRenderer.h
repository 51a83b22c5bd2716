// Announcer lines: written as text, spoken by eSpeak NG, then pitched down, compressed, driven
// and given a little room, at the mix rate.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/RecipeText.h"

namespace engine {

/// One spoken line and how it is voiced and treated.
struct VoiceLine {
  std::string name;
  std::string text;
  std::string voice = "en-us";  ///< eSpeak voice, with an optional +variant ("en-us+m3")
  int rate = 160;               ///< words per minute, before the pitch shift stretches them
  int pitch = 50, range = 50;   ///< eSpeak's base pitch and its range, 0 to 99
  double shift = 0;             ///< semitones; by resampling, so lower is also slower
  double drive = 0;             ///< saturation after compression
  double reverbMix = 0, reverbSize = 0.4;
  double level = -1;  ///< peak, dBFS
};

/// Parses a voices file: settings lines that apply to the "say" lines after them, and
/// `say NAME "text" [setting=value ...]`. nullopt with `error` at the first problem.
std::optional<std::vector<VoiceLine>> ParseVoices(std::string_view text, const std::string& file,
                                                  RecipeError& error);

struct SpeechSettings {
  /// The folder that holds espeak-ng-data; empty for the library's own.
  std::string dataPath;
  int rate = 44100;
};

/// Speaks and treats one line into a mono clip. eSpeak keeps global state, so calls are
/// serialized inside; any thread. Null, with `error` set, when eSpeak or its data is missing.
std::shared_ptr<AudioClip> RenderSpeech(const VoiceLine& line, const SpeechSettings& settings,
                                        std::string& error);

}  // namespace engine
