#include "engine/audio/ClipCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/ProfileDirectory.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'S', 'Q', 'C', 'L'};
constexpr std::uint32_t kFormat = 2;
constexpr const char* kSuffix = ".clip";
constexpr const char* kOtherVersion = "made by another version";
constexpr std::size_t kChunkBytes = 1 << 16;  // a multiple of 8, as Checksum needs

struct Header {
  char magic[4];
  std::uint32_t format, channels, rate;
  std::uint64_t frames, key;
  double loudness;
  std::uint64_t checksum;  // of every field above and the samples
};
static_assert(sizeof(Header) == 48, "the header is written as it is laid out");

// FNV-style over 8-byte words, so checking a long track costs little at start-up. Every call
// but the last must be given a multiple of 8 bytes.
std::uint64_t Checksum(const unsigned char* p, std::size_t n, std::uint64_t h) {
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * kPrime;
    h = (h << 31) | (h >> 33);
  }
  for (; i < n; ++i) h = (h ^ p[i]) * kPrime;
  return h;
}

std::uint64_t HeaderChecksum(const Header& h) {
  return Checksum(reinterpret_cast<const unsigned char*>(&h), offsetof(Header, checksum),
                  14695981039346656037ull);
}

// Everything the header can be checked for without the samples; empty when it is fine.
std::string HeaderProblem(const Header& h, std::uint64_t fileSize, std::uint64_t key,
                          const ClipShape& expected) {
  if (std::memcmp(h.magic, kMagic, 4)) return "not a clip";
  if (h.format != kFormat) return kOtherVersion;
  if (h.key != key) return "it holds another clip";
  if (h.channels != static_cast<std::uint32_t>(expected.channels) ||
      h.rate != static_cast<std::uint32_t>(expected.rate) || h.frames != expected.frames) {
    return "it is not the length, rate or channels its recipe makes";
  }
  if (!std::isfinite(h.loudness)) return "its loudness is not a number";
  // The shape was checked against the recipe above, so this cannot overflow.
  if (fileSize != sizeof(Header) + h.frames * h.channels * sizeof(std::int16_t)) {
    return "its size does not match its length";
  }
  return {};
}

