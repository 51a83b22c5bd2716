/*
 * Turns recipe files into audio clips, one per sound, each made at most once and then shared. A
 * fixed table ties every sound to its kind and recipe, and a shared bank holds the settings, the
 * parsed recipes and a slot per sound. Clips are made on the first Get, or ahead of time by the
 * preload jobs, which may run on several threads at once. A recipe that cannot be read or found
 * gives a silent clip and a log entry instead of a failure, so callers need no special case.
 */
#include "content/Sounds.h"

#include <atomic>
#include <future>
#include <mutex>
#include <set>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipCache.h"
#include "engine/audio/EffectRecipe.h"
#include "engine/audio/MusicRenderer.h"
#include "engine/audio/NoteRecipe.h"
#include "engine/audio/SpeechRenderer.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace content {
namespace {

struct Entry {
  Sound sound;
  std::string_view name;
  SoundKind kind;
  const char* recipe;  // a music file, a line of voices.txt or a block of effects.txt
};

// EntryOf indexes this table by the enum's value, so the rows must stay in the order of Sound; a
// swapped pair would give each sound the other's recipe.
constexpr std::array<Entry, kSoundCount> kEntries = {{
    {Sound::menuMusic, "menuMusic", SoundKind::Music, "music/menu.notes"},
    {Sound::gameMusic0, "gameMusic0", SoundKind::Music, "music/run-city.notes"},
    {Sound::gameMusic1, "gameMusic1", SoundKind::Music, "music/run-wastes.notes"},
    {Sound::gameMusic2, "gameMusic2", SoundKind::Music, "music/run-utopia.notes"},
    {Sound::dangerLoop, "dangerLoop", SoundKind::Music, "music/danger.notes"},
    {Sound::gameOverJingle, "gameOverJingle", SoundKind::Music, "music/gameover.notes"},
    {Sound::boostVoice, "boostVoice", SoundKind::Voice, "boost"},
    {Sound::coinsVoice, "coinsVoice", SoundKind::Voice, "coins"},
    {Sound::timeVoice, "timeVoice", SoundKind::Voice, "time"},
    {Sound::shakedownVoice, "shakedownVoice", SoundKind::Voice, "shakedown"},
    {Sound::laserVoice, "laserVoice", SoundKind::Voice, "laser"},
    {Sound::riotVoice, "riotVoice", SoundKind::Voice, "riot"},
    {Sound::newSector, "newSector", SoundKind::Voice, "newSector"},
    {Sound::crash, "crash", SoundKind::Effect, "crash"},
    {Sound::checkpoint, "checkpoint", SoundKind::Effect, "checkpoint"},
    {Sound::powerup, "powerup", SoundKind::Effect, "powerup"},
    {Sound::escape, "escape", SoundKind::Effect, "escape"},
    {Sound::death, "death", SoundKind::Effect, "death"},
    {Sound::coin, "coin", SoundKind::Effect, "coin"},
    {Sound::click, "click", SoundKind::Effect, "click"},
    {Sound::purchase, "purchase", SoundKind::Effect, "purchase"},
    {Sound::explosion, "explosion", SoundKind::Effect, "explosion"},
}};

constexpr const char* kVoicesFile = "voices.txt";
constexpr const char* kEffectsFile = "effects.txt";
// Stand-in lengths when a recipe cannot be read at all.
constexpr double kSilentMusicSeconds = 1, kSilentVoiceSeconds = 0.5;

const Entry& EntryOf(Sound s) {
  return kEntries[static_cast<std::size_t>(s)];
}

}  // namespace

// Held by shared pointer: each preload job keeps its own share, so a job still running after
// Sounds is destroyed has a bank to write to.
struct Sounds::Bank {
  SoundsSettings settings;
  engine::ClipCache cache{""};
  // Guards musicKeys, since the tracks are made on separate workers.
  std::mutex keysMutex;
  std::set<std::uint64_t> musicKeys;
  std::atomic<int> fromCache{0};
  struct Slot {
    std::once_flag once;
    engine::AudioClipPtr clip;
    std::atomic<bool> ready{false};  // clip may be read without waiting once this is set
  };
  std::array<Slot, kSoundCount> slots;

  // The first two guard the parsing of a recipe file; the last two keep a problem common to many
  // clips down to one log line.
  std::once_flag effectsOnce, voicesOnce, soundfontOnce, speechOnce;
  std::vector<engine::EffectRecipe> effects;
  std::vector<engine::VoiceLine> voices;

  std::string Path(const char* file) const { return settings.directory + "/" + file; }

