// A sound held in memory as PCM samples: music, voices and effects are all clips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Interleaved 32-bit float PCM (-1 to 1) with its rate and channel count. Immutable once made,
/// so clips rendered on worker threads can be shared freely. Any thread.
class AudioClip {
 public:
  /// channels is 1 or 2; samples holds frames x channels values, interleaved.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

  /// seconds of silence (at least one frame).
  static std::shared_ptr<AudioClip> Silent(std::string name, int channels, int frequency,
                                           double seconds);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  /// Sample rate in Hz.
  int frequency() const { return frequency_; }
  /// Length in frames (samples per channel).
  int samples() const { return static_cast<int>(data_.size() / channels_); }
  /// Length in seconds.
  float length() const { return static_cast<float>(samples()) / frequency_; }
  /// The interleaved samples.
  const std::vector<float>& data() const { return data_; }
  /// Bytes of sample memory this clip holds.
  std::size_t bytes() const { return data_.size() * sizeof(float); }
  /// Unique for the process; lets a device cache its copy of the clip.
  std::uint64_t id() const { return id_; }

 private:
  std::string name_;
  int channels_;
  int frequency_;
  std::vector<float> data_;
  std::uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
