#include "engine/ui/Selectable.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {
namespace {
Color Times(Color c, float k) {
  return {math::Clamp01(c.r * k), math::Clamp01(c.g * k), math::Clamp01(c.b * k),
          math::Clamp01(c.a * k)};
}
}  // namespace

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled();
}

bool Selectable::IsSelected() const {
  const EventSystem* es = EventSystem::Of(gameObject().engine());
  return es && es->currentSelectedGameObject() == &gameObject();
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::Of(gameObject().engine()))
    es->SetSelectedGameObject(&gameObject());
}

SelectionState Selectable::currentSelectionState() const {
  return StateOf(IsInteractable(), IsSelected());
}

SelectionState Selectable::StateOf(bool usable, bool selected) const {
  if (!usable) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  if (selected) return SelectionState::Selected;
  return SelectionState::Normal;
}

Color Selectable::TargetTint() const {
  return TintOf(currentSelectionState());
}

Color Selectable::TintOf(SelectionState state) const {
  switch (state) {
    case SelectionState::Disabled:
      return Times(colors.disabledColor, colors.colorMultiplier);
    case SelectionState::Pressed:
      return Times(colors.pressedColor, colors.colorMultiplier);
    case SelectionState::Highlighted:
      return Times(colors.highlightedColor, colors.colorMultiplier);
    case SelectionState::Selected:
      return Times(colors.selectedColor, colors.colorMultiplier);
    default:
      return Times(colors.normalColor, colors.colorMultiplier);
  }
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  // Appear in the right state at once rather than fading in from white.
  fadeFrom_ = fadeTo_ = TargetTint();
  fadeTime_ = colors.fadeDuration;
  if (Graphic* g = targetGraphic.Get()) g->SetTint(fadeTo_);
}

void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
}

void Selectable::Update() {
  // Asked once: every control on every page runs this each frame.
  const bool usable = IsInteractable(), selected = IsSelected();
  if (selectionHighlight) {
    const bool show = selected && usable;
    if (selectionHighlight->activeSelf() != show) selectionHighlight->SetActive(show);
  }
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  const Color target = TintOf(StateOf(usable, selected));
  if (!(target == fadeTo_)) {
    fadeFrom_ = g->tint();
    fadeTo_ = target;
    fadeTime_ = 0;
  }
  fadeTime_ += Time::unscaledDeltaTime();
  const float t = colors.fadeDuration > 0 ? math::Clamp01(fadeTime_ / colors.fadeDuration) : 1;
  g->SetTint(Color::Lerp(fadeFrom_, fadeTo_, t));
}

}  // namespace engine::ui
