// `squid --sample ui`: every interface widget over a busy stretch of the city, an animator
// cycling its states and an immediate-mode label.
#pragma once

#include <functional>

namespace engine {
class Scene;
}

namespace content {

/// Builds the sample scene.
void BuildUiSample(engine::Scene& scene);

/// What the sample's controls do with sound. Until the audio engine is wired in, a button press
/// and the music slider only log; the audio wiring replaces these (a click source's PlayOneShot
/// and the music mixer's SetFloat("MusicVolume", dB)).
struct UiSampleSound {
  std::function<void()> playClick;
  std::function<void(float decibels)> setMusicVolume;
};
UiSampleSound& UiSampleSoundHooks();

}  // namespace content
