#include "engine/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PrefsFile.h"

namespace engine {
namespace {

constexpr std::string_view kArea = "PREFS";

// Changes are counted; a write names the count it holds, so the writer thread, Save and the
// frame loop agree on what is on disk. A frame's save copies the values into a snapshot the store
// keeps and the writer turns it into text: every buffer is kept between saves, so in steady play
// a save allocates nothing on either thread.
struct Store {
  // What EndOfFrame hands over; the writer swaps it with its own, so the two snapshots' nodes
  // and strings take turns instead of being made afresh.
  struct Job {
    PrefValues values;
    std::uint64_t change = 0;  // 0: nothing queued
  };
  // The writer thread's own: touched only by it, or by a caller holding the lock while it is idle.
  struct Writing {
    PrefValues values;
    std::string path, text, error;
    AtomicFile::Names names;
  };
  std::mutex mutex;
  std::condition_variable wake;  // the writer: a job or stop; waiters: the writer went idle
  PrefValues values;
  std::string path;             // empty: memory only
  int lockFd = -1;              // holds the profile's lock while open
  std::uint64_t changes = 0;    // changes made since the store began
  std::uint64_t saved = 0;      // the change the file holds
  std::uint64_t failedAt = 0;   // the change whose write failed last (0: none)
  bool writeFailing = false;    // the last write failed (already logged)
  bool originalKept = true;     // the file as it was read is copied aside, or there was none
  Job queued;                   // handed over by EndOfFrame, not yet taken by the writer
  std::uint64_t writing = 0;    // the change the writer is writing now (0: idle)
  std::uint64_t pathEpoch = 0;  // counts the folders used, so a late write knows it is stale
  Writing work;
  bool stop = false;
  std::thread writer;

