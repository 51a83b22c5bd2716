/*
 * Computes gated loudness from a stream of frames. Each MeasureLoudness overload only supplies a
 * reader that fills a buffer with doubles; Measure pulls pieces through it, filters every channel,
 * gathers energy in 100 ms steps, joins these into overlapping blocks and averages the blocks that
 * pass two gates. Filter state carries over between pieces, so frames must be read in order from
 * the start.
 */
#include "engine/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSilent = -200;
constexpr double kAbsoluteGate = -70, kRelativeGate = -10;

// Transposed direct form II, with coefficients already divided by a0. z1 and z2 hold the signal's
// history, so each channel needs its own copy.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;
  double Process(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of the K-weighting, from their analogue prototypes at any rate.
Biquad Shelf(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  // The tangent makes up for the bilinear transform's frequency warping, keeping the corner at f0
  // for any rate.
  const double k = std::tan(kPi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  Biquad f;
  f.b0 = (vh + vb * k / q + k * k) / a0;
  f.b1 = 2 * (k * k - vh) / a0;
  f.b2 = (vh - vb * k / q + k * k) / a0;
  f.a1 = 2 * (k * k - 1) / a0;
  f.a2 = (1 - k / q + k * k) / a0;
  return f;
}

Biquad HighPass(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(kPi * f0 / rate);
  const double a0 = 1 + k / q + k * k;
  Biquad f;
  // The three feed-forward terms sum to zero, so a constant offset adds no loudness once the
  // filter settles.
  f.b0 = 1;
  f.b1 = -2;
  f.b2 = 1;
  f.a1 = 2 * (k * k - 1) / a0;
  f.a2 = (1 - k / q + k * k) / a0;
  return f;
}

// A mean square of 0.01 gives -20.691. The test keeps zero away from the logarithm.
double ToLoudness(double meanSquare) {
  return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : kSilent;
}

// `read(first, out, count)` copies frames as doubles, like AudioClip::Read.
template <typename Read>
double Measure(std::size_t channels, std::size_t frames, double rate, Read&& read) {
  // 4410 frames at 44.1 kHz. At least 1, because inStep is raised before the comparison and would
  // never equal 0.
  const auto step = std::max<std::size_t>(static_cast<std::size_t>(rate / 10), 1);  // 100 ms
  std::vector<Biquad> shelf(channels, Shelf(rate)), highPass(channels, HighPass(rate));

  // Energy of each 100 ms step, every channel summed.
  std::vector<double> steps;
  // total also receives the unfinished last step, which never enters steps; only the short-clip
  // result uses it.
  double energy = 0, total = 0;
  std::size_t inStep = 0;
  constexpr std::size_t kChunk = 8192;
  std::vector<double> samples(kChunk * channels);
  for (std::size_t at = 0; at < frames;) {
    const std::size_t got = read(at, samples.data(), std::min(kChunk, frames - at));
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      for (std::size_t c = 0; c < channels; ++c) {
        const double y = highPass[c].Process(shelf[c].Process(samples[i * channels + c]));
        energy += y * y;
      }
      if (++inStep == step) {
        steps.push_back(energy);
        total += energy;
        energy = 0;
        inStep = 0;
      }
    }
    at += got;
  }
  total += energy;
  // Under 400 ms there is no full block, so the plain mean is used without gates. With no frames,
  // 0/0 is NaN, which fails the test in ToLoudness and gives -200.
  if (steps.size() < 4) return ToLoudness(total / static_cast<double>(frames));

  std::vector<double> blocks;  // mean squares of 400 ms blocks
  // Neighbouring blocks share three steps: ten steps make seven blocks.
  for (std::size_t j = 0; j + 4 <= steps.size(); ++j) {
    blocks.push_back((steps[j] + steps[j + 1] + steps[j + 2] + steps[j + 3]) /
                     static_cast<double>(4 * step));
  }
  auto gatedMean = [&](double gate) {
    double sum = 0;
    int n = 0;
    for (double b : blocks) {
      if (ToLoudness(b) > gate) {
        sum += b;
        ++n;
      }
    }
    return n ? sum / n : 0.0;
  };
  // The first pass finds the level that sets the second gate: a mean at -20 leaves out blocks at
  // -30 or lower. Zero means no block passed.
  const double loud = gatedMean(kAbsoluteGate);
  if (loud <= 0) return kSilent;
  return ToLoudness(gatedMean(ToLoudness(loud) + kRelativeGate));
}

}  // namespace

double MeasureLoudness(const AudioClip& clip) {
  const auto channels = static_cast<std::size_t>(clip.channels());
  // Kept outside the reader so its storage is reused from piece to piece.
  std::vector<std::int16_t> pcm;
  return Measure(channels, static_cast<std::size_t>(clip.samples()), clip.frequency(),
                 [&](std::size_t first, double* out, std::size_t count) {
                   pcm.resize(count * channels);
                   const std::size_t got = clip.Read(first, pcm.data(), count);
                   for (std::size_t i = 0; i < got * channels; ++i) out[i] = pcm[i] / 32767.0;
                   return got;
                 });
}

double MeasureLoudness(const std::vector<float>& interleaved, int channels, int rate) {
  const auto ch = static_cast<std::size_t>(std::max(channels, 1));
  // Rounds down, dropping an incomplete last frame. Measure never asks past this count, which
  // keeps the copy below in bounds.
  const std::size_t frames = interleaved.size() / ch;
  if (frames == 0) return kSilent;
  return Measure(
      ch, frames, std::max(rate, 1), [&](std::size_t first, double* out, std::size_t count) {
        std::copy_n(interleaved.begin() + static_cast<std::ptrdiff_t>(first * ch), count * ch, out);
        return count;
      });
}

}  // namespace engine
