// Test clips, level measures and an engine whose sound is mixed into memory.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "../core/EngineTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace audiotest {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

/// A mono sine of the given amplitude.
inline engine::AudioClipPtr Sine(double hz, double seconds, float amplitude = 0.5f) {
  std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = amplitude * static_cast<float>(std::sin(2 * kPi * hz * static_cast<double>(i) / kRate));
  }
  return std::make_shared<engine::AudioClip>("sine", 1, kRate, std::move(s));
}

inline float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

inline double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

/// 20 log10(x), with silence at -200 dB.
inline double Dbfs(double x) {
  return x > 1e-10 ? 20 * std::log10(x) : -200;
}

/// Amplitude of one frequency in interleaved stereo (left channel), by correlation.
inline double ToneLevel(const std::vector<float>& stereo, double hz) {
  double re = 0, im = 0;
  const std::size_t frames = stereo.size() / 2;
  for (std::size_t i = 0; i < frames; ++i) {
    const double ph = 2 * kPi * hz * static_cast<double>(i) / kRate;
    re += stereo[2 * i] * std::cos(ph);
    im += stereo[2 * i] * std::sin(ph);
  }
  return frames ? 2 * std::sqrt(re * re + im * im) / static_cast<double>(frames) : 0;
}

/// A frame-driven engine with an AudioSystem service of the given output.
struct AudioEngine {
  enginetest::FakeEngine fake;
  engine::AudioSystem* audio;
  explicit AudioEngine(engine::AudioOutput output, int maxVoices = 64)
      : audio(&fake.engine.AddService(std::make_unique<engine::AudioSystem>(
            fake.engine, engine::AudioSettings{output, kRate, maxVoices}))) {}
  engine::AudioSource& Source(const char* name = "Source") {
    auto& s = fake.engine.CreateObject(name).AddComponent<engine::AudioSource>();
    fake.Frames(1);  // Awake and OnEnable
    return s;
  }
  std::vector<float> Render(double seconds) {
    return audio->RenderLoopback(static_cast<int>(seconds * kRate));
  }
};

}  // namespace audiotest
