/*
 * Hands a source's calls to the engine's AudioSystem, which owns the voices, and lists the source
 * in the engine's registry between enable and disable. Starting a sound needs an active, enabled
 * source; stopping does not. The service is looked up on each call, so one added later is picked
 * up.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem* AudioSource::System() {
  AudioSystem* system = gameObject().engine().GetService<AudioSystem>();
  if (!system && !warnedNoSystem_) {
    warnedNoSystem_ = true;
    Log::Warning("AUDIO", "audio source on '" + name() +
                              "' has no AudioSystem to play through; add one to the engine "
                              "with AddService");
  }
  return system;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AUDIO", "cannot play a disabled audio source ('" + name() + "')");
    return;
  }
  if (AudioSystem* s = System()) s->Play(*this);
}

void AudioSource::Stop() {
  // Skips System() so that disabling a source in an engine without audio logs no warning.
  if (AudioSystem* s = gameObject().engine().GetService<AudioSystem>()) s->Stop(*this);
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::Warning("AUDIO", "cannot play a disabled audio source ('" + name() + "')");
    return;
  }
  if (AudioSystem* s = System()) s->PlayOneShot(*this, std::move(oneShot), volumeScale);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* s = gameObject().engine().GetService<AudioSystem>();
  return s && s->IsPlaying(*this);
}

void AudioSource::OnEnable() {
  gameObject().engine().registry<AudioSource>().Add(this);
}

void AudioSource::OnDisable() {
  // Voices keep a bare pointer to their source, so they are released before it is switched off.
  Stop();
  gameObject().engine().registry<AudioSource>().Remove(this);
}

void AudioSource::OnDestroy() {
  Stop();
  gameObject().engine().registry<AudioSource>().Remove(this);
}

}  // namespace engine
