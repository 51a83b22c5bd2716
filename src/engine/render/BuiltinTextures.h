// Pictures the renderer makes in code: the soft particle and the light's glow.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace engine {

/// "softcircle": white, opaque in the middle and fading smoothly to nothing at the rim.
/// "glow": white with alpha falling off from the centre, for additive light.
/// An unknown name gives an empty image. Any thread.
Image MakeBuiltinImage(const std::string& name, int width, int height);

}  // namespace engine
