/*
 * Runs the click listeners behind one interactable check that pointer clicks and key submits
 * share.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine::ui
