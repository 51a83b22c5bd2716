// A sound as 16-bit PCM: music, voices and effects are all clips. Short clips are held in
// memory; long ones are read from a file while they play.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Where a streamed clip's samples come from. Any thread, several at once.
class PcmStream {
 public:
  virtual ~PcmStream() = default;
  /// Copies up to `frames` frames from frame `first` into `out` (frames x channels values);
  /// returns how many it copied: fewer only at the end, or when the source fails.
  virtual std::size_t Read(std::size_t first, std::int16_t* out, std::size_t frames) const = 0;
};

/// Interleaved 16-bit PCM with its rate and channel count. Immutable once shared (set the gain
/// before), so clips made on worker threads can be shared freely. Any thread.
class AudioClip {
 public:
  /// In memory. channels is 1 or 2; samples holds frames x channels values, interleaved.
  AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);
  /// In memory, from samples in -1..1, each rounded once to 16 bits (as a WAV file is).
  AudioClip(std::string name, int channels, int frequency, const std::vector<float>& samples);
  /// Streamed: `frames` frames read from `stream` as the clip plays.
  AudioClip(std::string name, int channels, int frequency, std::size_t frames,
            std::shared_ptr<const PcmStream> stream);

  /// seconds of silence (at least one frame).
  static std::shared_ptr<AudioClip> Silent(std::string name, int channels, int frequency,
                                           double seconds);
  /// A clip still being made elsewhere: it can be handed to sources at once, and a source told
  /// to play it waits until Fill brings its samples. One frame long until then.
  static std::shared_ptr<AudioClip> Late(std::string name, int channels, int frequency);
  /// A late clip only, once, from any thread: from now on it is `made` (length, samples and
  /// gain). A made clip of other channels or rate fills it with silence, with a log line.
  void Fill(std::shared_ptr<const AudioClip> made);
  /// False for a late clip until it is filled.
  bool ready() const;
  /// What a filled late clip plays (a device plays that, in memory or streamed as it is made);
  /// null otherwise.
  std::shared_ptr<const AudioClip> filledWith() const;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  /// Sample rate in Hz.
  int frequency() const { return frequency_; }
  /// Length in frames (samples per channel).
  int samples() const { return static_cast<int>(frames()); }
  /// Length in seconds.
  float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
  /// Read from a stream while playing, rather than held in memory.
  bool streamed() const { return stream_ != nullptr; }
  /// The interleaved samples of an in-memory clip; empty for a streamed one.
  const std::vector<std::int16_t>& pcm() const { return pcm_; }
  /// Copies frames as PcmStream::Read does, from memory or the stream.
  std::size_t Read(std::size_t first, std::int16_t* out, std::size_t frames) const;
  /// Every sample in -1..1, read whole: for measuring and tools, not for playing.
  std::vector<float> ToFloat() const;
  /// Bytes of sample memory this clip holds (none for a streamed clip).
  std::size_t bytes() const { return pcm_.size() * sizeof(std::int16_t); }
  /// Linear gain the clip is played at, which sets its place in the mix without touching its
  /// samples; 1 unless set.
  float gain() const { return gain_.load(std::memory_order_relaxed); }
  /// Before the clip is shared only (Fill sets a late clip's).
  void SetGain(float gain);
  /// Unique for the process; lets a device cache its copy of the clip.
  std::uint64_t id() const { return id_; }

 private:
  std::size_t frames() const { return frames_.load(std::memory_order_acquire); }
  std::string name_;
  int channels_;
  int frequency_;
  std::atomic<std::size_t> frames_{1};  // a late clip's changes once, as it is filled
  std::vector<std::int16_t> pcm_;
  std::shared_ptr<const PcmStream> stream_;
  std::atomic<float> gain_{1};
  bool late_ = false;
  std::uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// A sample in -1..1 as 16 bits, rounded: the one conversion every writer uses.
std::int16_t ToPcm16(float sample);

}  // namespace engine
