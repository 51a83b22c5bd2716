#include "engine/ui/UiPlatform.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

// The only place the interface reaches for process-wide systems.
Renderer* FindRenderer(Engine& engine) {
  if (Renderer* r = engine.GetService<Renderer>()) return r;
  return Renderer::Current();
}

Input* FindInput(Engine& engine) {
  if (Input* in = engine.GetService<Input>()) return in;
  return Input::Current();
}

}  // namespace engine::ui
