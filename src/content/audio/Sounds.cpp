#include "content/audio/Sounds.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <set>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipCache.h"
#include "engine/audio/EffectRecipe.h"
#include "engine/audio/Loudness.h"
#include "engine/audio/MusicRenderer.h"
#include "engine/audio/NoteRecipe.h"
#include "engine/audio/SpeechRenderer.h"
#include "engine/audio/Synth.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"

namespace content {
namespace {

struct Entry {
  Sound sound;
  std::string_view name;
  SoundKind kind;
  SoundRole role;
  const char* recipe;  // a music file, a line of voices.txt or a block of effects.txt
};

constexpr std::array<Entry, kSoundCount> kEntries = {{
    {Sound::menuMusic, "menuMusic", SoundKind::Music, SoundRole::Music, "music/menu.notes"},
    {Sound::gameMusic0, "gameMusic0", SoundKind::Music, SoundRole::Music, "music/run-city.notes"},
    {Sound::gameMusic1, "gameMusic1", SoundKind::Music, SoundRole::Music, "music/run-wastes.notes"},
    {Sound::gameMusic2, "gameMusic2", SoundKind::Music, SoundRole::Music, "music/run-utopia.notes"},
    {Sound::dangerLoop, "dangerLoop", SoundKind::Music, SoundRole::Event, "music/danger.notes"},
    {Sound::gameOverJingle, "gameOverJingle", SoundKind::Music, SoundRole::Music,
     "music/gameover.notes"},
    {Sound::boostVoice, "boostVoice", SoundKind::Voice, SoundRole::Voice, "boost"},
    {Sound::coinsVoice, "coinsVoice", SoundKind::Voice, SoundRole::Voice, "coins"},
    {Sound::timeVoice, "timeVoice", SoundKind::Voice, SoundRole::Voice, "time"},
    {Sound::shakedownVoice, "shakedownVoice", SoundKind::Voice, SoundRole::Voice, "shakedown"},
    {Sound::laserVoice, "laserVoice", SoundKind::Voice, SoundRole::Voice, "laser"},
    {Sound::riotVoice, "riotVoice", SoundKind::Voice, SoundRole::Voice, "riot"},
    {Sound::newSector, "newSector", SoundKind::Voice, SoundRole::Voice, "newSector"},
    {Sound::crash, "crash", SoundKind::Effect, SoundRole::Warning, "crash"},
    {Sound::checkpoint, "checkpoint", SoundKind::Effect, SoundRole::Event, "checkpoint"},
    {Sound::powerup, "powerup", SoundKind::Effect, SoundRole::Event, "powerup"},
    {Sound::escape, "escape", SoundKind::Effect, SoundRole::Event, "escape"},
    {Sound::death, "death", SoundKind::Effect, SoundRole::Warning, "death"},
    {Sound::coin, "coin", SoundKind::Effect, SoundRole::Small, "coin"},
    {Sound::click, "click", SoundKind::Effect, SoundRole::Small, "click"},
    {Sound::purchase, "purchase", SoundKind::Effect, SoundRole::Event, "purchase"},
    {Sound::explosion, "explosion", SoundKind::Effect, SoundRole::Warning, "explosion"},
}};

constexpr const char* kVoicesFile = "voices.txt";
constexpr const char* kEffectsFile = "effects.txt";
// Stand-in lengths when a recipe cannot be read at all.
constexpr double kSilentMusicSeconds = 1, kSilentVoiceSeconds = 0.5;
// Clips made behind the front end share these, so the first screen keeps the other cores.
constexpr int kBehindWorkers = 2;

const Entry& EntryOf(Sound s) {
  return kEntries[static_cast<std::size_t>(s)];
}

struct RoleTarget {
  SoundRole role;
  std::string_view name;
  double loudness;
};
// Placed against the music: a warning stands well clear of it (the crash plays at 0.3 to 1 of
// its volume, and still mostly over it), the announcer and news a little less, and what plays
// every few seconds sits under it. The music is low enough that the quietest warning reaches
// its place within kMaxGainDb.
constexpr std::array<RoleTarget, 5> kRoleTargets = {{
    {SoundRole::Music, "music", -24},
    {SoundRole::Warning, "warning", -15},
    {SoundRole::Voice, "voice", -18},
    {SoundRole::Event, "event", -20},
    {SoundRole::Small, "small", -28},
}};
static_assert([] {
  for (std::size_t i = 0; i < kRoleTargets.size(); ++i) {
    if (static_cast<std::size_t>(kRoleTargets[i].role) != i) return false;
  }
  return true;
}());
// Every clip peaks near full scale, so a clip turned up leans on the output's limiter: only
// this far.
constexpr double kMaxGainDb = 6;
constexpr double kSilentLoudness = -200;

struct Made {
  std::shared_ptr<engine::AudioClip> clip;
  double loudness = kSilentLoudness;
};

Made Measured(std::shared_ptr<engine::AudioClip> clip) {
  const double loudness = engine::MeasureLoudness(*clip);
  return {std::move(clip), loudness};
}

Made Silence(std::string name, int channels, int rate, double seconds) {
  return {engine::AudioClip::Silent(std::move(name), channels, rate, seconds), kSilentLoudness};
}

// Reads one recipe file into `into`, once; a file that cannot be read or parsed leaves it
// empty, so what it describes is silent, and says so once.
template <class List, class Parse>
void LoadRecipesOnce(std::once_flag& once, const std::string& path, List& into, const char* what,
                     Parse parse) {
  std::call_once(once, [&] {
    engine::RecipeError error;
    const auto text = engine::ReadTextFile(path);
    auto parsed = text ? parse(*text, path, error) : std::nullopt;
    if (!text) error = {path, 0, "cannot read the file"};
    if (parsed) {
      into = std::move(*parsed);
    } else {
      engine::Log::Error("AUDIO", error.Text() + "; " + what + " are silent");
    }
  });
}

}  // namespace

struct Sounds::Bank {
  SoundsSettings settings;
  engine::ClipCache cache{""};
  std::mutex keysMutex;
  std::set<std::uint64_t> musicKeys;
  std::atomic<int> fromCache{0};
  struct Slot {
    std::once_flag once;
    engine::AudioClipPtr clip;
    double loudness = kSilentLoudness;
    std::atomic<bool> ready{false};           // clip may be read without waiting once this is set
    std::shared_ptr<engine::AudioClip> late;  // handed out before the clip was made
    std::atomic<bool> queued{false};          // on the background workers
  };
  std::array<Slot, kSoundCount> slots;

