// Sound effects written as synthesizer settings: blocks of layers (oscillators or noise with
// envelopes, sweeps and filters) and a little echo and room. assets/audio/README.md describes
// the format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Dsp.h"
#include "engine/audio/RecipeText.h"

namespace engine {

/// A value that glides from `from` to `to` over `time` seconds (the whole layer when < 0),
/// exponentially when both ends are positive.
struct Sweep {
  double from = 0, to = 0, time = -1;
  double At(double t, double layerSeconds) const;
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };

/// One voice of an effect.
struct EffectLayer {
  Wave wave = Wave::Sine;
  Sweep freq{440, 440};       ///< Hz
  std::vector<double> notes;  ///< semitone steps played one after another (an arpeggio)
  double step = 0.08;         ///< seconds per entry of notes
  double width = 0.5;         ///< pulse width of the square
  double detune = 0;          ///< cents; a second oscillator this far up thickens the sound
  double fmRatio = 0;         ///< a sine modulator at freq x ratio (0: none) ...
  Sweep fmIndex{0, 0};        ///< ... this deep, in radians
  double vibratoRate = 0, vibratoDepth = 0;  ///< Hz, semitones
  double delay = 0;                          ///< seconds before the layer starts
  double attack = 0.002, decay = 0.2, sustain = 0, hold = 0, release = 0.05;  ///< seconds, level
  dsp::FilterType filter = dsp::FilterType::None;
  Sweep cutoff{8000, 8000};  ///< Hz
  double q = 0.7;
  double drive = 0;  ///< soft saturation before the filter
  double gain = 1;   ///< linear

  /// attack + decay + hold + release.
  double seconds() const { return attack + decay + hold + release; }
};

struct EffectRecipe {
  std::string name;
  double length = 0.5;  ///< seconds; the clip is exactly this long
  std::vector<EffectLayer> layers;
  double echoTime = 0, echoFeedback = 0, echoMix = 0;
  double reverbMix = 0, reverbSize = 0.5;
  double level = -1;  ///< peak, dBFS
};

/// Parses every "[name]" block of an effects file; nullopt with `error` at the first problem.
std::optional<std::vector<EffectRecipe>> ParseEffects(std::string_view text,
                                                      const std::string& file, RecipeError& error);

}  // namespace engine
