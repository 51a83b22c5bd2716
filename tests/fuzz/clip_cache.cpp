// An audio cache entry, as start-up finds it on disk.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "engine/audio/ClipCache.h"

namespace {

// The shape a recipe could ask for: what the header claims when that is plausible, so the
// checksum and the size are reached; a fixed one otherwise.
engine::ClipShape Expected(const std::uint8_t* data, std::size_t size, std::uint64_t& key) {
  engine::ClipShape shape{2, 44100, 44100};
  key = 1;
  if (size < 48) return shape;
  std::uint32_t channels, rate;
  std::uint64_t frames;
  std::memcpy(&channels, data + 8, 4);
  std::memcpy(&rate, data + 12, 4);
  std::memcpy(&frames, data + 16, 8);
  std::memcpy(&key, data + 24, 8);
  if (channels >= 1 && channels <= 2 && rate >= 8000 && rate <= 96000 && frames >= 1 &&
      frames <= 300ull * 96000)
    shape = {static_cast<int>(channels), static_cast<int>(rate), static_cast<std::size_t>(frames)};
  return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  std::uint64_t key = 0;
  const engine::ClipShape shape = Expected(data, size, key);
  (void)engine::ClipEntryProblem(fuzz::Text(data, size), key, shape);
  // The same bytes through the file reader the game uses.
  static const std::string folder = [] {
    std::string f =
        (std::filesystem::temp_directory_path() / ("squid-fuzz-clip-" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(f);
    return f;
  }();
  const engine::ClipCache cache(folder);
  {
    std::ofstream(cache.PathOf(key), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  double loudness = 0;
  if (auto clip = cache.Load(key, "fuzz", shape, loudness)) {
    std::int16_t pcm[256];
    for (std::size_t at = 0; at < static_cast<std::size_t>(clip->samples());) {
      const std::size_t got = clip->Read(at, pcm, 256 / static_cast<std::size_t>(clip->channels()));
      if (got == 0) break;
      at += got;
    }
  }
  std::filesystem::remove(cache.PathOf(key));
  return 0;
}
