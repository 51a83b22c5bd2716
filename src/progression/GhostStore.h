// The recordings of the player's best game of each world, kept in the profile's "ghosts"
// folder (the owner's only, like the preferences) so a later game of that world can race it.
// One file per world seed, "<seed>.run", replaced atomically; the most recently played
// kMaxSeeds worlds are kept. A file that cannot be read is set aside as "<seed>.corrupt" with
// one log line. The store knows nothing of a recording's contents but its world and score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class GhostStore {
 public:
  /// Worlds kept; the least recently played go first.
  static constexpr std::size_t kMaxSeeds = 32;
  /// Set-aside files kept (the newest).
  static constexpr std::size_t kMaxSetAside = 8;
  /// No recording is larger (the recording's own limit); a larger file is not one.
  static constexpr std::size_t kMaxFileBytes = 4u << 20;

  /// The folder inside the profile.
  static std::string Folder(const std::string& profileDir);
  /// Keeps `recording` (of world `world`, reaching `score`) as the world's ghost when it beats
  /// the one kept, or whatever the one kept when `raceThis` (a run downloaded to race, such as
  /// the day's top run). False, with one log line, when it could not be written; nothing
  /// kept is lost then.
  static bool Put(const std::string& profileDir, std::uint64_t world, std::int64_t score,
                  std::string_view recording, bool raceThis);
  /// The world's ghost recording, or nullopt when there is none (or it was unreadable and is
  /// now set aside). Marks the world as just played.
  static std::optional<std::string> Get(const std::string& profileDir, std::uint64_t world);
  /// The score kept with the world's ghost, or nullopt.
  static std::optional<std::int64_t> ScoreOf(const std::string& profileDir, std::uint64_t world);
  /// Moves the world's file aside (its contents proved unusable), saying so once in the log.
  static void SetAside(const std::string& profileDir, std::uint64_t world, std::string_view why);
};
