/*
 * Stores sound as 16-bit PCM and serves it through Read, either from memory or from a stream. A
 * late clip is a streamed clip over a LateStream, which gives silence until Fill hands it the
 * finished clip. Fill publishes in a fixed order, gain, then length, then samples with the ready
 * flag, so a thread that sees ready() return true also sees the other values.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Atomic because clips may be constructed on several threads at once.
std::atomic<std::uint64_t> nextClipId{1};

// The samples of a late clip: silence until filled, then the made clip's.
class LateStream : public PcmStream {
 public:
  explicit LateStream(int channels) : channels_(static_cast<std::size_t>(channels)) {}
  std::size_t Read(std::size_t first, std::int16_t* out, std::size_t frames) const override {
    std::shared_ptr<const AudioClip> made;
    {
      // The lock covers only the pointer copy. The read below runs outside it, so a slow source
      // does not hold up Fill, and the copy keeps the clip alive meanwhile.
      std::lock_guard lock(mutex_);
      made = made_;
    }
    const std::size_t got = made ? made->Read(first, out, frames) : 0;
    // Pads with zeros and reports the full count, so a gap does not look like the end. If 256
    // stereo frames are asked for and 100 arrive, 156 x 2 values are cleared starting at index
    // 200.
    std::memset(out + got * channels_, 0, (frames - got) * channels_ * sizeof(std::int16_t));
    return frames;
  }
  // Const because the clip holds its stream as a pointer to const; the members it changes are
  // mutable. The first clip given is kept.
  void Fill(std::shared_ptr<const AudioClip> made) const {
    std::lock_guard lock(mutex_);
    if (!made_) made_ = std::move(made);
    // Pairs with the acquire load in ready(): what the filling thread wrote before this is visible
    // to a thread that reads true.
    ready_.store(true, std::memory_order_release);
  }
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  std::shared_ptr<const AudioClip> made() const {
    std::lock_guard lock(mutex_);
    return made_;
  }

 private:
  std::size_t channels_;
  mutable std::mutex mutex_;
  mutable std::shared_ptr<const AudioClip> made_;
  mutable std::atomic<bool> ready_{false};
};
}  // namespace

std::int16_t ToPcm16(float sample) {
  // A NaN would pass through clamp, and lround has no defined result for it.
  if (std::isnan(sample)) return 0;
  // Scaling by 32767 keeps the range symmetric: 1 gives 32767, -1 gives -32767, and 0.5 gives
  // 16383.5, which rounds to 16384.
  return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
}

AudioClip::AudioClip(std::string name, int channels, int frequency,
                     std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(frequency, 1)),
      pcm_(std::move(samples)),
      id_(nextClipId++) {
  // A ragged tail or an empty clip would make every reader handle it apart.
  frames_ = std::max<std::size_t>(pcm_.size() / static_cast<std::size_t>(channels_), 1);
  // Five stereo values make 5 / 2 = 2 frames, so the fifth is dropped; no values at all make one
  // frame of zeros.
  pcm_.resize(frames() * static_cast<std::size_t>(channels_), 0);
}

AudioClip::AudioClip(std::string name, int channels, int frequency,
                     const std::vector<float>& samples)
    : AudioClip(std::move(name), channels, frequency, [&] {
        std::vector<std::int16_t> pcm(samples.size());
        std::transform(samples.begin(), samples.end(), pcm.begin(), ToPcm16);
        return pcm;
      }()) {}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::size_t frames,
                     std::shared_ptr<const PcmStream> stream)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(frequency, 1)),
      frames_(std::max<std::size_t>(frames, 1)),
      stream_(std::move(stream)),
      id_(nextClipId++) {}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, int channels, int frequency,
                                             double seconds) {
  // The lower bound is applied before the cast, since converting a negative double to an unsigned
  // type is undefined. Half a second at 44100 Hz gives 22050 frames.
  const auto frames = static_cast<std::size_t>(std::max(1.0, std::round(seconds * frequency)));
  return std::make_shared<AudioClip>(
      std::move(name), channels, frequency,
      std::vector<std::int16_t>(frames * static_cast<std::size_t>(std::clamp(channels, 1, 2))));
}

std::shared_ptr<AudioClip> AudioClip::Late(std::string name, int channels, int frequency) {
  // Clamped here as well as in the constructor, so that the stream and the clip agree on the size
  // of a frame.
  channels = std::clamp(channels, 1, 2);
  auto clip = std::make_shared<AudioClip>(std::move(name), channels, frequency, 1,
                                          std::make_shared<LateStream>(channels));
  // The casts of stream_ to LateStream rely on this flag; it is set only here, where the stream is
  // known to be one.
  clip->late_ = true;
  return clip;
}

void AudioClip::Fill(std::shared_ptr<const AudioClip> made) {
  if (!late_ || !made || ready()) return;
  if (made->channels() != channels_ || made->frequency() != frequency_) {
    // Its samples would not fit the frames this clip reads: silence of the same length.
    Log::Error("AUDIO", "'" + made->name() + "' was made with other channels or rate than asked; " +
                            name_ + " is silent");
    // From here on made is the silent replacement, so the gain stored below is its default of 1.
    made = Silent(made->name(), channels_, frequency_, made->length());
  }
  // Length and gain first: a voice that sees the clip ready starts at once, with them.
  gain_.store(made->gain(), std::memory_order_relaxed);
  frames_.store(static_cast<std::size_t>(made->samples()), std::memory_order_release);
  std::static_pointer_cast<const LateStream>(stream_)->Fill(std::move(made));
}

std::shared_ptr<const AudioClip> AudioClip::filledWith() const {
  return late_ ? std::static_pointer_cast<const LateStream>(stream_)->made() : nullptr;
}

bool AudioClip::ready() const {
  return !late_ || std::static_pointer_cast<const LateStream>(stream_)->ready();
}

std::size_t AudioClip::Read(std::size_t first, std::int16_t* out, std::size_t frames) const {
  const std::size_t total = this->frames();
  // Also protects the unsigned subtraction below from wrapping. With 1000 frames in all, asking
  // for 256 from frame 900 is cut to 100.
  if (first >= total) return 0;
  frames = std::min(frames, total - first);
  if (stream_) return stream_->Read(first, out, frames);
  const auto ch = static_cast<std::size_t>(channels_);
  std::memcpy(out, pcm_.data() + first * ch, frames * ch * sizeof(std::int16_t));
  return frames;
}

std::vector<float> AudioClip::ToFloat() const {
  const auto ch = static_cast<std::size_t>(channels_);
  // Taken once, because a late clip's length may change between two calls and the buffers must
  // match.
  const std::size_t total = frames();
  std::vector<std::int16_t> pcm(total * ch);
  const std::size_t got = Read(0, pcm.data(), total);
  std::vector<float> out(total * ch, 0.0f);
  // Values the read did not deliver stay at 0.
  for (std::size_t i = 0; i < got * ch; ++i) out[i] = pcm[i] / 32767.0f;
  return out;
}

void AudioClip::SetGain(float gain) {
  // Infinity and NaN both become 1 rather than being clamped.
  gain_.store(std::isfinite(gain) ? std::clamp(gain, 0.0f, 4.0f) : 1.0f, std::memory_order_relaxed);
}

}  // namespace engine
