// Whole-file reads and crash-safe whole-file replacement for small data files.
#pragma once

#include <string>

namespace engine {

/// Reads and replaces small files so that a crash or power cut at any moment leaves either the
/// old contents or the new ones on disk, never a mix. POSIX only (Linux and Android).
class AtomicFile {
 public:
  enum class ReadStatus { Ok, Missing, Failed };

  /// Reads the whole file at path into contents. Missing when there is no such file; Failed (with
  /// error set) when it exists but cannot be read. Any thread; blocks on disk.
  static ReadStatus Read(const std::string& path, std::string& contents, std::string& error);

  /// Replaces path with contents: writes path + ".tmp" in the same folder, syncs it, renames it
  /// over path and syncs the folder. On failure path is untouched, the temporary file is removed
  /// and error says why. Any thread, but not two writers of the same path at once; blocks on disk
  /// for a few milliseconds, so call it at most once a frame.
  static bool Write(const std::string& path, const std::string& contents, std::string& error);

  /// The temporary file Write uses for path; a crash mid-write can leave it behind.
  static std::string TempPath(const std::string& path) { return path + ".tmp"; }
};

}  // namespace engine
