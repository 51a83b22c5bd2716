// The player's preference store: typed values by key, kept in one crash-safe file.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The type of a stored value.
enum class PrefType { Int, Float, String };

/// The typed key-value store of everything that outlives an app run (coins, levels, flags).
/// One store per process behind static functions. Values are 32-bit ints, 32-bit floats and
/// strings; a key holds one type at a time. Until Open is called the store lives in memory
/// only, which is what tests of other modules get.
///
/// Changes are handed at the end of the frame in which they happen (EndOfFrame) to a writer
/// thread, which puts them on disk a few milliseconds later off the frame; Save and Close write
/// on the caller's thread and return once the file holds every change. Each write replaces the
/// file atomically, so a crash at any moment keeps either an earlier frame's data or the new
/// one, never a mix; a process that leaves without Close still writes its last changes. A file that
/// cannot be read is moved aside (name ending ".corrupt-YYYYMMDD-HHMMSS", UTC) with a log line and
/// the store starts empty; single unreadable entries are dropped with a log line and the rest kept.
/// Files are read up to 64 MiB and only when they are regular files. Nothing here throws.
///
/// One process at a time writes a profile: Open takes an advisory lock (kLockFileName) that
/// lasts until Close. A second process on the same profile reads the file but keeps its own
/// changes in memory, with a log line, so neither replaces the other's data.
///
/// Main thread (calls are serialised, so other threads do no harm, but see the frame order).
class PlayerPrefs {
 public:
  /// The file inside the profile folder.
  static constexpr const char* kFileName = "prefs.json";
  /// The lock file next to it; it stays behind, empty.
  static constexpr const char* kLockFileName = "prefs.lock";

  /// Uses directory (the player's data folder, which should exist) from now on: writes pending
  /// changes of the previous folder, then replaces the store's contents with the file found
  /// there (or nothing). An empty directory means memory only. Waits up to lockWait for another
  /// process to let go of the folder; after that the store reads the file but saves nothing
  /// (logged). At start-up, before game code reads anything. Blocks on disk.
  static void Open(const std::string& directory,
                   std::chrono::milliseconds lockWait = std::chrono::milliseconds(0));
  /// Writes pending changes, lets go of the folder and goes back to an empty in-memory store.
  /// Returns what Save returns; a failed write is logged. At exit.
  static bool Close();
  /// Hands the values to the writer thread if anything changed since the last write, and
  /// returns without waiting for the disk. Called by the frame loop once at the end of every
  /// frame; after a failed write it retries only once something changes again.
  static void EndOfFrame();
  /// Blocks until what EndOfFrame handed over is written (or its failure logged).
  static void WaitForWrites();
  /// Writes the file now if anything changed. True when the store's values are on disk; false
  /// when the write failed (logged) or the store keeps to memory (no folder, an unreadable
  /// file, a profile in use; logged at Open). Blocks on disk for a few milliseconds.
  static bool Save();

  /// Stores an int under key, replacing a value of any type; storing the value already held is
  /// no change. Keys must be valid UTF-8; any other key is refused with a log line.
  static void SetInt(std::string_view key, std::int32_t value);
  /// Stores a float under key, like SetInt; NaN and infinities are kept too.
  static void SetFloat(std::string_view key, float value);
  /// Stores a string under key, like SetInt; any bytes are kept, UTF-8 or not.
  static void SetString(std::string_view key, std::string_view value);

  /// The int under key, or defaultValue when the key is absent or holds another type.
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  /// The float under key, or defaultValue when the key is absent or holds another type.
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  /// The string under key, or defaultValue when the key is absent or holds another type.
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");

  /// The type of the value under key, or nullopt when it is absent.
  static std::optional<PrefType> TypeOf(std::string_view key);
  /// Whether key holds a value of any type.
  static bool HasKey(std::string_view key);
  /// Removes key; absent keys are fine.
  static void DeleteKey(std::string_view key);
  /// Removes every key (written to disk like any change).
  static void DeleteAll();

  /// The file the store writes to; empty when it lives in memory only.
  static std::string FilePath();
  /// Forgets everything, disk folder and lock included, without writing. Tests only.
  static void ResetForTests();
};

}  // namespace engine
