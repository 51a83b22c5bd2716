// The game's clips by name, made from the recipes in assets/audio, and its two mixers.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneManager.h"

namespace engine {
class AudioMixer;
class AudioSystem;
class ThreadPool;
}  // namespace engine

namespace content {

/// Every clip the scenes hand to their audio sources.
enum class Sound {
  menuMusic,   ///< the front end, a loop
  gameMusic0,  ///< the in-run tracks (musicClips), each a loop of over a minute
  gameMusic1,
  gameMusic2,
  dangerLoop,      ///< low health, a short loop
  gameOverJingle,  ///< the game-over screen
  boostVoice,      ///< powerupVoices 0 to 5, in the order the power-up table plays them
  coinsVoice,
  timeVoice,
  shakedownVoice,
  laserVoice,
  riotVoice,
  newSector,  ///< spoken when a new sector begins
  crash,      ///< a vehicle hits the squid
  checkpoint,
  powerup,  ///< a power-up car is collected
  escape,   ///< the escape banner at the start of play
  death,    ///< health runs out
  coin,
  click,      ///< any button
  purchase,   ///< the shop takes coins
  explosion,  ///< the comic's last panel
};
inline constexpr int kSoundCount = 22;

enum class SoundKind { Music, Voice, Effect };

/// A clip's part in the mix. Every clip is made to its recipe's peak or level, which says
/// nothing of how loud it sounds beside the others; each role has a loudness it is played at,
/// so warnings and hits are heard over the music and frequent small sounds stay under it.
enum class SoundRole {
  Music,    ///< the tracks and jingles under everything
  Warning,  ///< the crash, death, the comic's explosion: what the player must not miss
  Voice,    ///< the announcer
  Event,    ///< a checkpoint, a power-up, the shop, the danger loop: a little over the music
  Small,    ///< coins and clicks: heard often, kept under the music
};

/// The clip's name ("menuMusic", "crash"), used for files and lookups.
std::string_view SoundName(Sound sound);
std::optional<Sound> SoundFromName(std::string_view name);
SoundKind KindOf(Sound sound);
SoundRole RoleOf(Sound sound);
/// The role's name ("warning") for tables.
std::string_view RoleName(SoundRole role);
/// The loudness (dB, as MeasureLoudness gives it) a clip of the role is played at: its gain is
/// this minus its measured loudness, capped so no clip is played over full scale by much.
double TargetLoudness(SoundRole role);
/// Every sound, in declaration order.
std::array<Sound, kSoundCount> AllSounds();

struct SoundsSettings {
  std::string directory;   ///< the recipes; empty for assets/audio
  std::string soundfont;   ///< empty for the General MIDI soundfont package's file
  std::string espeakData;  ///< the folder holding espeak-ng-data; empty for the library's own
  int rate = 44100;
  /// Music made once is kept here between runs; empty for ClipCache::DefaultFolder().
  std::string cacheFolder;
  bool useCache = true;
};

/// The clip catalogue, added to the engine as a service. Each clip is made once, on first
/// request or by the scene's background preload, and then shared. Music, which takes seconds
/// to render, is kept in a disk cache keyed by its recipe and the library versions. A recipe
/// that cannot be read, a missing soundfont or missing eSpeak data gives one log line and
/// silent clips of the right length. Any thread.
class Sounds {
 public:
  explicit Sounds(SoundsSettings settings = {});
  ~Sounds();

  /// The clip, made now (waiting for a worker that is already making it) if it is not ready.
  engine::AudioClipPtr Get(Sound sound);
  /// The clip at once, never waiting: one not made yet is a late clip (AudioClip::Late) that
  /// fills when a background worker has made it (MakeBehind, started here if it was not).
  engine::AudioClipPtr GetLate(Sound sound);
  /// Starts making every clip not made yet on the service's own workers: the effects (the
  /// click first) and the menu's track, then the voices and the other tracks.
  void MakeBehind();
  /// The in-run tracks, in play order, as GetLate gives them.
  std::vector<engine::AudioClipPtr> musicClips();
  /// The power-up voices by index: boost, coins, time, shakedown, laser, riot, as GetLate
  /// gives them.
  std::vector<engine::AudioClipPtr> powerupVoices();
  /// The length the recipe promises, in seconds; nullopt for spoken lines (their length is
  /// eSpeak's) and for recipes that cannot be read.
  std::optional<double> ExpectedLength(Sound sound);

  /// Jobs that make every clip not made yet, for worker threads.
  std::vector<std::function<void()>> PreloadJobs();
  /// Makes every clip on worker threads and waits.
  void RenderAll();
  /// The clip's measured loudness (dB), made now if it is not ready. Its gain() plays it at
  /// TargetLoudness of its role.
  double Loudness(Sound sound);
  /// Bytes of sample memory of the clips made so far (streamed music holds none).
  std::size_t bytes() const;
  /// How many clips came from the disk cache instead of being rendered.
  int clipsFromCache() const;

  /// A scene preload (SceneManager::Register) that asks the current engine's Sounds service
  /// to make its clips behind the load (MakeBehind) when it starts; the load waits for none.
  static engine::ScenePreload Preload();

  struct Bank;

 private:
  std::shared_ptr<Bank> bank_;
  std::unique_ptr<engine::ThreadPool> behind_;  // after bank_: stops before it goes
};

/// The music mixer ("Music", exposing "MusicVolume" on its master group), made on first use.
engine::AudioMixer& MusicMixer(engine::AudioSystem& audio);
/// The effects mixer ("SoundEffects", exposing "SoundEffectsVolume").
engine::AudioMixer& SoundEffectsMixer(engine::AudioSystem& audio);

}  // namespace content
