#include "engine/audio/SpeechRenderer.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "engine/audio/Dsp.h"

// eSpeak NG 1.51 makes a playback object (pcaudiolib) whenever its output is set up, even for
// synthesis into a callback, and making one connects to the sound server or opens the ALSA
// device: headless runs and tests reached for a sound card they never use. The game only takes
// eSpeak's samples, so this definition, which the dynamic linker finds before pcaudiolib's,
// leaves eSpeak without a playback object; it speaks into the callback as before.
extern "C" __attribute__((visibility("default"))) struct audio_object* create_audio_device_object(
    const char*, const char*, const char*) {
  return nullptr;
}

namespace engine {
namespace {

// An announcer calls, he does not read out paragraphs; this also bounds the clip's length.
constexpr std::size_t kMaxSpokenBytes = 200;

// eSpeak NG is one global synthesizer: one caller at a time, initialized once per data folder.
struct Espeak {
  std::mutex mutex;
  bool ready = false;
  std::string path;
  int rate = 0;
  std::vector<short>* sink = nullptr;
};

Espeak& Session() {
  static Espeak session;
  return session;
}

int Collect(short* wav, int count, espeak_EVENT*) {
  if (wav && count > 0 && Session().sink)
    Session().sink->insert(Session().sink->end(), wav, wav + count);
  return 0;
}

// Call with the session locked. Empty when ready, else why not.
std::string Initialize(const std::string& dataPath) {
  Espeak& s = Session();
  if (s.ready && s.path == dataPath) return {};
  s.ready = false;
  namespace fs = std::filesystem;
  std::error_code ec;
  // The library quietly falls back to its own data when a folder does not exist; a folder
  // asked for by name must really be there.
  if (!dataPath.empty() && !fs::is_directory(fs::path(dataPath) / "espeak-ng-data", ec)) {
    return "no eSpeak NG data in " + dataPath;
  }
  espeak_ng_InitializePath(dataPath.empty() ? nullptr : dataPath.c_str());
  espeak_ng_ERROR_CONTEXT context = nullptr;
  espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  if (context) espeak_ng_ClearErrorContext(&context);
  if (status == ENS_OK) status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
  if (status != ENS_OK) {
    char message[256] = {};
    espeak_ng_GetStatusCodeMessage(status, message, sizeof message);
    return std::string("eSpeak NG cannot start (") + message + "; is espeak-ng-data installed?)";
  }
  espeak_SetSynthCallback(Collect);
  s.rate = espeak_ng_GetSampleRate();
  s.path = dataPath;
  s.ready = true;
  return {};
}

std::optional<VoiceLine> Apply(VoiceLine line, const std::string& key, const std::string& value,
                               std::string& problem) {
  auto integer = [&](int lo, int hi, int& out) {
    const auto v = ParseNumber(value);
    if (!v || *v < lo || *v > hi) {
      problem =
          key + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
      return false;
    }
    out = static_cast<int>(*v);
    return true;
  };
  auto real = [&](double lo, double hi, double& out) {
    const auto v = ParseNumber(value);
    if (!v || *v < lo || *v > hi) {
      problem = key + " needs a number from " + FormatNumber(lo) + " to " + FormatNumber(hi);
      return false;
    }
    out = *v;
    return true;
  };
  bool ok = true;
  if (key == "voice") {
    if (value.empty() || value.size() > 64) {
      problem = "voice needs an eSpeak voice name such as en-us+m3";
      return std::nullopt;
    }
    line.voice = value;
  } else if (key == "rate") {
    ok = integer(80, 450, line.rate);
  } else if (key == "pitch") {
    ok = integer(0, 99, line.pitch);
  } else if (key == "range") {
    ok = integer(0, 99, line.range);
  } else if (key == "shift") {
    ok = real(-12, 12, line.shift);
  } else if (key == "drive") {
    ok = real(0, 10, line.drive);
  } else if (key == "level") {
    ok = real(-40, 0, line.level);
  } else if (key == "reverb") {
    const auto comma = value.find(',');
    const auto mix = ParseNumber(value.substr(0, comma));
    const auto size = comma == std::string::npos ? std::optional<double>(line.reverbSize)
                                                 : ParseNumber(value.substr(comma + 1));
    ok = mix && size && *mix >= 0 && *mix <= 1 && *size >= 0 && *size <= 1;
    if (ok) {
      line.reverbMix = *mix;
      line.reverbSize = *size;
    } else {
      problem = "reverb needs a mix and a room size, each 0 to 1";
    }
  } else {
    problem = "unknown voice setting '" + key + "'";
    ok = false;
  }
  if (!ok) return std::nullopt;
  return line;
}

}  // namespace

std::optional<std::vector<VoiceLine>> ParseVoices(std::string_view text, const std::string& file,
                                                  RecipeError& error) {
  std::vector<VoiceLine> lines;
  VoiceLine defaults;
  if (!RecipeSizeOk(text, file, error)) return std::nullopt;
  for (const RecipeLine& l : SplitRecipeLines(text)) {
    std::string problem;
    if (l.words[0] == "say") {
      if (l.words.size() < 3 || l.words[2].empty()) {
        error = {file, l.number, "'say' needs a name and the \"words\" to speak"};
        return std::nullopt;
      }
      if (l.words[2].size() > kMaxSpokenBytes) {
        error = {file, l.number,
                 "a line to speak is at most " + std::to_string(kMaxSpokenBytes) + " characters"};
        return std::nullopt;
      }
      VoiceLine line = defaults;
      line.name = l.words[1];
      line.text = l.words[2];
      for (std::size_t i = 3; i < l.words.size(); ++i) {
        const auto kv = SplitKeyValue(l.words[i]);
        auto applied = kv ? Apply(line, kv->first, kv->second, problem) : std::nullopt;
        if (!applied) {
          error = {file, l.number, kv ? problem : "'" + l.words[i] + "' is not a setting=value"};
          return std::nullopt;
        }
        line = std::move(*applied);
      }
      for (const auto& other : lines) {
        if (other.name == line.name) {
          error = {file, l.number, "a second line named '" + line.name + "'"};
          return std::nullopt;
        }
      }
      lines.push_back(std::move(line));
      continue;
    }
    std::string value;
    for (std::size_t i = 1; i < l.words.size(); ++i) value += (i > 1 ? "," : "") + l.words[i];
    auto applied = Apply(defaults, l.words[0], value, problem);
    if (!applied) {
      error = {file, l.number, problem};
      return std::nullopt;
    }
    defaults = std::move(*applied);
  }
  return lines;
}

std::shared_ptr<AudioClip> RenderSpeech(const VoiceLine& line, const SpeechSettings& settings,
                                        std::string& error) {
  std::vector<short> pcm;
  int speechRate = 0;
  {
    Espeak& s = Session();
    std::lock_guard lock(s.mutex);
    error = Initialize(settings.dataPath);
    if (!error.empty()) return nullptr;
    if (espeak_ng_SetVoiceByName(line.voice.c_str()) != ENS_OK) {
      error = "eSpeak NG has no voice '" + line.voice + "'";
      return nullptr;
    }
    espeak_SetParameter(espeakRATE, line.rate, 0);
    espeak_SetParameter(espeakPITCH, line.pitch, 0);
    espeak_SetParameter(espeakRANGE, line.range, 0);
    s.sink = &pcm;
    espeak_Synth(line.text.c_str(), line.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                 nullptr, nullptr);
    espeak_Synchronize();
    s.sink = nullptr;
    speechRate = s.rate;
  }
  if (pcm.empty()) {
    error = "eSpeak NG said nothing for \"" + line.text + "\"";
    return nullptr;
  }
  std::vector<float> voice(pcm.size());
  for (std::size_t i = 0; i < pcm.size(); ++i) voice[i] = pcm[i] / 32768.0f;
  dsp::TrimSilence(voice, speechRate, -45, 0.01);

  // Rumble out, then one resampling step both reaches the mix rate and lowers the voice.
  dsp::Svf highpass;
  highpass.Set(dsp::FilterType::Highpass, 90, 0.7, speechRate);
  for (float& v : voice) v = highpass.Process(v);
  const double step =
      speechRate / static_cast<double>(settings.rate) * std::pow(2.0, line.shift / 12);
  voice = dsp::Resample(voice, step);
  const int rate = settings.rate;

  // An announcer is loud and even: squeeze the level, lift the consonants, add grit.
  dsp::NormalizePeak(voice, -1);
  dsp::Compress(voice, rate, -18, 4, 0.003, 0.08, 6);
  dsp::Svf presence;
  presence.Set(dsp::FilterType::Bandpass, 2800, 0.8, rate);
  for (float& v : voice) v += 0.6f * presence.Process(v);
  dsp::Saturate(voice, line.drive);
  highpass.Reset();
  highpass.Set(dsp::FilterType::Highpass, 70, 0.7, rate);  // saturation leaves a DC offset
  for (float& v : voice) v = highpass.Process(v);
  if (line.reverbMix > 0) {
    voice.resize(voice.size() + static_cast<std::size_t>(0.35 * rate), 0.0f);
    dsp::Reverb(voice, rate, line.reverbMix, line.reverbSize);
    dsp::TrimSilence(voice, rate, -60, 0.005);
  }
  dsp::NormalizePeak(voice, line.level);
  dsp::FadeEdges(voice, 1, rate, 0.003, 0.03);
  return std::make_shared<AudioClip>(line.name, 1, rate, voice);
}

}  // namespace engine