  std::mutex lateMutex;               // a late clip is made, and filled, under it
  std::atomic<bool> stopping{false};  // the service is going: renders behind it stop
  std::once_flag effectsOnce, voicesOnce, soundfontOnce, speechOnce;
  std::vector<engine::EffectRecipe> effects;
  std::vector<engine::VoiceLine> voices;

  std::string Path(const char* file) const { return settings.directory + "/" + file; }

  void LoadEffects() {
    LoadRecipesOnce(effectsOnce, Path(kEffectsFile), effects, "the effects", engine::ParseEffects);
  }
  void LoadVoices() {
    LoadRecipesOnce(voicesOnce, Path(kVoicesFile), voices, "the voices", engine::ParseVoices);
  }
  // Once every track has been made, files left from older recipes go.
  void KeepOnly(std::uint64_t key) {
    std::lock_guard lock(keysMutex);
    musicKeys.insert(key);
    int tracks = 0;
    for (const Entry& e : kEntries) tracks += e.kind == SoundKind::Music ? 1 : 0;
    if (static_cast<int>(musicKeys.size()) == tracks) cache.Prune(musicKeys);
  }

  const engine::EffectRecipe* Effect(const Entry& e) {
    LoadEffects();
    for (const auto& r : effects) {
      if (r.name == e.recipe) return &r;
    }
    return nullptr;
  }

  Made Make(const Entry& e) {
    const std::string name(e.name);
    const int rate = settings.rate;
    switch (e.kind) {
      case SoundKind::Music: {
        engine::RecipeError error;
        const std::string path = Path(e.recipe);
        const auto text = engine::ReadTextFile(path);
        if (!text) error = {path, 0, "cannot read the file"};
        const auto song = text ? engine::ParseSong(*text, path, error) : std::nullopt;
        if (!song) {
          engine::Log::Error("AUDIO", error.Text() + "; " + name + " is silent");
          return Silence(name, 2, rate, kSilentMusicSeconds);
        }
        std::string problem;
        engine::MusicSettings music{settings.soundfont, rate, 1, &stopping};
        const std::uint64_t key = engine::HashText(
            *text, engine::HashText(engine::MusicRendererIdentity(music) + "|" + name));
        const engine::ClipShape shape{2, rate, engine::SongFrames(*song, rate)};
        Made made;
        made.clip = cache.Load(key, name, shape, made.loudness);
        if (made.clip) {
          ++fromCache;
        } else if (auto rendered = engine::RenderSong(*song, name, music, problem)) {
          made = Measured(std::move(rendered));
          // From then on played from its file: the rendered samples are let go.
          double stored = 0;
          if (cache.Store(key, *made.clip, made.loudness)) {
            if (auto streamed = cache.Load(key, name, shape, stored)) made.clip = streamed;
          }
        }
        if (made.clip) {
          KeepOnly(key);
          return made;
        }
        if (problem.empty()) return Silence(name, 2, rate, song->clipSeconds());  // stopped
        std::call_once(soundfontOnce, [&] {
          engine::Log::Error("AUDIO",
                             problem + " (install timgm6mb-soundfont); the music is silent");
        });
        return Silence(name, 2, rate, song->clipSeconds());
      }
      case SoundKind::Voice: {
        LoadVoices();
        const engine::VoiceLine* line = nullptr;
        for (const auto& v : voices) line = v.name == e.recipe ? &v : line;
        if (!line) {
          if (!voices.empty()) {
            engine::Log::Error("AUDIO", Path(kVoicesFile) + ": no line named '" + e.recipe + "'; " +
                                            name + " is silent");
          }
          return Silence(name, 1, rate, kSilentVoiceSeconds);
        }
        std::string problem;
        engine::VoiceLine named = *line;
        named.name = name;
        if (auto clip = engine::RenderSpeech(named, {settings.espeakData, rate}, problem)) {
          return Measured(std::move(clip));
        }
        std::call_once(speechOnce,
                       [&] { engine::Log::Error("AUDIO", problem + "; the announcer is silent"); });
        return Silence(name, 1, rate, kSilentVoiceSeconds);
      }
      case SoundKind::Effect:
      default: {
        const engine::EffectRecipe* r = Effect(e);
        if (!r) {
          if (!effects.empty()) {
            engine::Log::Error("AUDIO", Path(kEffectsFile) + ": no effect named [" + e.recipe +
                                            "]; " + name + " is silent");
          }
          return Silence(name, 1, rate, kSilentVoiceSeconds);
        }
        engine::EffectRecipe named = *r;
        named.name = name;
        return Measured(engine::RenderEffect(named, rate, static_cast<std::uint32_t>(e.sound) + 1));
      }
    }
  }

