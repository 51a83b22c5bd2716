// Pictures the renderer makes in code: the soft particle and the light's glow.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace engine {

/// Radius of the light's glow as a fraction of the viewport's height.
inline constexpr float kGlowViewRadius = 0.575f;

/// "softcircle": white, opaque in the middle and fading smoothly to nothing at the rim.
/// "glow": white with alpha falling off from the centre to the edges, for additive light.
/// "glowview": the glow of radius kGlowViewRadius x height, centred in an image of any shape.
/// An unknown name gives an empty image. Any thread.
Image MakeBuiltinImage(const std::string& name, int width, int height);

}  // namespace engine
