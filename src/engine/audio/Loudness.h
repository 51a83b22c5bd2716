// How loud a clip sounds, as one number: what the mix sets its clips' gains by.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Gated loudness of the clip, in dB (LUFS, as ITU-R BS.1770 measures a programme): each channel
/// K-weighted (a high shelf for how the head hears, a high-pass for rumble), mean square over
/// 400 ms blocks stepped by 100 ms (one block over the whole clip when it is shorter), channels
/// summed, then the blocks under -70 and those 10 dB under the loud part left out, so silence and
/// tails do not count and a clip is measured over its active part. -200 for silence. Reads a
/// streamed clip in pieces; any thread.
double MeasureLoudness(const AudioClip& clip);
/// The same of interleaved samples at any level (what a mix put out, say).
double MeasureLoudness(const std::vector<float>& interleaved, int channels, int rate);

}  // namespace engine
