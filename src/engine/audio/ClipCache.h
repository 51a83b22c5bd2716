// Clips kept on disk between runs, so a long render happens once per recipe and library
// version instead of at every start.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

/// One file per clip, named by its key, holding 16-bit samples. A file is written whole under
/// a temporary name and then renamed over the old one, so a crash never leaves half a clip;
/// a file that does not read back whole is ignored with a log line and replaced by the next
/// Store. Any thread; different keys never touch the same file.
class ClipCache {
 public:
  /// An empty folder turns the cache off: nothing loads, nothing is stored.
  explicit ClipCache(std::string folder);

  /// $SQUID_CACHE, else $XDG_CACHE_HOME/squid/audio, else ~/.cache/squid/audio; empty when
  /// none of these can be found.
  static std::string DefaultFolder();

  bool enabled() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }

  /// The clip stored under key, named `name`, or null when there is none (or it is damaged).
  AudioClipPtr Load(std::uint64_t key, const std::string& name) const;
  /// Stores the clip under key; false when it cannot be written.
  bool Store(std::uint64_t key, const AudioClip& clip) const;
  /// Removes the stored clips whose keys are not in `keep` (recipes that changed).
  void Prune(const std::set<std::uint64_t>& keep) const;

 private:
  std::string folder_;
  std::string PathOf(std::uint64_t key) const;
};

/// 64-bit FNV-1a of the text, continuing from `seed`: the same on every run and build.
std::uint64_t HashText(std::string_view text, std::uint64_t seed = 14695981039346656037ull);

}  // namespace engine
