/*
 * Shapes float sample buffers in memory: filters, reverb, echo, dynamics, level, fades,
 * resampling, trimming and noise. Functions that take a channel count expect interleaved frames,
 * and the ones with a mono buffer treat it as a single channel. Most work in place and stand
 * alone, so the caller chooses the order; NormalizeLoudness is the one that ends by running
 * another, Limit. Only the filter and the noise generator carry state from one call to the next.
 */
#include "engine/audio/Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace engine::dsp {

double ToDecibels(double gain) {
  // The floor keeps silence from becoming minus infinity, and 1e-10 is itself -200 dB, so the
  // curve has no jump there. A gain of 0.5 gives about -6.02.
  return gain > 1e-10 ? 20 * std::log10(gain) : -200;
}
double FromDecibels(double decibels) {
  return std::pow(10.0, decibels / 20);
}

float Peak(const std::vector<float>& samples) {
  float p = 0;
  for (float v : samples) p = std::max(p, std::abs(v));
  return p;
}

double Rms(const std::vector<float>& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Works out the coefficients of a state variable filter. The two integrator states are left alone,
// so the cutoff can be moved between samples without restarting the filter.
void Svf::Set(FilterType type, double cutoff, double q, double rate) {
  type_ = type;
  // The tangent below shoots up towards half the sample rate, so the cutoff stops short of it:
  // 21609 Hz at a rate of 44100.
  const double fc = std::clamp(cutoff, 10.0, 0.49 * rate);
  g_ = std::tan(kPi * fc / rate);
  k_ = 1 / std::clamp(q, 0.3, 30.0);
  a1_ = 1 / (1 + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

float Svf::Process(float x) {
  if (type_ == FilterType::None) return x;
  // v1 is the band output and v2 the low one; the high output is what remains of x after both are
  // taken out.
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // The states may change only now, since v1 and v2 are both computed from their old values.
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  switch (type_) {
    case FilterType::Lowpass:
      return static_cast<float>(v2);
    case FilterType::Highpass:
      return static_cast<float>(x - k_ * v1 - v2);
    case FilterType::Bandpass:
      return static_cast<float>(k_ * v1);  // a gain of 1 at the centre
    default:
      return x;
  }
}

// Sends the signal through eight combs side by side, then four allpasses in a row. The buffer
// keeps its length, so a tail that should ring on needs silence at the end beforehand.
void Reverb(std::vector<float>& mono, int rate, double mix, double size) {
  if (mix <= 0 || mono.empty()) return;
  constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
  // Delays are given in samples at 44100 Hz and scaled to keep their time: 1116 becomes 558 at
  // 22050.
  const double scale = rate / 44100.0;
  // Runs from 0.7 to 0.98, below 1 so the combs die away. A size of 0.5 gives 0.84.
  const double feedback = 0.7 + 0.28 * std::clamp(size, 0.0, 1.0);
  constexpr double kDamp = 0.35, kInputGain = 0.015 * 3;
  struct Line {
    std::vector<float> buf;
    std::size_t at = 0;
    float low = 0;
  };
  std::vector<Line> combs, allpasses;
  for (int n : kCombs) combs.push_back({std::vector<float>(std::max(1, int(n * scale))), 0, 0});
  for (int n : kAllpasses) {
    allpasses.push_back({std::vector<float>(std::max(1, int(n * scale))), 0, 0});
  }
  for (float& sample : mono) {
    const float in = static_cast<float>(sample * kInputGain);
    float wet = 0;
    for (Line& c : combs) {
      const float out = c.buf[c.at];
      // A one-pole low-pass inside the loop, so high tones fade faster than low ones on each pass.
      c.low = static_cast<float>(out * (1 - kDamp) + c.low * kDamp);
      c.buf[c.at] = static_cast<float>(in + c.low * feedback);
      c.at = (c.at + 1) % c.buf.size();
      wet += out;
    }
    for (Line& a : allpasses) {
      const float stored = a.buf[a.at];
      // The line must be written before wet is replaced, as it stores the allpass input.
      a.buf[a.at] = wet + stored * 0.5f;
      wet = stored - wet;
      a.at = (a.at + 1) % a.buf.size();
    }
    // Dry sound falls only half as fast as wet rises: a mix of 0.4 gives 0.8 dry and 0.4 wet.
    sample = static_cast<float>(sample * (1 - mix * 0.5) + wet * mix);
  }
}

// Adds repeats without lengthening the buffer. With feedback 0.5 and mix 0.4, a click of 1 is
// followed by 0.4, 0.2 and 0.1, one delay apart. Repeats fade only while feedback is below 1.
void Echo(std::vector<float>& mono, int rate, double seconds, double feedback, double mix) {
  const auto delay = static_cast<std::size_t>(std::max(0.0, seconds) * rate);
  if (delay == 0 || mix <= 0 || mono.size() <= delay) return;
  std::vector<float> line(mono.size(), 0.0f);  // what the echo adds at each sample
  for (std::size_t i = delay; i < mono.size(); ++i) {
    line[i] = static_cast<float>(mono[i - delay] + feedback * line[i - delay]);
  }
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] += static_cast<float>(mix * line[i]);
}

void Compress(std::vector<float>& mono, int rate, double thresholdDb, double ratio,
              double attackSeconds, double releaseSeconds, double makeupDb) {
  // Per-sample smoothing factors; the shortest time allowed keeps the division away from zero.
  const double attack = std::exp(-1 / (std::max(attackSeconds, 1e-4) * rate));
  const double release = std::exp(-1 / (std::max(releaseSeconds, 1e-4) * rate));
  // The share of the overshoot to remove. At ratio 4 it is 0.75, so a level 8 dB over the
  // threshold is cut by 6 and ends 2 over.
  const double slope = 1 - 1 / std::max(ratio, 1.0);
  const double makeup = FromDecibels(makeupDb);
  double env = 0;
  for (float& s : mono) {
    const double level = std::abs(s);
    env = level > env ? attack * env + (1 - attack) * level : release * env + (1 - release) * level;
    const double over = ToDecibels(env) - thresholdDb;
    const double reduction = over > 0 ? -over * slope : 0;
    s = static_cast<float>(s * FromDecibels(reduction) * makeup);
  }
}

void Limit(std::vector<float>& samples, int channels, int rate, double ceilingDb) {
  channels = std::max(channels, 1);
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  if (frames == 0) return;
  const double ceiling = FromDecibels(ceilingDb);
  // About 2 ms, 88 frames at 44100 Hz. At least 1, because the average below divides by it.
  const auto look = static_cast<std::size_t>(std::max(1.0, 0.002 * rate));
  // need[f]: the gain frame f needs on its own. Then, in place, the least gain needed anywhere
  // in the next `look` frames (a sliding minimum; the window keeps its own copies of values).
  std::vector<float> need(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    float peak = 0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(samples[f * channels + c]));
    // All channels of a frame share one gain, which keeps the stereo image still. A peak of 2
    // under a ceiling of 1 needs 0.5.
    need[f] = peak > ceiling ? static_cast<float>(ceiling / peak) : 1.0f;
  }
  std::deque<std::pair<std::size_t, float>> window;
  // Walking backwards, the window holds the frames ahead with values rising from front to back, so
  // the front is the minimum. Each frame enters once and leaves at most once, which keeps the cost
  // linear.
  for (std::size_t i = frames; i-- > 0;) {
    while (!window.empty() && window.back().second >= need[i]) window.pop_back();
    window.emplace_back(i, need[i]);
    while (window.front().first > i + look) window.pop_front();
    need[i] = window.front().second;
  }
  // That minimum averaged over the last `look` frames glides the gain down before each peak,
  // reaching at most what the peak needs when it arrives; then the gain recovers slowly.
  const double release = std::exp(-1 / (0.06 * rate));
  double sum = 0, gain = 1;
  for (std::size_t f = 0; f < frames; ++f) {
    sum += need[f];
    if (f >= look) sum -= need[f - look];
    const double smooth = sum / static_cast<double>(std::min(f + 1, look));
    // The gain is never above this target, and so never above what the frame needs, even in the
    // first frames where the average covers fewer values.
    const double target = std::min(smooth, static_cast<double>(need[f]));
    // Drops at once, since the average has already smoothed the way down; climbs back with a 60 ms
    // time constant.
    gain = target < gain ? target : release * gain + (1 - release) * target;
    for (int c = 0; c < channels; ++c) samples[f * channels + c] *= static_cast<float>(gain);
  }
}

void NormalizeLoudness(std::vector<float>& samples, int channels, int rate, double targetDb,
                       double ceilingDb) {
  const double rms = Rms(samples);
  // Near silence is left alone rather than raised by an enormous gain.
  if (rms < 1e-9) return;
  const auto gain = static_cast<float>(FromDecibels(targetDb) / rms);
  for (float& s : samples) s *= gain;
  // The gain may have pushed peaks over the ceiling. Limiting them can leave the final loudness a
  // little under the target.
  Limit(samples, channels, rate, ceilingDb);
}

void NormalizePeak(std::vector<float>& samples, double peakDb) {
  const float peak = Peak(samples);
  if (peak < 1e-9f) return;
  const auto gain = static_cast<float>(FromDecibels(peakDb) / peak);
  for (float& s : samples) s *= gain;
}

void FadeEdges(std::vector<float>& samples, int channels, int rate, double fadeIn, double fadeOut) {
  channels = std::max(channels, 1);
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  const auto in = std::min(frames, static_cast<std::size_t>(fadeIn * rate));
  const auto out = std::min(frames, static_cast<std::size_t>(fadeOut * rate));
  for (std::size_t f = 0; f < in; ++f) {
    // The first frame is silent and the ramp ends just short of 1: over 4 frames it is 0, 0.25,
    // 0.5, 0.75. Where both fades overlap, their gains multiply.
    const float g = static_cast<float>(f) / static_cast<float>(in);
    for (int c = 0; c < channels; ++c) samples[f * channels + c] *= g;
  }
  for (std::size_t f = 0; f < out; ++f) {
    const float g = static_cast<float>(f) / static_cast<float>(out);
    for (int c = 0; c < channels; ++c) samples[(frames - 1 - f) * channels + c] *= g;
  }
}

void Saturate(std::vector<float>& samples, double drive) {
  if (drive <= 0) return;
  // Scales the curve so that 1 stays 1 while quieter samples rise: at drive 2, 0.5 becomes about
  // 0.79.
  const double norm = 1 / std::tanh(drive);
  for (float& s : samples) s = static_cast<float>(std::tanh(drive * s) * norm);
}

// Reads the input every `step` samples through a windowed sinc. A step of 2 gives half the length
// and, at the same rate, sounds an octave up.
std::vector<float> Resample(const std::vector<float>& mono, double step) {
  // Written as a negation so that a NaN step is refused too.
  if (mono.empty() || !(step > 0)) return {};
  // When samples are being dropped, tones above the new limit would fold back as false ones, so
  // the cutoff falls and the kernel widens: step 2 gives 0.5 and a half-width of 16.
  const double cutoff = std::min(1.0, 1 / step);
  const double half = 8 / cutoff;  // kernel half-width in input samples
  const auto outSize = static_cast<std::size_t>(static_cast<double>(mono.size()) / step);
  std::vector<float> out(outSize);
  const auto last = static_cast<long>(mono.size()) - 1;
  for (std::size_t j = 0; j < outSize; ++j) {
    const double x = static_cast<double>(j) * step;
    const long lo = std::max(0L, static_cast<long>(std::ceil(x - half)));
    const long hi = std::min(last, static_cast<long>(std::floor(x + half)));
    double acc = 0;
    for (long n = lo; n <= hi; ++n) {
      const double t = x - static_cast<double>(n);
      const double u = t * cutoff;
      const double sinc = std::abs(u) < 1e-9 ? 1 : std::sin(kPi * u) / (kPi * u);
      // A Blackman window, which reaches zero at the kernel's edges so that cutting it off there
      // leaves no step.
      const double w = 0.42 + 0.5 * std::cos(kPi * t / half) + 0.08 * std::cos(2 * kPi * t / half);
      // The factor `cutoff` makes up for the wider kernel, keeping the level the same at any step.
      acc += mono[static_cast<std::size_t>(n)] * cutoff * sinc * w;
    }
    out[j] = static_cast<float>(acc);
  }
  return out;
}

void TrimSilence(std::vector<float>& mono, int rate, double thresholdDb, double padSeconds) {
  const auto threshold = static_cast<float>(FromDecibels(thresholdDb));
  std::size_t first = mono.size(), last = 0;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    if (std::abs(mono[i]) >= threshold) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first > last) return;
  const auto pad = static_cast<std::size_t>(padSeconds * rate);
  // These are unsigned, so the pad is compared first to avoid wrapping below zero: a start at 1000
  // with a pad of 441 moves to 559.
  first = first > pad ? first - pad : 0;
  last = std::min(mono.size() - 1, last + pad);
  mono = std::vector<float>(mono.begin() + static_cast<long>(first),
                            mono.begin() + static_cast<long>(last) + 1);
}

// A xorshift generator: the same starting state gives the same noise. The state must not be 0,
// because shifts and xors would keep it there.
float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

}  // namespace engine::dsp
