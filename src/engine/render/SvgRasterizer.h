// Turns SVG art into pixels with librsvg and cairo. Thread-safe: one handle per call.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace engine {

/// The folder that holds the art set (assets/art), found next to the executable or in the
/// source tree; SQUID_ASSETS overrides it.
const std::string& ArtDirectory();

/// Rasterizes the SVG at `path` (absolute, or relative to ArtDirectory()) scaled to exactly
/// width x height pixels. A missing or malformed file gives an empty image and a log line.
/// Any thread.
Image RasterizeSvg(const std::string& path, int width, int height);

}  // namespace engine