  bool dirty() const { return changes != saved; }
  ~Store();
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

// Player data is the owner's only, copies set aside included.
void KeepPrivate(const std::string& path) {
  ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
}

void MarkChanged(Store& s) {
  ++s.changes;
}

bool WriteFile(const std::string& path, const std::string& text, std::string& error,
               AtomicFile::Names& names) {
  try {
    return AtomicFile::Write(path, text, error, names);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

// Makes to equal from, keeping to's nodes where the keys match and its strings' room where the
// types do: a map's own copy makes every node again.
void CopyValues(const PrefValues& from, PrefValues& to) {
  auto out = to.begin();
  for (const auto& [key, value] : from) {
    while (out != to.end() && out->first < key) out = to.erase(out);
    if (out != to.end() && out->first == key) {
      out->second = value;  // same alternative: assigned in place
      ++out;
    } else {
      to.emplace_hint(out, key, value);
    }
  }
  to.erase(out, to.end());
}

// Records how a write of change `change` went; true when it worked.
bool Settle(Store& s, std::uint64_t change, bool ok) {
  if (ok) {
    if (s.writeFailing) Log::Info(kArea, "saving " + s.path + " works again");
    s.saved = std::max(s.saved, change);
    s.writeFailing = false;
    return true;
  }
  s.writeFailing = true;
  s.failedAt = change;
  return false;
}

// Drops what the writer has not started and waits for what it has, so the caller's write is the
// newest on disk.
void QuiesceLocked(Store& s, std::unique_lock<std::mutex>& lock) {
  s.queued.change = 0;
  s.wake.wait(lock, [&] { return s.writing == 0; });
}

// Writes the file now when something changed. False with error set when the write failed; true
// when the file holds the values or the store keeps to memory by choice of the caller.
bool WriteLocked(Store& s, std::unique_lock<std::mutex>& lock, std::string& error) {
  QuiesceLocked(s, lock);
  if (s.path.empty() || !s.dirty()) return true;
  // The writer is idle, so its buffers are free to use.
  PrefsFile::SerializeTo(s.values, s.work.text);
  return Settle(s, s.changes, WriteFile(s.path, s.work.text, error, s.work.names));
}

// The frame loop's writes: the disk work happens here, off the frame.
void WriterLoop(Store& s) {
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&] { return s.stop || s.queued.change != 0; });
    if (s.queued.change == 0) return;  // stopping, nothing left
    Store::Writing& w = s.work;
    const std::uint64_t change = s.queued.change, epoch = s.pathEpoch;
    s.queued.change = 0;
    w.values.swap(s.queued.values);
    w.path = s.path;
    s.writing = change;
    lock.unlock();
    PrefsFile::SerializeTo(w.values, w.text);
    w.error.clear();
    const bool ok = WriteFile(w.path, w.text, w.error, w.names);
    lock.lock();
    s.writing = 0;
    const bool wasFailing = s.writeFailing;
    if (epoch == s.pathEpoch && !Settle(s, change, ok) && !wasFailing)
      Log::Error(kArea, "could not save preferences: " + w.error +
                            "; keeping the changes in memory and retrying after the next change");
    s.wake.notify_all();
  }
}

// Lets the writer finish what it holds and end; the store's lock is released meanwhile.
void StopWriterLocked(Store& s, std::unique_lock<std::mutex>& lock) {
  if (!s.writer.joinable()) return;
  s.stop = true;
  s.wake.notify_all();
  std::thread writer = std::move(s.writer);
  lock.unlock();
  writer.join();
  lock.lock();
  s.stop = false;
}

Store::~Store() {
  // A process leaving without Close still gets its last changes onto disk.
  std::unique_lock lock(mutex);
  std::string error;
  if (!WriteLocked(*this, lock, error))
    Log::Error(kArea, "could not save preferences at exit: " + error);
  StopWriterLocked(*this, lock);
  if (lockFd >= 0) ::close(lockFd);
}

// The store's result for Save and Close: whether its values are on disk.
bool OnDisk(const Store& s) {
  return !s.path.empty() && !s.dirty();
}

// Takes the profile's lock, waiting up to wait for another holder to let go. False when another
// process keeps it. A folder where the lock cannot even be made (read-only, say) is used
// without one: nothing can be written there, and the writes say so.
bool LockLocked(Store& s, const std::string& directory, std::chrono::milliseconds wait) {
  const std::string lockPath = (std::filesystem::path(directory) / PlayerPrefs::kLockFileName);
  // Never through a link: the lock file would be whatever it points at.
  s.lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (s.lockFd < 0) {
    Log::Debug(kArea, "no lock " + lockPath + ": " + std::strerror(errno));
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(s.lockFd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      Log::Debug(kArea, "cannot lock " + lockPath + ": " + std::strerror(errno));
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::close(s.lockFd);
  s.lockFd = -1;
  return false;
}

// The clean file replaces the one that was read at the next save; keep the original for a human
// to look at, once a session.
void KeepOriginalLocked(Store& s, const std::string& what) {
  if (s.path.empty() || s.originalKept) return;
  s.originalKept = true;
  std::string aside = AsideName(s.path);
  std::error_code ec;
  std::filesystem::copy_file(s.path, aside, ec);
  if (!ec) KeepPrivate(aside);
  Log::Warning(kArea, what + (ec ? " (could not copy the original: " + ec.message() + ")"
                                 : "; the original is copied to " + aside));
}

// Reads path into s.values; decides whether the store may write to path afterwards. Without
// the profile's lock (owner false) it only reads: the file belongs to the process that holds it.
void LoadLocked(Store& s, const std::string& path, bool owner) {
  std::string text, error;
  PrefsParseResult parsed;
  switch (AtomicFile::Read(path, text, error)) {
    case AtomicFile::ReadStatus::Missing:
      if (owner) s.path = path;
      return;
    case AtomicFile::ReadStatus::Failed:
      // Writing would replace a file we could not even look at; it may be perfectly good.
      Log::Error(kArea, error + "; preferences stay in memory this session and are not saved");
      return;
    case AtomicFile::ReadStatus::TooLarge:
      parsed.error = "larger than " + std::to_string(AtomicFile::kMaxReadBytes >> 20) + " MiB";
      break;
    case AtomicFile::ReadStatus::Ok:
      parsed = PrefsFile::Parse(text);
      break;
  }
  if (!parsed.readable) {
    if (!owner) {
      Log::Error(kArea, path + " cannot be read (" + parsed.error + "); starting from defaults");
      return;
    }
    std::string aside = AsideName(path);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
      Log::Error(kArea, path + " cannot be read (" + parsed.error + ") nor moved aside (" +
                            std::strerror(errno) +
                            "); starting from defaults in memory, nothing is saved this session");
      return;
    }
    KeepPrivate(aside);
    Log::Warning(kArea, path + " cannot be read (" + parsed.error + "); moved it to " + aside +
                            " and starting from defaults");
    s.path = path;
    return;
  }
  s.values = std::move(parsed.values);
  if (!owner) return;
  s.path = path;
  s.originalKept = false;
  if (parsed.dropped.empty()) return;
  for (const auto& line : parsed.dropped) Log::Warning(kArea, "dropped entry " + line);
  KeepOriginalLocked(s, "kept " + std::to_string(s.values.size()) + " readable entries of " + path);
  MarkChanged(s);
}

// T is the stored type; V what the caller hands in (a string_view for strings, so a changed
// string is copied into the room the old one had rather than into a new string).
template <typename T, typename V = T>
void SetValue(std::string_view key, V value) {
  if (!PrefsFile::IsValidUtf8(key)) {
    Log::Error(kArea,
               "refused a key that is not valid UTF-8 (" + std::to_string(key.size()) + " bytes)");
    return;
  }
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), PrefValue(std::in_place_type<T>, value));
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
    *old = value;
  } else {
    // A value of another kind than the game reads came from the file: replacing it loses it.
    KeepOriginalLocked(s, "replacing " + std::string(key) + ", stored as another kind of value");
    it->second.template emplace<T>(value);
  }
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

// Back to an empty store with no file, writing nothing more.
void ForgetLocked(Store& s, std::unique_lock<std::mutex>& lock) {
  s.queued.change = 0;
  StopWriterLocked(s, lock);
  s.values.clear();
  s.path.clear();
  ++s.pathEpoch;
  if (s.lockFd >= 0) ::close(s.lockFd);  // lets the lock go
  s.lockFd = -1;
  s.changes = s.saved = s.failedAt = 0;
  s.writeFailing = false;
  s.originalKept = true;  // until a file is read, there is nothing to keep
}

}  // namespace

