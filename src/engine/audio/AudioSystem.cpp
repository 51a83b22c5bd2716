/*
 * Keeps a fixed pool of voices, each tying one clip to the source that plays it. A new sound takes
 * a slot through Acquire and Start, and waits there if its samples are not ready. At the end of
 * the frame late clips are started, changed gain, pitch and loop values go to the device, and
 * ended voices are freed. Without a device the same voices are timed by the engine's unscaled
 * clock. A voice's index is also its index on the device, so slots stay where they are.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// How often the device's copies of clips nobody holds any more are freed.
constexpr std::uint64_t kCollectEveryFrames = 600;
// A one-shot may be raised to four times its level, about +12 dB.
constexpr float kMaxVolumeScale = 4;
}  // namespace

AudioSystem::AudioSystem(EngineContext& engine, AudioSettings settings)
    : engine_(engine), settings_(settings) {
  settings_.mixRate = std::clamp(settings_.mixRate, 8000, 192000);
  settings_.maxVoices = std::clamp(settings_.maxVoices, 1, 255);
  if (settings_.output != AudioOutput::Silent) {
    std::string error;
    const auto kind = settings_.output == AudioOutput::Loopback ? OpenAlDevice::Kind::Loopback
                                                                : OpenAlDevice::Kind::Playback;
    device_ = OpenAlDevice::Open(kind, settings_.mixRate, settings_.maxVoices, error);
    if (!device_) {
      Log::Warning("AUDIO", "no sound device (" + error + "); the game runs without sound");
    } else if (kind == OpenAlDevice::Kind::Playback) {
      Log::Info("AUDIO", "sound through '" + device_->name() + "' at " +
                             std::to_string(settings_.mixRate) + " Hz");
    }
  }
  // Indices go straight to the device, so its own voice count sets the pool size, not the number
  // asked for.
  voices_.resize(static_cast<std::size_t>(device_ ? device_->voiceCount() : settings_.maxVoices));
}

// Defined here because the unique_ptr needs the complete OpenAlDevice type to delete it.
AudioSystem::~AudioSystem() = default;

AudioOutput AudioSystem::output() const {
  if (!device_) return AudioOutput::Silent;
  return settings_.output;
}

int AudioSystem::activeVoices() const {
  int n = 0;
  for (std::size_t i = 0; i < voices_.size(); ++i) n += Sounding(static_cast<int>(i)) ? 1 : 0;
  return n;
}

std::size_t AudioSystem::deviceBytes() const {
  return device_ ? device_->bufferBytes() : 0;
}

AudioMixer& AudioSystem::Mixer(std::string_view name) {
  if (AudioMixer* m = FindMixer(name)) return *m;
  // Held by pointer, so references handed out earlier stay valid when the vector grows.
  mixers_.push_back(std::make_unique<AudioMixer>(std::string(name)));
  return *mixers_.back();
}

AudioMixer* AudioSystem::FindMixer(std::string_view name) const {
  for (const auto& m : mixers_) {
    if (m->name() == name) return m.get();
  }
  return nullptr;
}

float AudioSystem::GainOf(const Voice& v) const {
  const AudioSource& s = *v.source;
  float g = std::clamp(s.volume, 0.0f, 1.0f) * v.scale * v.clip->gain();
  if (s.outputAudioMixerGroup) g *= s.outputAudioMixerGroup->gain();
  return g;
}

bool AudioSystem::Sounding(int index) const {
  const Voice& v = voices_[static_cast<std::size_t>(index)];
  if (!v.source) return false;
  if (v.waiting) return true;
  // Without a device a held voice counts as sounding until EndOfFrame finds its time is up and
  // releases it.
  return device_ ? device_->IsPlaying(index) : true;
}

// Picks a slot for a new sound: a free or ended one first, then the oldest one-shot, then, for a
// main clip only, the oldest main clip that does not loop. Returns -1 when none may be taken.
// Nothing is stopped here; Start does that.
int AudioSystem::Acquire(bool oneShot) {
  int oldestOneShot = -1, oldestPlain = -1;
  auto older = [this](int candidate, int best) {
    return best < 0 || voices_[static_cast<std::size_t>(candidate)].serial <
                           voices_[static_cast<std::size_t>(best)].serial;
  };
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
    const Voice& v = voices_[static_cast<std::size_t>(i)];
    if (!v.source || !Sounding(i)) return i;
    if (v.oneShot) {
      if (older(i, oldestOneShot)) oldestOneShot = i;
    } else if (!v.source->loop && older(i, oldestPlain)) {
      oldestPlain = i;
    }
  }
  if (oldestOneShot >= 0) return oldestOneShot;
  // A looping main clip is music or an ambience: nothing takes its voice.
  if (!oneShot && oldestPlain >= 0) return oldestPlain;
  if (!warnedBusy_) {
    warnedBusy_ = true;
    Log::Warning("AUDIO", "all " + std::to_string(voices_.size()) +
                              " voices hold main clips; a new sound was dropped");
  }
  return -1;
}

void AudioSystem::Start(int index, AudioSource& source, AudioClipPtr clip, bool oneShot,
                        float scale) {
  // A taken voice may still be playing, so it is stopped and cleared before the new sound is
  // written in.
  Release(index);
  Voice& v = voices_[static_cast<std::size_t>(index)];
  v.source = &source;
  v.clip = std::move(clip);
  v.oneShot = oneShot;
  v.scale = scale;
  // Rises with each start, which gives Acquire its order of age even among sounds of one frame.
  v.serial = ++serial_;
  v.startFrame = frame_;
  v.waiting = !v.clip->ready();
  if (!v.waiting) StartOnDevice(index);
}

void AudioSystem::StartOnDevice(int index) {
  Voice& v = voices_[static_cast<std::size_t>(index)];
  v.position = 0;
  // The sent values record what the device was last told, so Sync can pass over voices that have
  // not changed.
  v.sentGain = GainOf(v);
  v.sentPitch = v.source->pitch;
  v.sentLoop = !v.oneShot && v.source->loop;
  if (!device_) return;
  // Only the device gets the filled clip; the voice keeps the one asked for, which GainOf and the
  // same-frame check in PlayOneShot read.
  const AudioClipPtr made = v.clip->filledWith();
  device_->Start(index, made ? made : v.clip, v.sentGain, v.sentPitch, v.sentLoop);
}

void AudioSystem::StartArrived() {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.source || !v.waiting || !v.clip->ready()) continue;
    v.waiting = false;
    // Played from its start as if asked now, and timed from this frame without a device.
    v.startFrame = frame_;
    StartOnDevice(static_cast<int>(i));
  }
}

void AudioSystem::Release(int index) {
  Voice& v = voices_[static_cast<std::size_t>(index)];
  if (!v.source) return;
  if (device_) device_->Stop(index);
  // Clears the source, which marks the slot free, and drops the voice's hold on the clip.
  v = Voice{};
}

void AudioSystem::Play(AudioSource& source) {
  if (!source.clip) return;
  // Releasing the old main clip before Acquire leaves at least one free slot, so a restart takes
  // no other sound's voice. One-shots of the source play on.
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].source == &source && !voices_[i].oneShot) Release(static_cast<int>(i));
  }
  const int index = Acquire(false);
  if (index >= 0) Start(index, source, source.clip, false, 1);
}

void AudioSystem::PlayOneShot(AudioSource& source, AudioClipPtr clip, float volumeScale) {
  if (!clip) return;
  // Clamping would let a NaN through, so it is turned into silence first.
  const float scale = std::isnan(volumeScale) ? 0 : std::clamp(volumeScale, 0.0f, kMaxVolumeScale);
  // The same clip started again on the same source in the same frame is the same sound at the
  // same instant: one voice at the loudest asked volume, instead of a pile that clips.
  for (Voice& v : voices_) {
    if (v.source == &source && v.oneShot && v.clip == clip && v.startFrame == frame_) {
      // Only the scale changes here; Sync sends the new gain. Asked for at 0.5 and then 0.8, the
      // clip plays once at 0.8.
      v.scale = std::max(v.scale, scale);
      return;
    }
  }
  const int index = Acquire(true);
  if (index >= 0) Start(index, source, std::move(clip), true, scale);
}

void AudioSystem::Stop(AudioSource& source) {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].source == &source) Release(static_cast<int>(i));
  }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].source == &source && Sounding(static_cast<int>(i))) return true;
  }
  return false;
}

void AudioSystem::Sync() {
  if (!device_) return;
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.source || v.waiting) continue;
    const float gain = GainOf(v);
    const float pitch = v.source->pitch;
    const bool loop = !v.oneShot && v.source->loop;
    if (gain == v.sentGain && pitch == v.sentPitch && loop == v.sentLoop) continue;
    v.sentGain = gain;
    v.sentPitch = pitch;
    v.sentLoop = loop;
    device_->Set(static_cast<int>(i), gain, pitch, loop);
  }
}

void AudioSystem::Retire() {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].source && !Sounding(static_cast<int>(i))) Release(static_cast<int>(i));
  }
}

void AudioSystem::LoseDevice() {
  Log::Warning("AUDIO", "the sound device '" + device_->name() +
                            "' went away; the game goes on without sound");
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    // Offsets must be read before the device is dropped; the clock in EndOfFrame carries on from
    // them.
    if (v.source && !v.waiting) v.position = device_->Offset(static_cast<int>(i));
  }
  device_.reset();
}

std::vector<float> AudioSystem::RenderLoopback(int frames) {
  if (!device_ || device_->kind() != OpenAlDevice::Kind::Loopback) {
    Log::Error("AUDIO", "RenderLoopback needs a system made with AudioOutput::Loopback");
    return {};
  }
  // Two floats for each frame, left and right.
  std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)) * 2);
  StartArrived();
  Sync();
  device_->Render(out.data(), frames);
  Retire();
  return out;
}

void AudioSystem::EndOfFrame() {
  // Checked first, so that in the frame the device is lost, late clips and running voices already
  // go by the clock.
  if (device_ && device_->kind() == OpenAlDevice::Kind::Playback && !device_->Connected()) {
    LoseDevice();
  }
  StartArrived();
  if (device_) {
    device_->Update();
    Sync();
    Retire();
    // Runs on frame 0 and then every 600 frames, about ten seconds at 60 frames a second.
    if (frame_ % kCollectEveryFrames == 0) device_->CollectBuffers();
  } else {
    // Without a device the voices keep time themselves, so game code sees the same isPlaying.
    const double dt = engine_.time().unscaledDeltaTime;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
      Voice& v = voices_[i];
      // A voice started in this frame has not yet played for any of dt, so its time begins with
      // the next frame.
      if (!v.source || v.waiting || v.startFrame == frame_) continue;
      // At pitch 2 a 3 second clip ends after 1.5 seconds. A negative pitch holds the position
      // still.
      v.position += dt * std::max(v.source->pitch, 0.0f);
      const double length = v.clip->length();
      // The small margin ends a clip whose summed frame times round to just under its length.
      if (v.position < length - 1e-6) continue;
      if (!v.oneShot && v.source->loop) {
        // Keeps the overshoot so loops do not drift: 2.01 seconds into a 2 second loop becomes
        // 0.01.
        v.position = std::fmod(v.position, length);
      } else {
        Release(static_cast<int>(i));
      }
    }
  }
  // Counted last, so sounds started during a frame share its number with this step.
  ++frame_;
}

}  // namespace engine
