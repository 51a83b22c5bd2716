// 16-bit PCM WAV files: for listening to clips outside the game and for checking them.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Writes the clip as 16-bit PCM (samples clamped to -1..1). False, with a log line, when
/// the file cannot be written. Any thread.
bool WriteWav(const AudioClip& clip, const std::string& path);

/// Reads a 16-bit PCM WAV (mono or stereo); null, with a log line, when the file is missing
/// or not one. Any thread.
AudioClipPtr ReadWav(const std::string& path);

}  // namespace engine
