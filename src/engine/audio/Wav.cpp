/*
 * Converts clips to and from RIFF/WAVE bytes. The writer builds a 44-byte header in memory, then
 * streams the samples after it. The reader loads the whole file and walks its chunks, keeping the
 * format from "fmt " until the first "data" chunk, where it returns; the format must therefore
 * come first.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

void Put16(std::vector<char>& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::vector<char>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}
// The tag must have at least four characters; its terminator is not written.
void PutTag(std::vector<char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}
// Starts at the highest byte, so bytes 34 12 give 0x1234. The unsigned cast stops bytes from 0x80
// up from sign-extending into the rest. The caller must check that the range lies inside the
// buffer.
std::uint32_t Get(const std::vector<char>& in, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

}  // namespace

bool WriteWav(const AudioClip& clip, const std::string& path) {
  const auto channels = static_cast<std::size_t>(clip.channels());
  const auto frames = static_cast<std::size_t>(clip.samples());
  const auto bytes = static_cast<std::uint32_t>(frames * channels * 2);
  std::vector<char> header;
  PutTag(header, "RIFF");
  // Counts what follows this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
  // chunk's header, plus the samples.
  Put32(header, 36 + bytes);
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  Put32(header, 16);
  Put16(header, 1);  // PCM
  Put16(header, static_cast<std::uint16_t>(clip.channels()));
  Put32(header, static_cast<std::uint32_t>(clip.frequency()));
  // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
  Put32(header, static_cast<std::uint32_t>(clip.frequency() * clip.channels() * 2));
  Put16(header, static_cast<std::uint16_t>(clip.channels() * 2));
  Put16(header, 16);
  PutTag(header, "data");
  Put32(header, bytes);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(header.data(), static_cast<std::streamsize>(header.size()));
  // WAV is little-endian, as are the machines the game runs on. In pieces, so a streamed clip
  // is never held whole.
  constexpr std::size_t kChunkFrames = 65536;
  std::vector<std::int16_t> pcm(kChunkFrames * channels);
  for (std::size_t at = 0; at < frames && file;) {
    // A read may return fewer frames than asked, so the position advances by what came. Zero must
    // end the loop, or it would never finish.
    const std::size_t got = clip.Read(at, pcm.data(), std::min(kChunkFrames, frames - at));
    if (got == 0) {
      Log::Error("AUDIO", "cannot read the samples of " + clip.name());
      return false;
    }
    file.write(reinterpret_cast<const char*>(pcm.data()),
               static_cast<std::streamsize>(got * channels * 2));
    at += got;
  }
  // A file that failed to open also ends here, having skipped the loop.
  if (!file) {
    Log::Error("AUDIO", "cannot write " + path);
    return false;
  }
  return true;
}

AudioClipPtr ReadWav(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A missing file leaves this empty, so the size test below rejects it.
  std::vector<char> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto fail = [&](const char* why) {
    Log::Error("AUDIO", path + ": " + why);
    return nullptr;
  };
  if (in.size() < 12 || std::memcmp(in.data(), "RIFF", 4) ||
      std::memcmp(in.data() + 8, "WAVE", 4)) {
    return fail("not a WAV file");
  }
  int channels = 0, rate = 0, bits = 0;
  for (std::size_t at = 12; at + 8 <= in.size();) {
    const std::uint32_t size = Get(in, at + 4, 4);
    const std::size_t body = at + 8;
    // Checked before the body is touched, so the reads below stay inside the buffer.
    if (body + size > in.size()) return fail("a chunk runs past the end of the file");
    if (!std::memcmp(in.data() + at, "fmt ", 4) && size >= 16) {
      if (Get(in, body, 2) != 1) return fail("not PCM");
      channels = static_cast<int>(Get(in, body + 2, 2));
      rate = static_cast<int>(Get(in, body + 4, 4));
      bits = static_cast<int>(Get(in, body + 14, 2));
    } else if (!std::memcmp(in.data() + at, "data", 4)) {
      // Without an earlier format chunk bits is still 0, so this rejects the file too.
      if (bits != 16 || channels < 1 || channels > 2 || rate <= 0) {
        return fail("only 16-bit mono or stereo PCM is read");
      }
      std::vector<std::int16_t> pcm(size / 2);
      std::memcpy(pcm.data(), in.data() + body, pcm.size() * 2);
      return std::make_shared<AudioClip>(path, channels, rate, std::move(pcm));
    }
    // Chunks are padded to an even length: a body at 20 with size 5 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  return fail("no sound data");
}

}  // namespace engine
