// A text label of the interface, drawn crisp at the window's real pixel size.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiTexture.h"

namespace engine::ui {

/// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class FontStyle { Normal, Bold };

/// Draws `text` in DejaVu Sans (or Noto Sans) through SDL_ttf. The label is rasterized at its
/// size in real pixels (reference size x the window's pixels per reference pixel x the
/// element's scale) and kept as a texture until the text, its style, its width or that size
/// changes; a change of alpha or tint alone reuses it. Lines wrap at spaces to the rectangle's
/// width when `wrap` is set; text may overflow the rectangle's height. Main thread only.
class Text : public Graphic {
 public:
  std::string text;
  /// The em size, reference pixels.
  float fontSize = 40;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  /// Reads <b>, <color=...> and <sprite name=...> tags (see ParseRichText).
  bool richText = false;
  float lineSpacing = 1;
  /// An outline or a shadow keeps the label readable over the world.
  TextEffect effect = TextEffect::None;
  Color effectColor{0, 0, 0, 0.85f};
  /// Outline width or shadow offset, reference pixels.
  float effectDistance = 3;
  /// The icons <sprite name=...> may show, by name; an unknown name leaves a gap.
  std::unordered_map<std::string, SpritePtr> sprites;

  void Paint(PaintContext& context, const Placement& placement) override;

 private:
  struct Key {
    std::string text;
    TextSettings settings;
    bool operator==(const Key&) const = default;
  };
  Key key_;
  UiTexture texture_;
  TextPicture picture_;
  float pictureScale_ = 1;  // real pixels per local unit the picture was made at

  TextSettings Settings(float pixelScale, float width) const;
};

/// Draws a rasterized label in rect (local units) of an element whose frame maps to the screen
/// by toScreen: aligned, snapped to whole real pixels when upright, with its icons. pictureScale
/// is the picture's real pixels per local unit; color multiplies the picture.
void PaintTextPicture(PaintContext& context, const TextPicture& picture, int texture,
                      float pictureScale, Rect rect, const Affine2& toScreen, TextAnchor alignment,
                      Color color, const std::unordered_map<std::string, SpritePtr>* sprites);

/// A text component that reads rich text markup (colour and bold runs, inline sprite icons).
class RichText : public Text {
 public:
  RichText() { richText = true; }
};

}  // namespace engine::ui