  void LoadEffects() {
    // Threads arriving during the parse wait here. Afterwards the list never changes, so it can be
    // read without a lock and pointers into it stay valid.
    std::call_once(effectsOnce, [this] {
      engine::RecipeError error;
      const std::string path = Path(kEffectsFile);
      const auto text = engine::ReadTextFile(path);
      auto parsed = text ? engine::ParseEffects(*text, path, error) : std::nullopt;
      // With no text the parser never ran, so the error has to be filled in by hand before it is
      // logged.
      if (!text) error = {path, 0, "cannot read the file"};
      if (parsed) {
        effects = std::move(*parsed);
      } else {
        engine::Log::Error("AUDIO", error.Text() + "; the effects are silent");
      }
    });
  }
  void LoadVoices() {
    std::call_once(voicesOnce, [this] {
      engine::RecipeError error;
      const std::string path = Path(kVoicesFile);
      const auto text = engine::ReadTextFile(path);
      auto parsed = text ? engine::ParseVoices(*text, path, error) : std::nullopt;
      if (!text) error = {path, 0, "cannot read the file"};
      if (parsed) {
        voices = std::move(*parsed);
      } else {
        engine::Log::Error("AUDIO", error.Text() + "; the voices are silent");
      }
    });
  }
  // Once every track has been made, files left from older recipes go.
  void KeepOnly(std::uint64_t key) {
    // The table has six music rows, so Prune runs when the sixth different key arrives. A track
    // that ended up silent adds no key, and then nothing is pruned: its older file cannot be told
    // from a stale one.
    std::lock_guard lock(keysMutex);
    musicKeys.insert(key);
    int tracks = 0;
    for (const Entry& e : kEntries) tracks += e.kind == SoundKind::Music ? 1 : 0;
    if (static_cast<int>(musicKeys.size()) == tracks) cache.Prune(musicKeys);
  }

  // Loads the recipes on first use and returns the first match, or null when the name is missing
  // or the file failed. The pointer refers into the bank's list.
  const engine::EffectRecipe* Effect(const Entry& e) {
    LoadEffects();
    for (const auto& r : effects) {
      if (r.name == e.recipe) return &r;
    }
    return nullptr;
  }

  // Does the slow work for one sound, on whichever thread asked first. Get calls it inside the
  // slot's once flag, so it must not ask Get for the same sound.
  engine::AudioClipPtr Make(const Entry& e) {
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
          return engine::AudioClip::Silent(name, 2, rate, kSilentMusicSeconds);
        }
        std::string problem;
        engine::MusicSettings music{settings.soundfont, rate, 1};
        // The key covers the recipe text, the renderer's identity and the clip's name, so editing
        // a recipe or changing the renderer misses the old file and renders anew.
        const std::uint64_t key = engine::HashText(
            *text, engine::HashText(engine::MusicRendererIdentity(music) + "|" + name));
        engine::AudioClipPtr clip = cache.Load(key, name);
        if (clip) {
          ++fromCache;
        } else if ((clip = engine::RenderSong(*song, name, music, problem))) {
          // Only a real rendering is stored; a silent clip in the cache would be found again on
          // later runs.
          cache.Store(key, *clip);
        }
        if (clip) {
          KeepOnly(key);
          return clip;
        }
        // A missing soundfont would stop every track, so only the first failure is logged.
        std::call_once(soundfontOnce, [&] {
          engine::Log::Error("AUDIO",
                             problem + " (install timgm6mb-soundfont); the music is silent");
        });
        // The recipe was readable here, so the silence keeps the song's true length, the same one
        // ExpectedLength reports.
        return engine::AudioClip::Silent(name, 2, rate, song->clipSeconds());
      }
      case SoundKind::Voice: {
        LoadVoices();
        const engine::VoiceLine* line = nullptr;
        // The scan does not stop at a match, so of two lines with one name the last wins; Effect
        // takes the first.
        for (const auto& v : voices) line = v.name == e.recipe ? &v : line;
        if (!line) {
          // When the file could not be read or parsed the list is empty and LoadVoices has already
          // logged it, so each voice need not complain again.
          if (!voices.empty()) {
            engine::Log::Error("AUDIO", Path(kVoicesFile) + ": no line named '" + e.recipe + "'; " +
                                            name + " is silent");
          }
          return engine::AudioClip::Silent(name, 1, rate, kSilentVoiceSeconds);
        }
        std::string problem;
        // A copy, because the shared line is read by other calls; it carries the clip's name,
        // "boostVoice", rather than the recipe's, "boost".
        engine::VoiceLine named = *line;
        named.name = name;
        if (auto clip = engine::RenderSpeech(named, {settings.espeakData, rate}, problem)) {
          return clip;
        }
        std::call_once(speechOnce,
                       [&] { engine::Log::Error("AUDIO", problem + "; the announcer is silent"); });
        return engine::AudioClip::Silent(name, 1, rate, kSilentVoiceSeconds);
      }
      case SoundKind::Effect:
      default: {
        const engine::EffectRecipe* r = Effect(e);
        if (!r) {
          if (!effects.empty()) {
            engine::Log::Error("AUDIO", Path(kEffectsFile) + ": no effect named [" + e.recipe +
                                            "]; " + name + " is silent");
          }
          return engine::AudioClip::Silent(name, 1, rate, kSilentVoiceSeconds);
        }
        engine::EffectRecipe named = *r;
        named.name = name;
        // The last argument depends on the sound alone: it differs between effects, stays the same
        // from run to run and is never 0.
        return engine::RenderEffect(named, rate, static_cast<std::uint32_t>(e.sound) + 1);
      }
    }
  }

  engine::AudioClipPtr Get(Sound s) {
    Slot& slot = slots[static_cast<std::size_t>(s)];
    // The first caller makes the clip while others asking for the same sound wait. The flag is set
    // after the clip is stored, so a thread that sees ready also sees the finished clip.
    std::call_once(slot.once, [&] {
      slot.clip = Make(EntryOf(s));
      slot.ready = true;
    });
    return slot.clip;
  }
};

