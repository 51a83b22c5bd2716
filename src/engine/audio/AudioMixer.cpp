/*
 * Keeps a tree of volume groups and turns their decibels into linear gain. Named parameters point
 * at groups, so SetFloat finds the group and sets its volume there. Gain is not cached: each call
 * walks from the group up to the master, so a volume change counts from the next call.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

float AudioMixer::DecibelsToGain(float decibels) {
  if (!(decibels > kMinDecibels)) return 0;  // NaN too
  // -20 dB gives 0.1 and 20 dB gives 10, which is also the result for anything higher.
  return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

void AudioMixerGroup::SetVolume(float decibels) {
  // Clamp would let a NaN through; the old volume stays instead.
  if (std::isnan(decibels)) return;
  volume_ = std::clamp(decibels, AudioMixer::kMinDecibels, AudioMixer::kMaxDecibels);
}

float AudioMixerGroup::gain() const {
  float g = AudioMixer::DecibelsToGain(volume_);
  // Stops early once the product is 0. A group at -20 dB under a parent at -20 dB, with the master
  // at 0, gives 0.1 x 0.1 x 1 = 0.01.
  for (const AudioMixerGroup* p = parent_; p && g > 0; p = p->parent_) {
    g *= AudioMixer::DecibelsToGain(p->volume_);
  }
  return g;
}

AudioMixer::AudioMixer(std::string mixerName) : name_(std::move(mixerName)) {
  // Must be the first group, as master() returns the front of the list.
  groups_.push_back(std::make_unique<AudioMixerGroup>(*this, "Master", nullptr));
}

AudioMixerGroup& AudioMixer::AddGroup(std::string groupName, AudioMixerGroup* parent) {
  // Each group has its own allocation, so references and parent pointers stay valid when the
  // vector grows.
  groups_.push_back(
      std::make_unique<AudioMixerGroup>(*this, std::move(groupName), parent ? parent : &master()));
  return *groups_.back();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view groupName) const {
  for (const auto& g : groups_) {
    if (g->name() == groupName) return g.get();
  }
  return nullptr;
}

void AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup& group) {
  for (Parameter& p : parameters_) {
    if (p.name == parameter) {
      // Exposing a name again redirects it, which keeps parameter names unique.
      p.group = &group;
      return;
    }
  }
  parameters_.push_back({std::move(parameter), &group});
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view parameter) const {
  for (const Parameter& p : parameters_) {
    if (p.name == parameter) return &p;
  }
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  const Parameter* p = FindParameter(parameter);
  if (!p) {
    Log::Warning("AUDIO",
                 "mixer '" + name_ + "' has no exposed parameter '" + std::string(parameter) + "'");
    return false;
  }
  // SetVolume would ignore a NaN silently; testing here lets the caller learn of it.
  if (std::isnan(decibels)) {
    Log::Warning("AUDIO", "mixer '" + name_ + "': " + std::string(parameter) +
                              " needs a number of decibels, got NaN; unchanged");
    return false;
  }
  // The group clamps the value, so setting 50 succeeds and GetFloat then reads 20.
  p->group->SetVolume(decibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  const Parameter* p = FindParameter(parameter);
  // The caller's variable is left untouched for an unknown name.
  if (!p) return false;
  decibels = p->group->volume();
  return true;
}

}  // namespace engine
