#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

constexpr float kMaxSourceGain = 4;

// OpenAL Soft and ALSA write their failures straight to standard error, many lines for one
// missing sound card. While a device opens, standard error goes to a scratch file instead, and
// the last error line becomes part of our single log line.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = dup(STDERR_FILENO);
    if (file_ && saved_ >= 0) dup2(fileno(file_), STDERR_FILENO);
  }
  ~StderrCapture() { Restore(); }
  // Restores standard error and returns the last line that reports an error.
  std::string Restore() {
    if (saved_ < 0) return {};
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::string text;
    if (file_) {
      std::rewind(file_);
      char buf[512];
      while (std::fgets(buf, sizeof buf, file_)) text += buf;
      std::fclose(file_);
      file_ = nullptr;
    }
    std::string last;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (line.find("(EE)") != std::string::npos || line.find("rror") != std::string::npos) {
        last = line;
      }
      start = end + 1;
    }
    if (auto at = last.find("(EE) "); at != std::string::npos) last = last.substr(at + 5);
    return last;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

std::vector<ALshort> ToInt16(const std::vector<float>& in) {
  std::vector<ALshort> out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    out[i] = static_cast<ALshort>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

}  // namespace

struct OpenAlDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::vector<ALuint> sources;
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint name = 0;
    std::size_t bytes = 0;
  };
  std::unordered_map<std::uint64_t, Buffer> buffers;
  std::vector<AudioClipPtr> playing;  // per voice, keeps the clip alive while attached

  ~Impl() {
    if (context) {
      alcMakeContextCurrent(context);
      if (!sources.empty()) {
        for (ALuint s : sources) alSourceStop(s);
        for (ALuint s : sources) alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
      }
      for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.name);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  ALuint BufferFor(const AudioClipPtr& clip) {
    auto it = buffers.find(clip->id());
    if (it != buffers.end()) return it->second.name;
    Buffer b;
    b.clip = clip;
    alGenBuffers(1, &b.name);
    const std::vector<ALshort> pcm = ToInt16(clip->data());
    b.bytes = pcm.size() * sizeof(ALshort);
    alBufferData(b.name, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(b.bytes), clip->frequency());
    buffers.emplace(clip->id(), b);
    return b.name;
  }
};

OpenAlDevice::OpenAlDevice(Kind kind, std::unique_ptr<Impl> impl, std::string name)
    : impl_(std::move(impl)), kind_(kind), name_(std::move(name)) {}

OpenAlDevice::~OpenAlDevice() = default;

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(Kind kind, int mixRate, int maxVoices,
                                                 std::string& error) {
  auto impl = std::make_unique<Impl>();
  StderrCapture capture;
  std::vector<ALCint> attrs = {ALC_FREQUENCY,    mixRate,   ALC_HRTF_SOFT,      ALC_FALSE,
                               ALC_MONO_SOURCES, maxVoices, ALC_STEREO_SOURCES, maxVoices};
  if (kind == Kind::Loopback) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      error = "OpenAL has no loopback extension";
      return nullptr;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    impl->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    impl->device = openLoopback ? openLoopback(nullptr) : nullptr;
    // Float output and no limiter, so what is measured is exactly what was mixed.
    attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
  } else {
    impl->device = alcOpenDevice(nullptr);
    // Many sounds at once must not clip harshly on a real speaker.
    attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
  }
  attrs.push_back(0);
  if (impl->device) impl->context = alcCreateContext(impl->device, attrs.data());
  const std::string complaint = capture.Restore();
  if (!impl->device || !impl->context) {
    error = complaint.empty() ? "no sound device" : complaint;
    return nullptr;
  }
  alcMakeContextCurrent(impl->context);
  alDistanceModel(AL_NONE);
  impl->sources.reserve(static_cast<std::size_t>(maxVoices));
  for (int i = 0; i < maxVoices; ++i) {
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) break;  // the device has fewer sources; use what it gave
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    alSourcef(s, AL_MAX_GAIN, kMaxSourceGain);
    alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    impl->sources.push_back(s);
  }
  impl->playing.resize(impl->sources.size());
  const ALCchar* deviceName = alcGetString(impl->device, ALC_ALL_DEVICES_SPECIFIER);
  if (!deviceName || !*deviceName) deviceName = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
  std::string name = kind == Kind::Loopback ? "loopback" : (deviceName ? deviceName : "default");
  return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(kind, std::move(impl), std::move(name)));
}

void OpenAlDevice::MakeCurrent() {
  if (alcGetCurrentContext() != impl_->context) alcMakeContextCurrent(impl_->context);
}

int OpenAlDevice::voiceCount() const {
  return static_cast<int>(impl_->sources.size());
}

void OpenAlDevice::Start(int voice, const AudioClipPtr& clip, float gain, float pitch, bool loop) {
  MakeCurrent();
  const ALuint s = impl_->sources[static_cast<std::size_t>(voice)];
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(impl_->BufferFor(clip)));
  impl_->playing[static_cast<std::size_t>(voice)] = clip;
  Set(voice, gain, pitch, loop);
  alSourcePlay(s);
}

void OpenAlDevice::Set(int voice, float gain, float pitch, bool loop) {
  MakeCurrent();
  const ALuint s = impl_->sources[static_cast<std::size_t>(voice)];
  alSourcef(s, AL_GAIN, std::clamp(gain, 0.0f, kMaxSourceGain));
  alSourcef(s, AL_PITCH, std::max(pitch, 0.0f));
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlDevice::Stop(int voice) {
  MakeCurrent();
  const ALuint s = impl_->sources[static_cast<std::size_t>(voice)];
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, 0);
  impl_->playing[static_cast<std::size_t>(voice)].reset();
}

bool OpenAlDevice::IsPlaying(int voice) {
  MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(impl_->sources[static_cast<std::size_t>(voice)], AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_INITIAL;
}

double OpenAlDevice::Offset(int voice) {
  MakeCurrent();
  ALfloat seconds = 0;
  alGetSourcef(impl_->sources[static_cast<std::size_t>(voice)], AL_SEC_OFFSET, &seconds);
  return seconds;
}

bool OpenAlDevice::Connected() {
  if (!alcIsExtensionPresent(impl_->device, "ALC_EXT_disconnect")) return true;
  ALCint connected = ALC_TRUE;
  alcGetIntegerv(impl_->device, ALC_CONNECTED, 1, &connected);
  return connected != ALC_FALSE;
}

void OpenAlDevice::Render(float* stereo, int frames) {
  if (kind_ != Kind::Loopback || !impl_->renderSamples || frames <= 0) return;
  MakeCurrent();
  impl_->renderSamples(impl_->device, stereo, frames);
}

void OpenAlDevice::CollectBuffers() {
  MakeCurrent();
  for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.name);
      it = impl_->buffers.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t OpenAlDevice::bufferBytes() const {
  std::size_t total = 0;
  for (const auto& [id, b] : impl_->buffers) total += b.bytes;
  return total;
}

}  // namespace engine
