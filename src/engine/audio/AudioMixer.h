// Mixer groups with volumes in decibels, and named parameters that settings screens change.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

/// A bus that sources send their sound through. Its volume multiplies the gain of every source
/// routed to it and to its child groups. Main thread only.
class AudioMixerGroup {
 public:
  AudioMixerGroup(AudioMixer& mixer, std::string groupName, AudioMixerGroup* parentGroup)
      : mixer_(mixer), name_(std::move(groupName)), parent_(parentGroup) {}

  const std::string& name() const { return name_; }
  AudioMixer& audioMixer() const { return mixer_; }
  AudioMixerGroup* parent() const { return parent_; }
  /// Volume in decibels, from kMinDecibels to kMaxDecibels; 0 by default.
  float volume() const { return volume_; }
  void SetVolume(float decibels);
  /// Linear gain of this group and its parents together.
  float gain() const;

 private:
  AudioMixer& mixer_;
  std::string name_;
  AudioMixerGroup* parent_;
  float volume_ = 0;
};

/// A set of groups under one "Master" group, with exposed parameters (names such as
/// "MusicVolume") that set a group's volume in decibels. Groups live as long as the mixer.
/// Main thread only.
class AudioMixer {
 public:
  /// At or below this a group is silent (gain 0); sources routed to it keep playing.
  static constexpr float kMinDecibels = -80;
  static constexpr float kMaxDecibels = 20;
  /// 10^(dB/20), and exactly 0 at kMinDecibels or below.
  static float DecibelsToGain(float decibels);

  explicit AudioMixer(std::string mixerName);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  const std::string& name() const { return name_; }
  AudioMixerGroup& master() { return *groups_.front(); }
  /// Adds a group under parent (the master group when null).
  AudioMixerGroup& AddGroup(std::string groupName, AudioMixerGroup* parent = nullptr);
  /// The group with exactly this name, or nullptr.
  AudioMixerGroup* FindGroup(std::string_view groupName) const;

  /// Makes `parameter` set the volume of `group`.
  void ExposeVolume(std::string parameter, AudioMixerGroup& group);
  /// Sets an exposed parameter in decibels (clamped to the volume range). False, with a log
  /// line, for an unknown name or a value that is not a number.
  bool SetFloat(std::string_view parameter, float decibels);
  /// Reads an exposed parameter; false for an unknown name.
  bool GetFloat(std::string_view parameter, float& decibels) const;

 private:
  struct Parameter {
    std::string name;
    AudioMixerGroup* group;
  };
  std::string name_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<Parameter> parameters_;
  const Parameter* FindParameter(std::string_view parameter) const;
};

}  // namespace engine
