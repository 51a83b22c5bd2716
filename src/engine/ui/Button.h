// A pressable control with click listeners.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

/// Runs onClick when a finger that went down on it is lifted over it, or when Enter or a
/// gamepad's A is pressed while it is selected; never while it is not interactable.
class Button : public Selectable {
 public:
  UiEvent<> onClick;

  /// Clicks it now if it is interactable.
  void Press();

  void OnPointerClick() override { Press(); }
  void OnSubmit() override { Press(); }
};

}  // namespace engine::ui
