// Small signal-processing pieces shared by the synthesizer, the voices and the music: filters,
// a reverb, dynamics, resampling and level measures. Pure functions and small state objects;
// any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::dsp {

constexpr double kPi = 3.14159265358979323846;

/// 20 log10(x); -200 for silence.
double ToDecibels(double gain);
double FromDecibels(double decibels);

/// Largest absolute sample.
float Peak(const std::vector<float>& samples);
/// Root mean square over every sample.
double Rms(const std::vector<float>& samples);

enum class FilterType { None, Lowpass, Highpass, Bandpass };

/// A state-variable filter (topology-preserving form): stable while its cutoff moves every
/// sample, which the synthesizer's sweeps need.
class Svf {
 public:
  /// cutoff in Hz (kept below Nyquist), q from 0.5 (soft) to 20 (ringing).
  void Set(FilterType type, double cutoff, double q, double rate);
  float Process(float x);
  void Reset() { ic1_ = ic2_ = 0; }

 private:
  FilterType type_ = FilterType::None;
  double g_ = 0, k_ = 1.4, a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
};

/// A room: eight damped combs into four allpasses, tuned for 44.1 kHz and scaled to `rate`.
/// mix 0 is dry; size 0 to 1 sets the decay; mono in place.
void Reverb(std::vector<float>& mono, int rate, double mix, double size);

/// A feedback echo: repeats after `seconds`, each `feedback` times the last, mixed at `mix`.
void Echo(std::vector<float>& mono, int rate, double seconds, double feedback, double mix);

/// Feed-forward compressor on a mono signal: above thresholdDb the level rises only 1/ratio as
/// fast; makeupDb is added after.
void Compress(std::vector<float>& mono, int rate, double thresholdDb, double ratio,
              double attackSeconds, double releaseSeconds, double makeupDb);

/// Keeps interleaved samples under ceilingDb with a short look-ahead, so peaks are turned down
/// smoothly instead of clipped.
void Limit(std::vector<float>& samples, int channels, int rate, double ceilingDb);

/// Scales interleaved samples so their RMS is targetDb, then limits peaks to ceilingDb.
void NormalizeLoudness(std::vector<float>& samples, int channels, int rate, double targetDb,
                       double ceilingDb);
/// Scales samples so their peak is peakDb.
void NormalizePeak(std::vector<float>& samples, double peakDb);

/// Linear fades at both ends of interleaved samples, in seconds.
void FadeEdges(std::vector<float>& samples, int channels, int rate, double fadeIn, double fadeOut);

/// Soft saturation: tanh(drive x) / tanh(drive); drive 0 leaves the signal alone.
void Saturate(std::vector<float>& samples, double drive);

/// Reads a mono signal at `step` input samples per output sample (step < 1 stretches it and
/// lowers its pitch) with a windowed-sinc kernel, low-passed when shrinking.
std::vector<float> Resample(const std::vector<float>& mono, double step);

/// Drops leading and trailing samples quieter than thresholdDb, keeping `padSeconds` around.
void TrimSilence(std::vector<float>& mono, int rate, double thresholdDb, double padSeconds);

/// A small, fast generator for noise; the same seed gives the same sound.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  /// Uniform in [-1, 1].
  float Next();

 private:
  std::uint32_t state_;
};

}  // namespace engine::dsp
