// The interface's fonts: DejaVu Sans (or Noto Sans) found through fontconfig.
#pragma once

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine::ui {

/// The regular or bold face at this em size in real pixels, with this outline width in pixels;
/// opened once and kept. nullptr when no font is installed (logged once). Main thread only.
TTF_Font* OpenFont(bool bold, int pixelSize, int outline = 0);

/// The font files in use, empty when none was found.
std::string RegularFontPath();
std::string BoldFontPath();

}  // namespace engine::ui
