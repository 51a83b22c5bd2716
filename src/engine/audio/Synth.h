// The game's own little synthesizer: turns an effect recipe into a mono clip.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/EffectRecipe.h"

namespace engine {

/// Sums the layers (band-limited oscillators or noise, each through its drive, filter and
/// envelope), then the echo and room, and scales the peak to the recipe's level. The clip is
/// exactly recipe.length long. Deterministic for a seed; any thread.
std::shared_ptr<AudioClip> RenderEffect(const EffectRecipe& recipe, int rate,
                                        std::uint32_t seed = 1);

}  // namespace engine