void PlayerPrefs::Open(const std::string& directory, std::chrono::milliseconds lockWait) {
  Store& s = TheStore();
  std::unique_lock lock(s.mutex);
  std::string error;
  if (!WriteLocked(s, lock, error))
    Log::Error(kArea, "could not save preferences: " + error + "; this session's changes are lost");
  ForgetLocked(s, lock);
  if (directory.empty()) {
    Log::Warning(kArea, "no profile folder; preferences stay in memory and are not saved");
    return;
  }
  std::string path = (std::filesystem::path(directory) / kFileName).string();
  if (!LockLocked(s, directory, lockWait)) {
    // Two writers would each replace the other's file and lose its changes. Reading is safe: the
    // other one only ever renames whole files into place.
    LoadLocked(s, path, false);
    Log::Warning(kArea, "the profile " + directory +
                            " is in use by another squid; its preferences are read but nothing "
                            "is saved this session");
    return;
  }
  AtomicFile::RemoveLeftovers(path);  // left by a crash in the middle of a write
  LoadLocked(s, path, true);
}

bool PlayerPrefs::Close() {
  Store& s = TheStore();
  std::unique_lock lock(s.mutex);
  std::string error;
  if (!WriteLocked(s, lock, error))
    Log::Error(kArea, "could not save preferences: " + error + "; this session's changes are lost");
  const bool onDisk = OnDisk(s);
  ForgetLocked(s, lock);
  return onDisk;
}

void PlayerPrefs::EndOfFrame() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (s.path.empty() || !s.dirty()) return;
  if (s.writing == s.changes || s.queued.change == s.changes) return;
  if (s.writeFailing && s.failedAt == s.changes) return;  // retried after the next change
  // A newer picture replaces one the writer has not started: only the latest matters.
  CopyValues(s.values, s.queued.values);
  s.queued.change = s.changes;
  if (!s.writer.joinable()) s.writer = std::thread([&s] { WriterLoop(s); });
  s.wake.notify_all();
}

void PlayerPrefs::WaitForWrites() {
  Store& s = TheStore();
  std::unique_lock lock(s.mutex);
  s.wake.wait(lock, [&] { return s.queued.change == 0 && s.writing == 0; });
}

bool PlayerPrefs::Save() {
  Store& s = TheStore();
  std::unique_lock lock(s.mutex);
  std::string error;
  if (!WriteLocked(s, lock, error)) Log::Error(kArea, "could not save preferences: " + error);
  return OnDisk(s);
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
  SetValue<std::int32_t>(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
  SetValue<float>(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  SetValue<std::string, std::string_view>(key, value);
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

std::optional<PrefType> PlayerPrefs::TypeOf(std::string_view key) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) return std::nullopt;
  if (std::holds_alternative<std::int32_t>(it->second)) return PrefType::Int;
  if (std::holds_alternative<float>(it->second)) return PrefType::Float;
  return PrefType::String;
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
  std::unique_lock lock(s.mutex);
  ForgetLocked(s, lock);
}

}  // namespace engine
