// The engine's sound service: the output device, the mixers and a pool of voices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/System.h"

namespace engine {

class EngineContext;

class AudioSource;
class OpenAlDevice;

/// How the system sounds.
enum class AudioOutput {
  Device,    ///< the default sound device (falls back to Silent, with one log line)
  Loopback,  ///< mixed into memory by RenderLoopback, for exact tests
  Silent,    ///< no device: sources still play and end in real time, unheard
};

struct AudioSettings {
  AudioOutput output = AudioOutput::Device;
  /// Output sample rate in Hz.
  int mixRate = 44100;
  /// The most sounds that play at once. When all are busy a new one-shot takes the voice of
  /// the oldest one-shot; a main clip (music, loops) is never taken by a one-shot.
  int maxVoices = 64;
};

/// Added to the engine with AddService; sources find it through their object's engine. Its
/// end-of-frame step pushes source changes to the device and retires sounds that ended.
/// Main thread only.
class AudioSystem : public System {
 public:
  explicit AudioSystem(EngineContext& engine, AudioSettings settings = {});
  ~AudioSystem() override;

  /// What is in use: Silent when no device opened or it went away.
  AudioOutput output() const;
  int mixRate() const { return settings_.mixRate; }
  /// The size of the voice pool.
  int voiceCount() const { return static_cast<int>(voices_.size()); }
  /// Voices now sounding.
  int activeVoices() const;
  /// Bytes of clip copies held by the device.
  std::size_t deviceBytes() const;

  /// The mixer with this name, made (with its "Master" group) on first use; it lives as long as
  /// the system.
  AudioMixer& Mixer(std::string_view name);
  /// The mixer with this name, or nullptr.
  AudioMixer* FindMixer(std::string_view name) const;

  /// Loopback only: mixes the next `frames` frames and returns them as interleaved stereo.
  /// Empty, with a log line, for other outputs.
  std::vector<float> RenderLoopback(int frames);

  SystemPhase phase() const override { return SystemPhase::Audio; }
  void EndOfFrame() override;

 private:
  friend class AudioSource;
  struct Voice {
    AudioSource* source = nullptr;  // null: free
    AudioClipPtr clip;
    bool oneShot = false;
    float scale = 1;
    std::uint64_t serial = 0;
    std::uint64_t startFrame = 0;
    double position = 0;  // seconds into the clip, kept while there is no device
    float sentGain = -1, sentPitch = -1;
    bool sentLoop = false;
    bool waiting = false;  // for its late clip's samples; starts once they arrive
  };
  EngineContext& engine_;
  AudioSettings settings_;
  std::unique_ptr<OpenAlDevice> device_;
  std::vector<Voice> voices_;
  std::vector<std::unique_ptr<AudioMixer>> mixers_;
  std::uint64_t serial_ = 0;
  std::uint64_t frame_ = 0;
  bool warnedBusy_ = false;

  void Play(AudioSource& source);
  void PlayOneShot(AudioSource& source, AudioClipPtr clip, float volumeScale);
  void Stop(AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;

  int Acquire(bool oneShot);
  void Start(int index, AudioSource& source, AudioClipPtr clip, bool oneShot, float scale);
  void StartOnDevice(int index);
  void StartArrived();
  void Release(int index);
  bool Sounding(int index) const;
  float GainOf(const Voice& v) const;
  void Sync();
  void Retire();
  void LoseDevice();
};

}  // namespace engine
