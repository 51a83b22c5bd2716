// Where an interface element sits: anchors in its parent, a pivot, a size and a position, in
// the reference pixels of the 1080 x 1920 screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {

/// Lays an element out relative to its parent's rectangle (a canvas's is the whole screen):
/// the anchors are fractions of the parent (0..1 from its lower left); the element's size is
/// the anchored span plus sizeDelta; anchoredPosition moves the pivot from the point the
/// anchors and pivot give. The object's Transform adds its local scale and z-rotation about
/// the pivot (children follow); its position is not used. Reference pixels, y up. Main thread.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  /// The element's own fixed point, 0..1 from its lower left; scale and turn happen about it.
  Vector2 pivot{0.5f, 0.5f};
  /// Pivot offset from its anchor point, reference pixels.
  Vector2 anchoredPosition{};
  /// Size minus the anchored span (the size itself when both anchors coincide).
  Vector2 sizeDelta{100, 100};

  /// Puts both anchors and the pivot at one point of the parent, at this offset and size.
  void Anchor(Vector2 anchorAndPivot, Vector2 position, Vector2 size);
  /// Stretches over the parent, inset by these margins (reference pixels).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  /// The element's size, given the parent's current size (reference pixels).
  Vector2 size() const;
  /// Changes sizeDelta so the element has this size with its current anchors.
  void SetSize(Vector2 size);

  /// The element's layout now, computed through its parents up to the canvas.
  Placement placement() const;
  /// The pivot's screen point, reference pixels.
  Vector2 position() const;
  /// Moves the element (by anchoredPosition) so its pivot lands on this screen point.
  void SetPosition(Vector2 screen);
  /// The upright screen bounds of the element.
  Rect screenRect() const { return placement().ScreenBounds(); }

  /// The layout of an object below parent: its rectangle from the anchors (objects without a
  /// RectTransform take the parent's), and its scale and turn about the pivot.
  static Placement Place(const GameObject& object, const Placement& parent);
  /// The layout of the whole screen, which a canvas covers.
  static Placement Screen();
};

}  // namespace engine::ui
