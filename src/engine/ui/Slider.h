// A control that picks a value between a minimum and a maximum.
#pragma once

#include "engine/core/ComponentCache.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Image;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// Shows its value by stretching fillRect (usually an Image under the child object named
/// "Slider Fill Area") from the start of its parent to the value (a Filled image instead keeps
/// the whole area and shows the value as its fill amount), and by placing handleRect at
/// the value. A finger that goes down on it drags the value; the arrows along its direction
/// move it by a tenth of the range while it is selected. Main thread only.
class Slider : public Selectable {
 public:
  Weak<RectTransform> fillRect;
  Weak<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  /// Values are rounded to whole numbers.
  bool wholeNumbers = false;
  /// Called with the new value whenever it changes (not by SetValueWithoutNotify).
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  /// Clamped to the range (and rounded with wholeNumbers).
  void SetValue(float v);
  /// The same without calling onValueChanged.
  void SetValueWithoutNotify(float v);
  /// The value as a fraction of the range, 0..1.
  float normalizedValue() const;
  /// Sets the value from a fraction of the range (clamped to 0..1).
  void SetNormalizedValue(float n);

  void OnPointerDown(Vector2 screen) override;
  void OnDrag(Vector2 screen) override;
  bool OnMove(NavigationKey key) override;
  void OnEnable() override;
  void LateUpdate() override;

 protected:
  void CatchUp() override;

 private:
  float value_ = 0;
  // What the parts were last set from: the same again sets them to what they are.
  struct Shown {
    float value, minValue, maxValue;
    bool wholeNumbers;
    SliderDirection direction;
    const RectTransform* fill;
    const RectTransform* handle;
    bool operator==(const Shown&) const = default;
  };
  Shown shown_{};
  bool hasShown_ = false;
  Shown Showing() const;
  ComponentCache<Image> fillImage_;

  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  bool horizontal() const;
  bool reversed() const;
};

}  // namespace engine::ui
