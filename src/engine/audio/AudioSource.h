// A component that plays clips: one main clip (Play/Stop) and any number of one-shots.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioMixerGroup;
class AudioSystem;

/// Plays through the engine's AudioSystem service; without one it logs once and stays quiet.
/// Field changes (volume, pitch, loop, group) reach playing sounds, one-shots included, by the
/// end of the frame. Disabling the source or deactivating its object stops it. Sounds play in
/// real time: the time scale does not slow them. Main thread only.
class AudioSource : public Behaviour {
 public:
  /// The clip Play starts.
  AudioClipPtr clip;
  /// 0 to 1; multiplies every sound of this source.
  float volume = 1;
  /// Playback speed and pitch together: 2 is an octave up and half as long. 0 to 8.
  float pitch = 1;
  /// Whether the main clip starts again when it ends.
  bool loop = false;
  /// The mixer group this source's sound goes through; null sends it straight to the output.
  AudioMixerGroup* outputAudioMixerGroup = nullptr;

  /// Starts `clip` from the beginning, replacing the main clip if it was playing.
  void Play();
  /// Stops the main clip and every one-shot of this source.
  void Stop();
  /// Plays a clip once over whatever is playing, at volume x volumeScale.
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);
  /// True while the main clip or any one-shot is sounding (silent at -80 dB counts).
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool warnedNoSystem_ = false;
  AudioSystem* System();
};

}  // namespace engine