  Slot& Ready(Sound s) {
    Slot& slot = slots[static_cast<std::size_t>(s)];
    std::call_once(slot.once, [&] {
      Made made = Make(EntryOf(s));
      if (made.loudness > kSilentLoudness) {
        const double db = std::min(TargetLoudness(EntryOf(s).role) - made.loudness, kMaxGainDb);
        made.clip->SetGain(static_cast<float>(std::pow(10.0, db / 20)));
      }
      slot.loudness = made.loudness;
      slot.clip = std::move(made.clip);
      std::lock_guard lock(lateMutex);
      slot.ready = true;
      if (slot.late) slot.late->Fill(slot.clip);
    });
    return slot;
  }
  // The clip at once: made, or late and filled when it is.
  engine::AudioClipPtr Later(Sound s) {
    Slot& slot = slots[static_cast<std::size_t>(s)];
    std::lock_guard lock(lateMutex);
    if (slot.ready) return slot.clip;
    if (!slot.late) {
      const Entry& e = EntryOf(s);
      slot.late = engine::AudioClip::Late(std::string(e.name), e.kind == SoundKind::Music ? 2 : 1,
                                          settings.rate);
    }
    return slot.late;
  }
  engine::AudioClipPtr Get(Sound s) { return Ready(s).clip; }
};

std::string_view SoundName(Sound sound) {
  return EntryOf(sound).name;
}

std::optional<Sound> SoundFromName(std::string_view name) {
  for (const Entry& e : kEntries) {
    if (e.name == name) return e.sound;
  }
  return std::nullopt;
}

SoundKind KindOf(Sound sound) {
  return EntryOf(sound).kind;
}

SoundRole RoleOf(Sound sound) {
  return EntryOf(sound).role;
}

std::string_view RoleName(SoundRole role) {
  return kRoleTargets[static_cast<std::size_t>(role)].name;
}

double TargetLoudness(SoundRole role) {
  return kRoleTargets[static_cast<std::size_t>(role)].loudness;
}

std::array<Sound, kSoundCount> AllSounds() {
  std::array<Sound, kSoundCount> all{};
  for (int i = 0; i < kSoundCount; ++i) all[static_cast<std::size_t>(i)] = static_cast<Sound>(i);
  return all;
}

Sounds::Sounds(SoundsSettings settings)
    : bank_(std::make_shared<Bank>()),
      behind_(std::make_unique<engine::ThreadPool>(kBehindWorkers)) {
  if (settings.directory.empty()) settings.directory = engine::AudioDirectory();
  if (settings.soundfont.empty()) settings.soundfont = engine::kDefaultSoundfont;
  if (settings.useCache) {
    bank_->cache = engine::ClipCache(
        settings.cacheFolder.empty() ? engine::ClipCache::DefaultFolder() : settings.cacheFolder);
  }
  bank_->settings = std::move(settings);
}

Sounds::~Sounds() {
  // A track being rendered behind the front end stops at its next block instead of holding
  // the exit for seconds.
  bank_->stopping = true;
  behind_.reset();
}

engine::AudioClipPtr Sounds::Get(Sound sound) {
  return bank_->Get(sound);
}

engine::AudioClipPtr Sounds::GetLate(Sound sound) {
  MakeBehind();
  return bank_->Later(sound);
}

void Sounds::MakeBehind() {
  // What the front end plays first (a click, its track), then the rest; the effects share a
  // job, as do the voices (eSpeak speaks one line at a time).
  std::vector<std::vector<Sound>> jobs{{}, {Sound::menuMusic}, {}};
  for (const Entry& e : kEntries) {
    auto& slot = bank_->slots[static_cast<std::size_t>(e.sound)];
    if (slot.ready || slot.queued.exchange(true)) continue;
    if (e.kind == SoundKind::Effect) {
      jobs[0].insert(e.sound == Sound::click ? jobs[0].begin() : jobs[0].end(), e.sound);
    } else if (e.kind == SoundKind::Voice) {
      jobs[2].push_back(e.sound);
    } else if (e.sound != Sound::menuMusic) {
      jobs.push_back({e.sound});
    }
  }
  for (auto& sounds : jobs) {
    if (sounds.empty()) continue;
    behind_->Post([bank = bank_, sounds = std::move(sounds)] {
      for (Sound s : sounds) bank->Get(s);
    });
  }
}

std::vector<engine::AudioClipPtr> Sounds::musicClips() {
  return {GetLate(Sound::gameMusic0), GetLate(Sound::gameMusic1), GetLate(Sound::gameMusic2)};
}

std::vector<engine::AudioClipPtr> Sounds::powerupVoices() {
  return {GetLate(Sound::boostVoice),     GetLate(Sound::coinsVoice), GetLate(Sound::timeVoice),
          GetLate(Sound::shakedownVoice), GetLate(Sound::laserVoice), GetLate(Sound::riotVoice)};
}

std::optional<double> Sounds::ExpectedLength(Sound sound) {
  const Entry& e = EntryOf(sound);
  if (e.kind == SoundKind::Music) {
    engine::RecipeError error;
    const auto song = engine::LoadSong(bank_->Path(e.recipe), error);
    if (song) return song->clipSeconds();
  } else if (e.kind == SoundKind::Effect) {
    if (const engine::EffectRecipe* r = bank_->Effect(e)) return r->length;
  }
  return std::nullopt;
}

std::vector<std::function<void()>> Sounds::PreloadJobs() {
  // Each track on its own worker; the voices share one (eSpeak speaks one line at a time) and
  // the effects are quick enough to share another.
  std::vector<std::function<void()>> jobs;
  std::vector<Sound> voices, effects;
  for (const Entry& e : kEntries) {
    if (bank_->slots[static_cast<std::size_t>(e.sound)].ready) continue;
    if (e.kind == SoundKind::Music) {
      jobs.push_back([bank = bank_, s = e.sound] { bank->Get(s); });
    } else {
      (e.kind == SoundKind::Voice ? voices : effects).push_back(e.sound);
    }
  }
  for (auto* group : {&voices, &effects}) {
    if (group->empty()) continue;
    jobs.push_back([bank = bank_, sounds = *group] {
      for (Sound s : sounds) bank->Get(s);
    });
  }
  return jobs;
}

void Sounds::RenderAll() {
  std::vector<std::future<void>> running;
  for (auto& job : PreloadJobs()) running.push_back(std::async(std::launch::async, std::move(job)));
  for (auto& r : running) r.get();
}

double Sounds::Loudness(Sound sound) {
  return bank_->Ready(sound).loudness;
}

std::size_t Sounds::bytes() const {
  std::size_t total = 0;
  for (const auto& slot : bank_->slots) total += slot.ready ? slot.clip->bytes() : 0;
  return total;
}

int Sounds::clipsFromCache() const {
  return bank_->fromCache;
}

engine::ScenePreload Sounds::Preload() {
  return [](engine::EngineContext& e) {
    // A first start renders the tracks for seconds, and the rest takes a fifth of one: the
    // scene waits for none of it.
    if (Sounds* sounds = e.GetService<Sounds>()) sounds->MakeBehind();
    return std::vector<std::function<void()>>{};
  };
}

namespace {
engine::AudioMixer& GameMixer(engine::AudioSystem& audio, std::string_view name,
                              const char* parameter) {
  const bool made = audio.FindMixer(name) != nullptr;
  engine::AudioMixer& mixer = audio.Mixer(name);
  if (!made) mixer.ExposeVolume(parameter, mixer.master());
  return mixer;
}
}  // namespace

engine::AudioMixer& MusicMixer(engine::AudioSystem& audio) {
  return GameMixer(audio, "Music", "MusicVolume");
}

engine::AudioMixer& SoundEffectsMixer(engine::AudioSystem& audio) {
  return GameMixer(audio, "SoundEffects", "SoundEffectsVolume");
}

}  // namespace content
