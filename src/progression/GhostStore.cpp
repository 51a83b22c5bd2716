/*
 * Keeps one recording file per world on disk, with the file's modification time doubling as the
 * record of when that world was last played. Put compares scores unless told to race the new run,
 * makes the folder, replaces the file and then prunes. Get refreshes the time of a file it could
 * read and hands an unreadable one to SetAside. Nothing is held in memory, so each call works from
 * what the folder holds at that moment.
 */
#include "progression/GhostStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kArea = "GHOSTS";
constexpr const char* kRun = ".run";
constexpr const char* kCorrupt = ".corrupt";

std::string FileOf(const std::string& profileDir, std::uint64_t world, const char* ending) {
  return GhostStore::Folder(profileDir) + "/" + std::to_string(world) + ending;
}

// The "score N" line near the top of a recording; nullopt without one.
std::optional<std::int64_t> ScoreLine(std::string_view text) {
  // Only the first 16 lines are searched, so a recording of megabytes costs little here. The
  // number must fill the rest of its line: "score 1200" gives 1200, while "score 12x" or a value
  // past the int64 range gives nullopt without trying later lines.
  std::size_t at = 0;
  for (int line = 0; line < 16 && at < text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view l = text.substr(at, end - at);
    if (l.starts_with("score ")) {
      std::int64_t v = 0;
      auto [p, ec] = std::from_chars(l.data() + 6, l.data() + l.size(), v);
      if (ec == std::errc() && p == l.data() + l.size()) return v;
      return std::nullopt;
    }
    at = end + 1;
  }
  return std::nullopt;
}

// The folder, made the owner's only; false when it cannot be.
bool MakeFolder(const std::string& folder) {
  std::error_code ec;
  // The call also returns false for a folder that already exists, so the error code decides and
  // not the result.
  fs::create_directories(folder, ec);
  if (ec) return false;
  ::chmod(folder.c_str(), S_IRWXU);
  return true;
}

// Keeps the newest `keep` files with this ending (by modification time).
void Prune(const std::string& folder, std::string_view ending, std::size_t keep) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.is_regular_file(ec) && e.path().string().ends_with(ending))
      files.emplace_back(e.last_write_time(ec), e.path());
  }
  if (files.size() <= keep) return;
  // Newest first, so everything from index keep on is the oldest: with keep at 32 and 33 files,
  // only files[32] goes.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = keep; i < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace

std::string GhostStore::Folder(const std::string& profileDir) {
  return profileDir + "/ghosts";
}

std::optional<std::int64_t> GhostStore::ScoreOf(const std::string& profileDir,
                                                std::uint64_t world) {
  // An unreadable file counts as no score and stays in place; unlike Get, this neither sets it
  // aside nor refreshes its time.
  std::string text, error;
  if (engine::AtomicFile::Read(FileOf(profileDir, world, kRun), text, error,
                               engine::AtomicFile::Accept::RegularFiles,
                               kMaxFileBytes) != engine::AtomicFile::ReadStatus::Ok)
    return std::nullopt;
  return ScoreLine(text);
}

bool GhostStore::Put(const std::string& profileDir, std::uint64_t world, std::int64_t score,
                     std::string_view recording, bool raceThis) {
  // An empty profile would turn into "/ghosts" at the root of the file system.
  if (profileDir.empty() || recording.size() > kMaxFileBytes) return false;
  if (!raceThis) {
    // A tie keeps the older recording: with 900 kept, a new 900 returns true unwritten and 901
    // replaces it. The kept score is read from the file's own text, so a recording must carry its
    // score line for later comparisons.
    if (auto kept = ScoreOf(profileDir, world); kept && *kept >= score) return true;
  }
  const std::string folder = Folder(profileDir);
  std::string error;
  if (!MakeFolder(folder) ||
      !engine::AtomicFile::Write(FileOf(profileDir, world, kRun), std::string(recording), error)) {
    engine::Log::Warning(kArea, "cannot keep the ghost of world " + std::to_string(world) + " in " +
                                    folder + (error.empty() ? "" : ": " + error));
    return false;
  }
  Prune(folder, kRun, kMaxSeeds);
  return true;
}

std::optional<std::string> GhostStore::Get(const std::string& profileDir, std::uint64_t world) {
  if (profileDir.empty()) return std::nullopt;
  const std::string path = FileOf(profileDir, world, kRun);
  std::string text, error;
  switch (engine::AtomicFile::Read(path, text, error, engine::AtomicFile::Accept::RegularFiles,
                                   kMaxFileBytes)) {
    case engine::AtomicFile::ReadStatus::Ok:
      break;
    case engine::AtomicFile::ReadStatus::Missing:
      return std::nullopt;
    case engine::AtomicFile::ReadStatus::TooLarge:
      SetAside(profileDir, world, "larger than a recording can be");
      return std::nullopt;
    case engine::AtomicFile::ReadStatus::Failed:
      SetAside(profileDir, world, error);
      return std::nullopt;
  }
  // Played now: the last to go when the folder is full.
  std::error_code ec;
  fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
  return text;
}

void GhostStore::SetAside(const std::string& profileDir, std::uint64_t world,
                          std::string_view why) {
  const std::string path = FileOf(profileDir, world, kRun);
  const std::string aside = FileOf(profileDir, world, kCorrupt);
  std::error_code ec;
  // Renaming replaces an earlier set-aside file of this world and leaves the modification time
  // alone, so pruning ranks these files by when they were last written or played.
  fs::rename(path, aside, ec);
  engine::Log::Warning(kArea,
                       path + " cannot be used (" + std::string(why) + "); " +
                           (ec ? "it could not be moved aside either" : "moved it to " + aside) +
                           "; this world has no ghost");
  if (!ec) Prune(Folder(profileDir), kCorrupt, kMaxSetAside);
}
