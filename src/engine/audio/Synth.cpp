/*
 * Renders an effect by adding its layers into one mono buffer, then running echo, reverb, peak
 * scaling and edge fades over the sum. Each layer is computed sample by sample from local state:
 * its pitch gives a phase step, the phase drives an oscillator or FM pair (noise ignores it), and
 * drive, filter, envelope and gain follow. Phases count cycles from 0 to 1, not radians.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Dsp.h"

namespace engine {
namespace {

using dsp::kPi;

// Softens the jump of a saw or square at its wrap point, so high notes do not alias.
double PolyBlep(double t, double dt) {
  // The correction runs from -1 at the wrap up to 0 one step later, and from 0 to 1 over the step
  // before it. Subtracted from a saw, it makes both sides of the jump meet at 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double Oscillator(Wave wave, double phase, double dt, double width) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(2 * kPi * phase);
    case Wave::Saw:
      return 2 * phase - 1 - PolyBlep(phase, dt);
    case Wave::Square: {
      const double naive = phase < width ? 1 : -1;
      // The second term is shifted so that its wrap falls on the drop at width: with width 0.25,
      // phase 0.25 gives fmod(1.0, 1.0) = 0.
      return naive + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 1 - width, 1.0), dt);
    }
    case Wave::Triangle:
      return 4 * std::abs(phase - 0.5) - 1;
    default:
      return 0;
  }
}

double Envelope(const EffectLayer& l, double t) {
  if (t < l.attack) return t / l.attack;
  t -= l.attack;
  if (t < l.decay) return l.sustain + (1 - l.sustain) * std::exp(-5 * t / l.decay);
  t -= l.decay;
  // The decay stops at exp(-5), about 0.7% of the way above sustain, so the hold keeps that level
  // to avoid a step.
  const double level = l.sustain + (1 - l.sustain) * (l.decay > 0 ? std::exp(-5.0) : 0);
  if (t < l.hold) return level;
  t -= l.hold;
  if (t >= l.release) return 0;
  const double r = t / l.release;
  // The factor 1 - r brings the tail to exactly zero; the exponential alone would end near 1.8%.
  return level * std::exp(-4 * r) * (1 - r);
}

void RenderLayer(const EffectLayer& l, int rate, std::uint32_t seed, std::vector<float>& out) {
  const double seconds = l.seconds();
  const auto start = static_cast<std::size_t>(l.delay * rate);
  const auto frames = static_cast<std::size_t>(seconds * rate);
  dsp::Noise noise(seed);
  dsp::Svf filter;
  double phase = 0, phase2 = 0, modPhase = 0;
  const double detune = std::pow(2.0, l.detune / 1200);
  // Makes up for tanh's squashing, so an input of 1 still comes out as 1.
  const double drive = l.drive > 0 ? 1 / std::tanh(l.drive) : 1;
  for (std::size_t i = 0; i < frames && start + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double f = l.freq.At(t, seconds);
    if (!l.notes.empty()) {
      // The last note holds once the list runs out: with three notes and a step of 0.1, t = 0.35
      // gives index 3, clamped to 2.
      const auto n = std::min(l.notes.size() - 1, static_cast<std::size_t>(t / l.step));
      f *= std::pow(2.0, l.notes[n] / 12);
    }
    if (l.vibratoDepth != 0)
      f *= std::pow(2.0, l.vibratoDepth * std::sin(2 * kPi * l.vibratoRate * t) / 12);
    const double dt = std::min(f / rate, 0.5);
    double x = 0;
    if (l.wave == Wave::Noise) {
      x = noise.Next();
    } else if (l.fmRatio > 0) {
      x = std::sin(2 * kPi * phase + l.fmIndex.At(t, seconds) * std::sin(2 * kPi * modPhase));
      // Wrapped on its own, because a fractional fmRatio applied to the wrapped carrier phase
      // would jump at each wrap.
      modPhase = std::fmod(modPhase + dt * l.fmRatio, 1.0);
    } else {
      x = Oscillator(l.wave, phase, dt, l.width);
      if (l.detune != 0) {
        x = 0.5 * (x + Oscillator(l.wave, phase2, dt * detune, l.width));
        phase2 = std::fmod(phase2 + dt * detune, 1.0);
      }
    }
    phase = std::fmod(phase + dt, 1.0);
    if (l.drive > 0) x = std::tanh(l.drive * x) * drive;
    if (l.filter != dsp::FilterType::None) {
      // The cutoff moves smoothly enough when it is set every 16 samples.
      if (i % 16 == 0) filter.Set(l.filter, l.cutoff.At(t, seconds), l.q, rate);
      x = filter.Process(static_cast<float>(x));
    }
    out[start + i] += static_cast<float>(x * Envelope(l, t) * l.gain);
  }
}

}  // namespace

std::shared_ptr<AudioClip> RenderEffect(const EffectRecipe& recipe, int rate, std::uint32_t seed) {
  std::vector<float> mono(
      static_cast<std::size_t>(std::max(1.0, std::round(recipe.length * rate))));
  // Each layer gets its own seed, so two noise layers do not repeat the same samples.
  std::uint32_t layerSeed = seed * 2654435761u;
  for (const EffectLayer& layer : recipe.layers) RenderLayer(layer, rate, ++layerSeed, mono);
  if (recipe.echoMix > 0) {
    dsp::Echo(mono, rate, recipe.echoTime, recipe.echoFeedback, recipe.echoMix);
  }
  if (recipe.reverbMix > 0) dsp::Reverb(mono, rate, recipe.reverbMix, recipe.reverbSize);
  dsp::NormalizePeak(mono, recipe.level);
  dsp::FadeEdges(mono, 1, rate, 0.001, 0.01);
  return std::make_shared<AudioClip>(recipe.name, 1, rate, mono);
}

}  // namespace engine
