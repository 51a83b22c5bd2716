/*
 * Keeps a value within a range and mirrors it in the anchors of a fill and a handle. Fingers and
 * keys are turned into a new value and go through SetValue to Set, which stores it, moves the
 * parts and then tells the listeners. Since the range, direction and parts are public fields that
 * can change at any time, LateUpdate clamps again and compares a snapshot of the inputs with the
 * one last drawn, touching the parts only when they differ.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace engine::ui {

bool Slider::horizontal() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}

bool Slider::reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::Clamp(float v) const {
  // The limits may be given in either order. NaN becomes the lower one, since it would otherwise
  // pass through the comparisons and stick in value_.
  const float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = math::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  const float next = Clamp(v);
  const bool changed = next != value_;
  value_ = next;
  UpdateVisuals();
  // Listeners run last, so they see the new value and parts already moved; one that sets the same
  // value again triggers no second call.
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
  Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A swapped one still works: from 10 to 0, the value 7.5
  // gives -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0;
  return math::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) {
  SetValue(minValue + (maxValue - minValue) * math::Clamp01(n));
}

void Slider::UpdateVisuals() {
  RectTransform* fill = fillRect.Get();
  RectTransform* handle = handleRect.Get();
  shown_ = Showing();
  hasShown_ = true;
  const float n = normalizedValue();
  const int axis = horizontal() ? 0 : 1;
  auto along = [axis](Vector2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
  if (fill) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    Image* image = fillImage_.Get(fill->gameObject());
    if (image && image->type == ImageType::Filled) {
      // A rounded fill keeps its shape and is cut off at the value, down to nothing.
      image->fillAmount = n;
      image->fillMethod = axis == 0 ? FillMethod::Horizontal : FillMethod::Vertical;
      image->fillOrigin = reversed() ? 1 : 0;
    } else {
      // At n = 0.25 the fill spans 0 to 0.25 of its parent, or 0.75 to 1 when reversed.
      along(fill->anchorMin, reversed() ? 1 - n : 0);
      along(fill->anchorMax, reversed() ? 1 : n);
    }
  }
  if (handle) {
    handle->anchorMin = {0, 0};
    handle->anchorMax = {1, 1};
    const float at = reversed() ? 1 - n : n;
    // Equal anchors along the axis pin the handle to one point, while across it the handle still
    // spans its parent.
    along(handle->anchorMin, at);
    along(handle->anchorMax, at);
  }
}

void Slider::OnPointerDown(Vector2 screen) {
  OnDrag(screen);
}

void Slider::OnDrag(Vector2 screen) {
  // The area the handle or the fill moves in; the slider itself without either.
  const RectTransform* area = nullptr;
  for (const RectTransform* part : {handleRect.Get(), fillRect.Get()}) {
    if (part && part->transform().parent()) {
      area = part->transform().parent()->gameObject().GetComponent<RectTransform>();
      if (area) break;
    }
  }
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  const Placement p = area->placement();
  // Undoing the area's transform lets the drag work on scaled or rotated sliders. With rect.x =
  // -100 and width 200, a local x of 50 gives 0.75.
  const Vector2 local = p.toScreen.Inverse().Apply(screen);
  float n = horizontal() ? (p.rect.width > 0 ? (local.x - p.rect.x) / p.rect.width : 0)
                         : (p.rect.height > 0 ? (local.y - p.rect.y) / p.rect.height : 0);
  if (reversed()) n = 1 - n;
  SetNormalizedValue(n);
}

bool Slider::OnMove(NavigationKey key) {
  const bool h = horizontal();
  int step = 0;
  if (h && key == NavigationKey::Right) step = 1;
  if (h && key == NavigationKey::Left) step = -1;
  if (!h && key == NavigationKey::Up) step = 1;
  if (!h && key == NavigationKey::Down) step = -1;
  // Keys across the slider's axis are reported as unused. Those along it count as used even at the
  // end of the range.
  if (step == 0) return false;
  if (reversed()) step = -step;
  const float range = maxValue - minValue;
  // With whole numbers a step is at least 1, or a range of 3 would round its tenth to 0 and the
  // keys would do nothing.
  const float by = wholeNumbers ? std::fmax(1.0f, std::round(range / 10)) : range / 10;
  SetValue(value_ + by * static_cast<float>(step));
  return true;
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::LateUpdate() {
  // Parts and ranges may be set after the value.
  value_ = Clamp(value_);
  if (!hasShown_ || !(Showing() == shown_)) UpdateVisuals();
}

Slider::Shown Slider::Showing() const {
  return {value_, minValue, maxValue, wholeNumbers, direction, fillRect.Get(), handleRect.Get()};
}

// The hooks were paused during the sleep, so the clamp and redraw that LateUpdate skipped are made
// up here, after the tint.
void Slider::CatchUp() {
  Selectable::CatchUp();
  LateUpdate();
}

}  // namespace engine::ui
