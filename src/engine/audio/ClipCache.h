// Clips kept on disk between runs, so a long render happens once per recipe and library
// version instead of at every start. A clip loaded from here is streamed from its file.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

/// What a stored clip must be to be used: the shape its recipe promises.
struct ClipShape {
  int channels = 2;
  int rate = 44100;
  std::size_t frames = 1;
};

/// One file per clip, named by its key, holding 16-bit samples after a header that repeats the
/// key, the shape, the clip's measured loudness and a checksum of it all. A file is written
/// whole under a temporary name and then renamed over the old one, so a crash never leaves
/// half a clip. Nothing in a file is trusted: one that is not exactly what its key and recipe
/// promise is ignored with a log line and replaced by the next Store. Files and folders are the
/// owner's only. Any thread; different keys never touch the same file.
class ClipCache {
 public:
  /// An empty folder turns the cache off: nothing loads, nothing is stored.
  explicit ClipCache(std::string folder);

  /// $SQUID_CACHE, else $XDG_CACHE_HOME/squid/audio, else ~/.cache/squid/audio; empty when
  /// none of these can be found.
  static std::string DefaultFolder();

  bool enabled() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }

  /// The clip stored under key, named `name` and streamed from its file, with the loudness it
  /// was stored with; null when there is none, or (with a log line) when it is not a clip of
  /// the expected shape.
  std::shared_ptr<AudioClip> Load(std::uint64_t key, const std::string& name,
                                  const ClipShape& expected, double& loudness) const;
  /// Stores the clip under key; false when it cannot be written.
  bool Store(std::uint64_t key, const AudioClip& clip, double loudness) const;
  /// Removes the stored clips whose keys are not in `keep` (recipes that changed).
  void Prune(const std::set<std::uint64_t>& keep) const;
  /// The file of a key.
  std::string PathOf(std::uint64_t key) const;

 private:
  std::string folder_;
};

/// What is wrong with `entry`, the whole content of a cache file, as the stored clip for `key`
/// of the `expected` shape; empty when nothing is. The checks Load makes, on a buffer.
std::string ClipEntryProblem(std::string_view entry, std::uint64_t key, const ClipShape& expected);

/// 64-bit FNV-1a of the text, continuing from `seed`: the same on every run and build.
std::uint64_t HashText(std::string_view text, std::uint64_t seed = 14695981039346656037ull);

}  // namespace engine
