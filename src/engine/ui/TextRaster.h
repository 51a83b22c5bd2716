// Text laid out and rasterized into a picture at a real pixel size, with FreeType quality.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine::ui {

enum class HorizontalAlign { Left, Center, Right };
/// Readability over a busy world: a dark rim around the glyphs, or a shadow below them.
enum class TextEffect { None, Outline, Shadow };

/// How to lay out and draw one label. Sizes are real pixels.
struct TextSettings {
  float pixelSize = 32;  ///< the em size
  bool bold = false;
  Color color = Color::White();
  bool richText = false;
  /// Lines break at spaces to stay within this width; 0 never wraps (only at '\n').
  float wrapWidth = 0;
  HorizontalAlign align = HorizontalAlign::Left;
  float lineSpacing = 1;
  TextEffect effect = TextEffect::None;
  Color effectColor{0, 0, 0, 0.85f};
  /// Outline width, or the shadow's offset right and down.
  float effectDistance = 2;
  bool operator==(const TextSettings&) const = default;
};

/// An inline icon's place in the picture (pixels, from its top-left).
struct IconPlacement {
  std::string name;
  Rect pixels;
};

/// A rasterized label. The picture's top-left corner is `inset` pixels above and left of the
/// first line's top-left, to make room for an outline or a shadow.
struct TextPicture {
  engine::Image image;
  std::vector<IconPlacement> icons;
  Vector2 inset;
  /// The text block without the effect margins (pixels).
  Vector2 blockSize;
  int lineCount = 0;
};

/// Lays text out and draws it. Empty text, or no usable font (logged once), gives an empty
/// picture. Main thread only (the font cache is not shared between threads).
TextPicture RasterizeText(std::string_view text, const TextSettings& settings);

}  // namespace engine::ui