// Reads one cache file in place while its clip plays. The descriptor stays open, so a newer
// file renamed over this one by another game does not change what this clip plays.
class FileStream : public PcmStream {
 public:
  FileStream(int fd, int channels) : fd_(fd), channels_(static_cast<std::size_t>(channels)) {}
  ~FileStream() override { ::close(fd_); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::size_t Read(std::size_t first, std::int16_t* out, std::size_t frames) const override {
    const std::size_t frameBytes = channels_ * sizeof(std::int16_t);
    auto* to = reinterpret_cast<char*>(out);
    std::size_t want = frames * frameBytes, got = 0;
    auto at = static_cast<off_t>(sizeof(Header) + first * frameBytes);
    while (got < want) {
      const ssize_t n = ::pread(fd_, to + got, want - got, at + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got / frameBytes;
  }

 private:
  int fd_;
  std::size_t channels_;
};

bool WriteAll(int fd, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t n = ::write(fd, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::uint64_t HashText(std::string_view text, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string ClipEntryProblem(std::string_view entry, std::uint64_t key, const ClipShape& expected) {
  Header h{};
  if (entry.size() < sizeof h) return "it is shorter than a header";
  std::memcpy(&h, entry.data(), sizeof h);
  if (std::string problem = HeaderProblem(h, entry.size(), key, expected); !problem.empty()) {
    return problem;
  }
  const auto* body = reinterpret_cast<const unsigned char*>(entry.data()) + sizeof h;
  if (Checksum(body, entry.size() - sizeof h, HeaderChecksum(h)) != h.checksum) {
    return "its checksum does not match";
  }
  return {};
}

ClipCache::ClipCache(std::string folder) : folder_(std::move(folder)) {}

std::string ClipCache::DefaultFolder() {
  if (const char* env = std::getenv("SQUID_CACHE"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/squid/audio";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.cache/squid/audio";
  }
  return {};
}

std::string ClipCache::PathOf(std::uint64_t key) const {
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
  return folder_ + "/" + name + kSuffix;
}

std::shared_ptr<AudioClip> ClipCache::Load(std::uint64_t key, const std::string& name,
                                           const ClipShape& expected, double& loudness) const {
  if (!enabled()) return nullptr;
  const std::string path = PathOf(key);
  // Not following links, and not waiting on a fifo someone left in its place.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return nullptr;
  auto problem = [&]() -> std::string {
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "it is not a regular file";
    Header h{};
    if (::pread(fd, &h, sizeof h, 0) != static_cast<ssize_t>(sizeof h)) {
      return "it is shorter than a header";
    }
    if (std::string p = HeaderProblem(h, static_cast<std::uint64_t>(st.st_size), key, expected);
        !p.empty()) {
      return p;
    }
    // Read through once in pieces; the samples are then streamed, never held.
    std::vector<unsigned char> chunk(kChunkBytes);
    std::uint64_t sum = HeaderChecksum(h);
    for (auto at = static_cast<off_t>(sizeof h); at < st.st_size;) {
      const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return "it cannot be read";
      // A short read mid-file would break the 8-byte rhythm of the checksum.
      if (static_cast<std::size_t>(n) != chunk.size() && at + n != st.st_size) {
        return "it cannot be read";
      }
      sum = Checksum(chunk.data(), static_cast<std::size_t>(n), sum);
      at += n;
    }
    if (sum != h.checksum) return "its checksum does not match";
    loudness = h.loudness;
    return {};
  }();
  if (!problem.empty()) {
    if (fd >= 0) ::close(fd);
    // Files of an older version are expected once after an update; anything else is damage.
    if (problem == kOtherVersion) {
      Log::Info("AUDIO",
                "the cached clip " + path + " is from another version; making " + name + " again");
    } else {
      Log::Warning("AUDIO", "the cached clip " + path + " is damaged (" + problem + "); making " +
                                name + " again");
    }
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, 0);  // a regular file: back to plain reads
  return std::make_shared<AudioClip>(name, expected.channels, expected.rate, expected.frames,
                                     std::make_shared<FileStream>(fd, expected.channels));
}

bool ClipCache::Store(std::uint64_t key, const AudioClip& clip, double loudness) const {
  if (!enabled()) return false;
  std::error_code ec;
  MakeOwnerOnlyFolders(folder_, ec);
  // A folder left by an older version may be open to others; it is ours, so close it.
  struct stat st {};
  if (::stat(folder_.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & 077)) {
    ::chmod(folder_.c_str(), S_IRWXU);
  }
  const std::string path = PathOf(key);
  // Unique per writer, so two processes making the same clip never share a half-written file.
  static std::atomic<unsigned> writes{0};
  const std::string temporary =
      path + "." + std::to_string(getpid()) + "-" + std::to_string(writes++) + ".part";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        S_IRUSR | S_IWUSR);
  if (fd < 0) return false;

  Header h{
      {kMagic[0], kMagic[1], kMagic[2], kMagic[3]}, kFormat,
      static_cast<std::uint32_t>(clip.channels()),  static_cast<std::uint32_t>(clip.frequency()),
      static_cast<std::uint64_t>(clip.samples()),   key,
      std::isfinite(loudness) ? loudness : -200.0,  0};
  const auto channels = static_cast<std::size_t>(clip.channels());
  const std::size_t chunkFrames = kChunkBytes / (channels * sizeof(std::int16_t));
  std::vector<std::int16_t> pcm(chunkFrames * channels);
  // Two passes in pieces, the checksum first, so a streamed clip can be stored too.
  auto eachChunk = [&](auto&& use) {
    for (std::size_t at = 0; at < h.frames;) {
      const std::size_t got = clip.Read(at, pcm.data(), chunkFrames);
      if (got == 0 || !use(got * channels * sizeof(std::int16_t))) return false;
      at += got;
    }
    return true;
  };
  std::uint64_t sum = HeaderChecksum(h);
  bool ok = eachChunk([&](std::size_t bytes) {
    sum = Checksum(reinterpret_cast<const unsigned char*>(pcm.data()), bytes, sum);
    return true;
  });
  h.checksum = sum;
  ok = ok && WriteAll(fd, &h, sizeof h) &&
       eachChunk([&](std::size_t bytes) { return WriteAll(fd, pcm.data(), bytes); });
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) std::filesystem::remove(temporary, ec);
  return ok;
}

void ClipCache::Prune(const std::set<std::uint64_t>& keep) const {
  if (!enabled()) return;
  std::set<std::string> kept;
  for (std::uint64_t k : keep) kept.insert(PathOf(k));
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string path = entry.path().string();
    if (entry.path().extension() == kSuffix && !kept.count(path)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

}  // namespace engine
