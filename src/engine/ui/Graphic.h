// The base of everything an interface element draws: a colour and a place to be pressed.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ScreenPainter.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {

/// What a graphic paints with during a canvas's turn in the interface pass.
struct PaintContext {
  ScreenPainter& painter;
  /// Real pixels per reference pixel.
  float pixelsPerReference = 1;
  /// A 1 x 1 white texture for flat shapes that are turned or partly filled.
  int whiteTexture = 0;
};

/// A drawn part of an element (Text, Image). Drawn when enabled and its object is active, with
/// color multiplied by the tint a control (Button, Slider) gives it. Main thread only.
class Graphic : public Behaviour {
 public:
  /// The element's own colour; alpha fades it.
  Color color = Color::White();
  /// Whether a finger on it reaches the control it belongs to (and blocks those below).
  bool raycastTarget = true;

  /// The tint a control's state gives (its colour block); white when none.
  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  /// color x tint.
  Color DrawColor() const;

  /// Draws at this layout. Called by the canvas in the interface pass.
  virtual void Paint(PaintContext& context, const Placement& placement) = 0;

 protected:
  /// Fills the element's rectangle (or a part of it given as fractions) with a flat colour.
  static void FillQuad(PaintContext& context, const Placement& placement, Color color,
                       Rect part = {0, 0, 1, 1});
  /// Two triangles of a quad given by local corners and texture coordinates.
  static void PushQuad(std::vector<ScreenVertex>& out, const Affine2& toScreen, Rect local, Rect uv,
                       Color color);

 private:
  Color tint_ = Color::White();
};

}  // namespace engine::ui
