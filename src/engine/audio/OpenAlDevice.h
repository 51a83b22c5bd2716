// The OpenAL Soft backend: a device, its context and a fixed pool of sources ("voices").
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Only this backend includes the OpenAL headers. Each call makes its own context current,
/// so two devices (two engines) can live side by side. Main thread only.
class OpenAlDevice {
 public:
  enum class Kind { Playback, Loopback };

  /// Opens the default playback device, or a loopback device that renders into memory as
  /// 32-bit float stereo. Null with `error` set when it cannot open; the library's own
  /// complaints are folded into `error` instead of going to standard error.
  static std::unique_ptr<OpenAlDevice> Open(Kind kind, int mixRate, int maxVoices,
                                            std::string& error);
  ~OpenAlDevice();
  OpenAlDevice(const OpenAlDevice&) = delete;
  OpenAlDevice& operator=(const OpenAlDevice&) = delete;

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  /// Sources in the pool (the most sounds that can play at once).
  int voiceCount() const;

  /// Starts the clip from its beginning on a voice. An in-memory clip is uploaded on first use;
  /// a streamed one is queued a buffer at a time, from its start again when it loops.
  void Start(int voice, const AudioClipPtr& clip, float gain, float pitch, bool loop);
  void Set(int voice, float gain, float pitch, bool loop);
  /// Stops a voice and lets go of its clip.
  void Stop(int voice);
  bool IsPlaying(int voice);
  /// Seconds into the voice's clip.
  double Offset(int voice);
  /// Refills the queues of streaming voices; call every frame.
  void Update();
  /// False once the device has gone away (unplugged, server stopped).
  bool Connected();
  /// Loopback only: mixes the next `frames` frames into `stereo` (2 x frames floats).
  void Render(float* stereo, int frames);
  /// Frees the copies of clips that no longer exist.
  void CollectBuffers();
  /// Bytes held in device buffers.
  std::size_t bufferBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Kind kind_;
  std::string name_;
  OpenAlDevice(Kind kind, std::unique_ptr<Impl> impl, std::string name);
  void MakeCurrent();
};

}  // namespace engine
