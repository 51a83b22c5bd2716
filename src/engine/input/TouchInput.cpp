/*
 * Enabling lists the component in its engine's registry; disabling takes it out again.
 */
#include "engine/input/TouchInput.h"

#include "engine/core/EngineContext.h"

namespace engine {

void TouchInput::OnEnable() {
  gameObject().engine().registry<TouchInput>().Add(this);
}

void TouchInput::OnDisable() {
  gameObject().engine().registry<TouchInput>().Remove(this);
}

}  // namespace engine
