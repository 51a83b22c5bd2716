// A picture or a flat colour filling an interface element.
#pragma once

#include "engine/core/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

/// How an Image covers its rectangle.
enum class ImageType {
  Simple,  ///< the art stretched over the rectangle
  Sliced,  ///< corners kept at their size, edges and centre stretched (panels, buttons)
  Filled,  ///< only fillAmount of the art shown (bars, round timers)
};
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// Widths of a sliced image's fixed border: reference pixels of the art at the sprite's size
/// (for interface art, Sprite::size is its natural size in reference pixels).
struct SliceBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
};

/// Draws `sprite` (or, without one, a flat rectangle) in `color` x the control tint.
class Image : public Graphic {
 public:
  SpritePtr sprite;
  ImageType type = ImageType::Simple;
  SliceBorder border;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
  /// the top. Radial360: the start is 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  /// 0..1; values outside are clamped.
  float fillAmount = 1;
  /// Radial360: which way the fill sweeps from its start.
  bool fillClockwise = true;

  void Paint(PaintContext& context, const Placement& placement) override;

 private:
  void PaintSliced(PaintContext& context, const Placement& placement, Color color);
  void PaintRadial(PaintContext& context, const Placement& placement, Color color);
  void PaintPart(PaintContext& context, const Placement& placement, Color color, Rect part);
};

}  // namespace engine::ui
