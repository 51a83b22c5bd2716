#include "engine/prefs/PlayerPrefs.h"

#include <sys/stat.h>

#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PrefsFile.h"

namespace engine {
namespace {

constexpr std::string_view kArea = "PREFS";

struct Store {
  std::mutex mutex;
  PrefValues values;
  std::string path;           // empty: memory only
  bool dirty = false;         // values differ from the file
  bool writeFailing = false;  // the last write failed (already logged)
  bool changedSinceFailure = false;
};

Store& TheStore() {
  static Store store;
  return store;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A name next to path that says when the unreadable file was set aside and is not taken yet.
std::string AsideName(const std::string& path) {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string base = path + ".corrupt-" + stamp;
  std::string name = base;
  for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

void MarkChanged(Store& s) {
  s.dirty = true;
  s.changedSinceFailure = true;
}

void SaveLocked(Store& s) {
  if (s.path.empty() || !s.dirty) return;
  std::string text, error;
  bool ok = false;
  try {
    text = PrefsFile::Serialize(s.values);
    ok = AtomicFile::Write(s.path, text, error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (ok) {
    if (s.writeFailing) Log::Info(kArea, "saving " + s.path + " works again");
    s.dirty = false;
    s.writeFailing = false;
    return;
  }
  if (!s.writeFailing)
    Log::Error(kArea, "could not save preferences: " + error +
                          "; keeping the changes in memory and retrying after the next change");
  s.writeFailing = true;
  s.changedSinceFailure = false;
}

// Reads path into s.values; decides whether the store may write to path afterwards.
void LoadLocked(Store& s, const std::string& path) {
  std::string text, error;
  switch (AtomicFile::Read(path, text, error)) {
    case AtomicFile::ReadStatus::Missing:
      s.path = path;
      return;
    case AtomicFile::ReadStatus::Failed:
      // Writing would replace a file we could not even look at; it may be perfectly good.
      Log::Error(kArea, error + "; preferences stay in memory this session and are not saved");
      return;
    case AtomicFile::ReadStatus::Ok:
      break;
  }
  PrefsParseResult parsed = PrefsFile::Parse(text);
  if (!parsed.readable) {
    std::string aside = AsideName(path);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
      Log::Error(kArea, path + " cannot be read (" + parsed.error + ") nor moved aside (" +
                            std::strerror(errno) +
                            "); starting from defaults in memory, nothing is saved this session");
      return;
    }
    Log::Warning(kArea, path + " cannot be read (" + parsed.error + "); moved it to " + aside +
                            " and starting from defaults");
    s.path = path;
    return;
  }
  s.values = std::move(parsed.values);
  s.path = path;
  if (parsed.dropped.empty()) return;
  for (const auto& line : parsed.dropped) Log::Warning(kArea, "dropped entry " + line);
  // The clean file replaces this one at the next save; keep the original for a human to look at.
  std::string aside = AsideName(path);
  std::error_code ec;
  std::filesystem::copy_file(path, aside, ec);
  Log::Warning(kArea, "kept " + std::to_string(s.values.size()) + " readable entries of " + path +
                          (ec ? " (could not copy the original: " + ec.message() + ")"
                              : "; the original is copied to " + aside));
  MarkChanged(s);
}

template <typename T>
void SetValue(std::string_view key, T value) {
  if (!PrefsFile::IsValidUtf8(key)) {
    Log::Error(kArea,
               "refused a key that is not valid UTF-8 (" + std::to_string(key.size()) + " bytes)");
    return;
  }
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), PrefValue(std::move(value)));
    MarkChanged(s);
    return;
  }
  if (auto* old = std::get_if<T>(&it->second)) {
    bool same;
    if constexpr (std::is_same_v<T, float>)
      same = std::memcmp(old, &value, sizeof value) == 0;  // NaN equals NaN, -0 differs from 0
    else
      same = *old == value;
    if (same) return;
  }
  it->second = std::move(value);
  MarkChanged(s);
}

template <typename T, typename D>
T GetValue(std::string_view key, D defaultValue) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it != s.values.end())
    if (auto* v = std::get_if<T>(&it->second)) return *v;
  return T(defaultValue);
}

// Back to an empty store with no file, writing nothing.
void ForgetLocked(Store& s) {
  s.values.clear();
  s.path.clear();
  s.dirty = s.writeFailing = s.changedSinceFailure = false;
}

}  // namespace

void PlayerPrefs::Open(const std::string& directory) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  SaveLocked(s);
  ForgetLocked(s);
  if (directory.empty()) {
    Log::Warning(kArea, "no profile folder; preferences stay in memory and are not saved");
    return;
  }
  std::string path = (std::filesystem::path(directory) / kFileName).string();
  ::unlink(AtomicFile::TempPath(path).c_str());  // left by a crash in the middle of a write
  LoadLocked(s, path);
}

void PlayerPrefs::Close() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  SaveLocked(s);
  ForgetLocked(s);
}

void PlayerPrefs::EndOfFrame() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (s.writeFailing && !s.changedSinceFailure) return;
  SaveLocked(s);
}

void PlayerPrefs::Save() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  SaveLocked(s);
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
  SetValue(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
  SetValue(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  SetValue(key, std::string(value));
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  return GetValue<std::int32_t>(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return GetValue<float>(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return GetValue<std::string>(key, defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  MarkChanged(s);
}

void PlayerPrefs::DeleteAll() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (s.values.empty()) return;
  s.values.clear();
  MarkChanged(s);
}

std::string PlayerPrefs::FilePath() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  return s.path;
}

void PlayerPrefs::ResetForTests() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  ForgetLocked(s);
}

}  // namespace engine
