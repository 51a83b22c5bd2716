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

// A streamed clip plays from a short queue of these, refilled as each one finishes: about a
// second ahead at 44.1 kHz, so a slow frame does not starve it.
constexpr std::size_t kStreamFrames = 8192;
constexpr int kStreamBuffers = 6;

ALenum FormatOf(const AudioClip& clip) {
  return clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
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
  // Per voice: the queue of a streamed clip, made when it starts and freed when it stops.
  struct Stream {
    std::vector<ALuint> buffers;
    std::size_t next = 0;                   // the next frame to queue
    std::size_t consumed = 0;               // frames of finished buffers, for the offset
    std::vector<std::size_t> queuedFrames;  // per queued buffer, oldest first
    bool loop = false;
    bool ended = false;  // nothing more to queue
  };
  std::vector<Stream> streams;
  std::vector<ALshort> scratch;

  ~Impl() {
    if (context) {
      alcMakeContextCurrent(context);
      if (!sources.empty()) {
        for (ALuint s : sources) alSourceStop(s);
        for (ALuint s : sources) alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
      }
      for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.name);
      for (Stream& st : streams) {
        if (!st.buffers.empty())
          alDeleteBuffers(static_cast<ALsizei>(st.buffers.size()), st.buffers.data());
      }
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
    b.bytes = clip->bytes();
    alBufferData(b.name, FormatOf(*clip), clip->pcm().data(), static_cast<ALsizei>(b.bytes),
                 clip->frequency());
    buffers.emplace(clip->id(), b);
    return b.name;
  }

  // Fills one buffer from the stream, wrapping to the start when looping; false when there
  // was nothing left to put in it.
  bool Fill(Stream& st, const AudioClip& clip, ALuint buffer) {
    const auto ch = static_cast<std::size_t>(clip.channels());
    const auto frames = static_cast<std::size_t>(clip.samples());
    scratch.resize(kStreamFrames * ch);
    std::size_t filled = 0;
    while (filled < kStreamFrames && !st.ended) {
      const std::size_t got =
          clip.Read(st.next, scratch.data() + filled * ch, kStreamFrames - filled);
      filled += got;
      st.next += got;
      if (st.next >= frames && st.loop) {
        st.next = 0;
      } else if (st.next >= frames || got == 0) {
        // A read that fails ends the clip rather than spinning on it.
        st.ended = true;
      }
    }
    if (filled == 0) return false;
    alBufferData(buffer, FormatOf(clip), scratch.data(),
                 static_cast<ALsizei>(filled * ch * sizeof(ALshort)), clip.frequency());
    st.queuedFrames.push_back(filled);
    return true;
  }

  // Takes back the buffers a streaming voice has played and queues them again with what comes
  // next; restarts a voice that ran dry while its clip goes on.
  void Refill(std::size_t voice) {
    Stream& st = streams[voice];
    const AudioClipPtr& clip = playing[voice];
    if (!clip || !clip->streamed()) return;
    const ALuint s = sources[voice];
    ALint processed = 0;
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
      ALuint b = 0;
      alSourceUnqueueBuffers(s, 1, &b);
      if (!st.queuedFrames.empty()) {
        st.consumed += st.queuedFrames.front();
        st.queuedFrames.erase(st.queuedFrames.begin());
      }
      if (Fill(st, *clip, b)) alSourceQueueBuffers(s, 1, &b);
    }
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && queued > 0) alSourcePlay(s);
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
  impl->streams.resize(impl->sources.size());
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
  const auto v = static_cast<std::size_t>(voice);
  const ALuint s = impl_->sources[v];
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, 0);
  impl_->playing[v] = clip;
  Impl::Stream& st = impl_->streams[v];
  st.next = st.consumed = 0;
  st.queuedFrames.clear();
  st.ended = false;
  st.loop = loop;
  if (clip->streamed()) {
    if (st.buffers.empty()) {
      st.buffers.resize(kStreamBuffers);
      alGenBuffers(kStreamBuffers, st.buffers.data());
    }
    for (ALuint b : st.buffers) {
      if (impl_->Fill(st, *clip, b)) alSourceQueueBuffers(s, 1, &b);
    }
  } else {
    alSourcei(s, AL_BUFFER, static_cast<ALint>(impl_->BufferFor(clip)));
  }
  Set(voice, gain, pitch, loop);
  alSourcePlay(s);
}

void OpenAlDevice::Set(int voice, float gain, float pitch, bool loop) {
  MakeCurrent();
  const auto v = static_cast<std::size_t>(voice);
  const ALuint s = impl_->sources[v];
  alSourcef(s, AL_GAIN, std::clamp(gain, 0.0f, kMaxSourceGain));
  alSourcef(s, AL_PITCH, std::max(pitch, 0.0f));
  // A stream loops by queueing its start again after its end; the source itself must not
  // loop over the few buffers it holds.
  const bool streamed = impl_->playing[v] && impl_->playing[v]->streamed();
  impl_->streams[v].loop = loop;
  alSourcei(s, AL_LOOPING, loop && !streamed ? AL_TRUE : AL_FALSE);
}

void OpenAlDevice::Stop(int voice) {
  MakeCurrent();
  const auto v = static_cast<std::size_t>(voice);
  const ALuint s = impl_->sources[v];
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, 0);
  impl_->playing[v].reset();
  // Whichever voice streams next makes its own; this keeps idle voices from holding queues.
  Impl::Stream& st = impl_->streams[v];
  st.queuedFrames.clear();
  if (!st.buffers.empty()) {
    alDeleteBuffers(static_cast<ALsizei>(st.buffers.size()), st.buffers.data());
    st.buffers.clear();
  }
}

bool OpenAlDevice::IsPlaying(int voice) {
  MakeCurrent();
  const auto v = static_cast<std::size_t>(voice);
  ALint state = AL_STOPPED;
  alGetSourcei(impl_->sources[v], AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING || state == AL_INITIAL) return true;
  // A stream that ran dry during a slow frame is restarted by the next Update.
  const AudioClipPtr& clip = impl_->playing[v];
  return clip && clip->streamed() && !impl_->streams[v].ended;
}

double OpenAlDevice::Offset(int voice) {
  MakeCurrent();
  const auto v = static_cast<std::size_t>(voice);
  ALfloat seconds = 0;
  alGetSourcef(impl_->sources[v], AL_SEC_OFFSET, &seconds);
  const AudioClipPtr& clip = impl_->playing[v];
  if (!clip || !clip->streamed()) return seconds;
  const double played =
      static_cast<double>(impl_->streams[v].consumed) / clip->frequency() + seconds;
  return std::fmod(played, static_cast<double>(clip->length()));
}

void OpenAlDevice::Update() {
  MakeCurrent();
  for (std::size_t v = 0; v < impl_->sources.size(); ++v) impl_->Refill(v);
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
  // In steps shorter than a stream buffer, refilling between them, as frames would.
  constexpr int kStep = static_cast<int>(kStreamFrames / 2);
  for (int done = 0; done < frames; done += kStep) {
    Update();
    impl_->renderSamples(impl_->device, stereo + 2 * done, std::min(kStep, frames - done));
  }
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
  for (std::size_t v = 0; v < impl_->streams.size(); ++v) {
    const AudioClipPtr& clip = impl_->playing[v];
    if (!impl_->streams[v].buffers.empty() && clip) {
      total += impl_->streams[v].buffers.size() * kStreamFrames *
               static_cast<std::size_t>(clip->channels()) * sizeof(ALshort);
    }
  }
  return total;
}

}  // namespace engine
