#include "engine/audio/ClipCache.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'S', 'Q', 'C', 'L'};
constexpr std::uint32_t kFormat = 1;
constexpr const char* kSuffix = ".clip";

struct Header {
  char magic[4];
  std::uint32_t format, channels, rate;
  std::uint64_t frames;
};

}  // namespace

std::uint64_t HashText(std::string_view text, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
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

AudioClipPtr ClipCache::Load(std::uint64_t key, const std::string& name) const {
  if (!enabled()) return nullptr;
  const std::string path = PathOf(key);
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  Header h{};
  in.read(reinterpret_cast<char*>(&h), sizeof h);
  const bool headerOk = in && !std::memcmp(h.magic, kMagic, 4) && h.format == kFormat &&
                        (h.channels == 1 || h.channels == 2) && h.rate > 0 && h.frames > 0 &&
                        h.frames < (1ull << 32);
  std::vector<std::int16_t> pcm;
  if (headerOk) {
    pcm.resize(h.frames * h.channels);
    in.read(reinterpret_cast<char*>(pcm.data()),
            static_cast<std::streamsize>(pcm.size() * sizeof(std::int16_t)));
  }
  if (!headerOk || !in || in.peek() != std::char_traits<char>::eof()) {
    Log::Warning("AUDIO", "the cached clip " + path + " is damaged; making " + name + " again");
    return nullptr;
  }
  std::vector<float> samples(pcm.size());
  for (std::size_t i = 0; i < pcm.size(); ++i) samples[i] = pcm[i] / 32767.0f;
  return std::make_shared<AudioClip>(name, static_cast<int>(h.channels), static_cast<int>(h.rate),
                                     std::move(samples));
}

bool ClipCache::Store(std::uint64_t key, const AudioClip& clip) const {
  if (!enabled()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::string path = PathOf(key);
  // Unique per writer, so two processes making the same clip never share a half-written file.
  static std::atomic<unsigned> writes{0};
  const std::string temporary =
      path + "." + std::to_string(getpid()) + "-" + std::to_string(writes++) + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    const Header h{{kMagic[0], kMagic[1], kMagic[2], kMagic[3]},
                   kFormat,
                   static_cast<std::uint32_t>(clip.channels()),
                   static_cast<std::uint32_t>(clip.frequency()),
                   static_cast<std::uint64_t>(clip.samples())};
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    std::vector<std::int16_t> pcm(clip.data().size());
    for (std::size_t i = 0; i < pcm.size(); ++i) {
      pcm[i] =
          static_cast<std::int16_t>(std::lround(std::clamp(clip.data()[i], -1.0f, 1.0f) * 32767));
    }
    out.write(reinterpret_cast<const char*>(pcm.data()),
              static_cast<std::streamsize>(pcm.size() * sizeof(std::int16_t)));
    if (!out) {
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  return !ec;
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
