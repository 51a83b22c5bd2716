// Whole-file reads and crash-safe whole-file replacement for small data files.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// Reads and replaces small files so that a crash or power cut at any moment leaves either the
/// old contents or the new ones on disk, never a mix. Files it writes are the owner's only
/// (0600). POSIX only (Linux and Android).
class AtomicFile {
 public:
  /// Nothing the game keeps comes near this; it keeps a wrong file from filling memory.
  static constexpr std::size_t kMaxReadBytes = 64 * 1024 * 1024;

  enum class ReadStatus {
    Ok,
    Missing,   ///< no such file
    Failed,    ///< it exists but cannot be read, or is not a regular file; error says why
    TooLarge,  ///< a regular file longer than the limit; contents hold nothing
  };
  /// Which files Read opens.
  enum class Accept {
    RegularFiles,  ///< refuses folders, pipes and devices without waiting on them
    AnyFile,       ///< also pipes and devices (a tool's input), read up to the limit
  };

  /// Reads the whole file at path into contents, at most maxBytes of it: anything longer is
  /// TooLarge, whatever the kind of file. Any thread; blocks on disk (and, with AnyFile, on a
  /// pipe's writer).
  static ReadStatus Read(const std::string& path, std::string& contents, std::string& error,
                         Accept accept = Accept::RegularFiles,
                         std::size_t maxBytes = kMaxReadBytes);

  /// Replaces path with contents: writes a temporary file of a name no other writer uses
  /// (TempPrefix(path) and a unique ending) in the same folder, syncs it, renames it over path
  /// and syncs the folder. On failure path is untouched, the temporary file is removed and error
  /// says why. Any thread; blocks on disk for a few milliseconds, so call it at most once a
  /// frame. Two writers of one path do not corrupt it, but the last rename wins: callers that
  /// must not lose each other's changes lock (see PlayerPrefs).
  static bool Write(const std::string& path, const std::string& contents, std::string& error);
  /// The names Write makes for one path, kept by a caller that writes it again and again so
  /// that a write allocates nothing once they have grown.
  struct Names {
    std::string temp, folder;
  };
  /// Write with names kept between calls.
  static bool Write(const std::string& path, const std::string& contents, std::string& error,
                    Names& names);

  /// How the temporary files of Write for path begin; a crash mid-write can leave one behind.
  static std::string TempPrefix(const std::string& path) { return path + kTempEnding; }
  /// What TempPrefix puts after the path.
  static constexpr const char* kTempEnding = ".tmp-";
  /// Removes the temporary files a crash left next to path. Only while no other writer of path
  /// can be running.
  static void RemoveLeftovers(const std::string& path);
};

}  // namespace engine
