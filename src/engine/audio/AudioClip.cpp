#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(frequency, 1)),
      data_(std::move(samples)),
      id_(nextClipId++) {
  // A ragged tail or an empty clip would make every reader handle it apart.
  data_.resize(std::max<std::size_t>(data_.size() / channels_, 1) * channels_, 0.0f);
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, int channels, int frequency,
                                             double seconds) {
  const auto frames = static_cast<std::size_t>(std::max(1.0, std::round(seconds * frequency)));
  return std::make_shared<AudioClip>(std::move(name), channels, frequency,
                                     std::vector<float>(frames * std::clamp(channels, 1, 2)));
}

}  // namespace engine