std::string_view SoundName(Sound sound) {
  return EntryOf(sound).name;
}

// Exact, case-sensitive match on the table's names; anything else gives nullopt.
std::optional<Sound> SoundFromName(std::string_view name) {
  for (const Entry& e : kEntries) {
    if (e.name == name) return e.sound;
  }
  return std::nullopt;
}

SoundKind KindOf(Sound sound) {
  return EntryOf(sound).kind;
}

// Relies on the enum running from 0 to kSoundCount - 1 without gaps.
std::array<Sound, kSoundCount> AllSounds() {
  std::array<Sound, kSoundCount> all{};
  for (int i = 0; i < kSoundCount; ++i) all[static_cast<std::size_t>(i)] = static_cast<Sound>(i);
  return all;
}

// Fills empty settings with defaults. The cache folder is read before the settings are moved into
// the bank, and the cache is swapped here, before any job can share the bank.
Sounds::Sounds(SoundsSettings settings) : bank_(std::make_shared<Bank>()) {
  if (settings.directory.empty()) settings.directory = engine::AudioDirectory();
  if (settings.soundfont.empty()) settings.soundfont = engine::kDefaultSoundfont;
  if (settings.useCache) {
    bank_->cache = engine::ClipCache(
        settings.cacheFolder.empty() ? engine::ClipCache::DefaultFolder() : settings.cacheFolder);
  }
  bank_->settings = std::move(settings);
}

Sounds::~Sounds() = default;

engine::AudioClipPtr Sounds::Get(Sound sound) {
  return bank_->Get(sound);
}

// The three run tracks only. Clips not yet made are rendered one after another on the calling
// thread, so preload first to avoid a stall.
std::vector<engine::AudioClipPtr> Sounds::musicClips() {
  return {Get(Sound::gameMusic0), Get(Sound::gameMusic1), Get(Sound::gameMusic2)};
}

std::vector<engine::AudioClipPtr> Sounds::powerupVoices() {
  return {Get(Sound::boostVoice),     Get(Sound::coinsVoice), Get(Sound::timeVoice),
          Get(Sound::shakedownVoice), Get(Sound::laserVoice), Get(Sound::riotVoice)};
}

// Finds the length from the recipe without rendering. Music is parsed afresh on each call; a voice
// gives nullopt, since its length is known only once spoken.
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
    // Skips finished clips. One still being made gets a job too, which merely waits for it. A
    // fresh bank gives eight jobs: six tracks, one for seven voices and one for nine effects.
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
  // Waits for every job; get also rethrows an exception a job ended with.
  for (auto& r : running) r.get();
}

std::size_t Sounds::bytes() const {
  std::size_t total = 0;
  // Checks ready first, because reading a clip while a worker stores it would be a data race.
  for (const auto& slot : bank_->slots) total += slot.ready ? slot.clip->bytes() : 0;
  return total;
}

int Sounds::clipsFromCache() const {
  return bank_->fromCache;
}

engine::ScenePreload Sounds::Preload() {
  // Looks up the engine and the service when the preload runs, not when the scene is registered.
  // Without either there are no jobs, and clips are made on first use.
  return [] {
    engine::Engine* e = engine::Engine::TryCurrent();
    Sounds* sounds = e ? e->GetService<Sounds>() : nullptr;
    return sounds ? sounds->PreloadJobs() : std::vector<std::function<void()>>{};
  };
}

namespace {
engine::AudioMixer& GameMixer(engine::AudioSystem& audio, std::string_view name,
                              const char* parameter) {
  // True when the mixer already existed. It must be asked before Mixer(name), which hands one back
  // either way; the volume is then exposed only the first time.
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
