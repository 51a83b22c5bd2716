/*
 * Computes an element's layout on demand by recursing up to its layout root and applying Place at
 * each level on the way back down. A placement pairs an unscaled rectangle with the map that
 * carries it to the screen, so scale and turn gather in the map and leave the rectangles alone.
 * The setters only rewrite anchors, pivot and offsets; no layout is stored, so each query walks
 * the parents again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/render/ViewportMapping.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {

// With the default fields in a 1080 wide parent, both anchors fall at 540, the width is 100 and
// the left edge is 540 - 50 = 490.
Rect RectIn(const RectTransform& t, const Rect& parent) {
  const float x0 = parent.x + parent.width * t.anchorMin.x;
  const float x1 = parent.x + parent.width * t.anchorMax.x;
  const float y0 = parent.y + parent.height * t.anchorMin.y;
  const float y1 = parent.y + parent.height * t.anchorMax.y;
  const float w = x1 - x0 + t.sizeDelta.x, h = y1 - y0 + t.sizeDelta.y;
  const float px = math::Lerp(x0, x1, t.pivot.x) + t.anchoredPosition.x;
  const float py = math::Lerp(y0, y1, t.pivot.y) + t.anchoredPosition.y;
  return {px - t.pivot.x * w, py - t.pivot.y * h, w, h};
}

// The canvas, or the first object above that is not laid out by a RectTransform's parent.
bool IsLayoutRoot(const GameObject& o) {
  return o.GetComponent<Canvas>() != nullptr || o.transform().parent() == nullptr;
}

}  // namespace

Placement RectTransform::Screen() {
  return {{0, 0, kReferenceWidth, kReferenceHeight}, {}};
}

Placement RectTransform::Place(const GameObject& object, const Placement& parent) {
  const RectTransform* t = object.GetComponent<RectTransform>();
  const Rect r = t ? RectIn(*t, parent.rect) : parent.rect;
  const Vector2 pivot = t ? t->pivot : Vector2{0.5f, 0.5f};
  const Vector3 s = object.transform().localScale();
  const float turn = object.transform().localRotation();
  Affine2 own;
  if (s.x != 1 || s.y != 1 || turn != 0) {
    const Vector2 p{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
    // Read right to left: pivot to the origin, scale, turn, then back. Doing it about the origin
    // keeps the pivot in place.
    own = Affine2::Translate(p) * Affine2::Rotate(turn) * Affine2::Scale({s.x, s.y}) *
          Affine2::Translate(-p);
  }
  return {r, parent.toScreen * own};
}

namespace {
// Up the chain to the canvas, whose rectangle is the screen.
Placement PlacementOf(const GameObject& o) {
  // A root's own RectTransform, scale and turn are not consulted.
  if (IsLayoutRoot(o)) return RectTransform::Screen();
  return RectTransform::Place(o, PlacementOf(o.transform().parent()->gameObject()));
}
}  // namespace

Placement RectTransform::placement() const {
  return PlacementOf(gameObject());
}

Vector2 RectTransform::position() const {
  const Placement p = placement();
  return p.ScreenPoint(pivot.x, pivot.y);
}

void RectTransform::SetPosition(Vector2 screen) {
  const GameObject& o = gameObject();
  if (IsLayoutRoot(o)) return;
  // The pivot does not move under the element's own scale and turn, so the parent's map
  // decides where it lands.
  const Placement parent = PlacementOf(o.transform().parent()->gameObject());
  // Undoing the parent's map gives the offset in its units: under a scale of 2, moving 20 on
  // screen changes anchoredPosition by 10.
  const Vector2 want = parent.toScreen.Inverse().Apply(screen);
  const Placement self = Place(o, parent);
  const Vector2 now = self.Local(pivot.x, pivot.y);
  anchoredPosition += want - now;
}

void RectTransform::Anchor(Vector2 anchorAndPivot, Vector2 position, Vector2 size) {
  anchorMin = anchorMax = pivot = anchorAndPivot;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // Margins of 20 left and 40 right in a 1080 wide parent give width 1020 and offset -10, so the
  // element spans 20 to 1040.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
}

// Scale is not included, neither the element's own nor its parents'.
Vector2 RectTransform::size() const {
  const Placement p = placement();
  return {p.rect.width, p.rect.height};
}

void RectTransform::SetSize(Vector2 wanted) {
  const Vector2 now = size();
  // The anchored span does not depend on sizeDelta, so adding the difference is exact, and the
  // pivot stays where it was.
  sizeDelta += wanted - now;
}

}  // namespace engine::ui
