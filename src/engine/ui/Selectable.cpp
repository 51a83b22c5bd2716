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
  canvas_ = Canvas::Of(gameObject());
  PauseHooks(0);
  // Appear in the right state at once rather than fading in from white.
  shownState_ = currentSelectionState();
  shownColors_ = colors;
  fadeFrom_ = fadeTo_ = TintOf(shownState_);
  fadeStart_ = gameObject().engine().time().unscaledTime - colors.fadeDuration;
  settled_ = false;
  if (Graphic* g = targetGraphic.Get()) g->SetTint(fadeTo_);
}

void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
}

bool Selectable::OnHiddenCanvas() const {
  const Canvas* c = canvas_.Get();
  return c && !c->enabled();
}

void Selectable::Sleep() {
  PauseHooks(kHookUpdate | kHookLateUpdate);
  const TimeState& time = gameObject().engine().time();
  sleptAt_ = time.unscaledTime - time.unscaledDeltaTime;
}

void Selectable::Wake() {
  if (!pausedHooks()) return;
  PauseHooks(0);
  if (isActiveAndEnabled()) CatchUp();
}

void Selectable::CatchUp() {
  // A change made while it slept is as old as the sleep at most: after a longer hide than the
  // fade, the control shows its new tint at once, as it would have had it kept running.
  Refresh(sleptAt_);
}

void Selectable::Update() {
  if (OnHiddenCanvas()) {
    Sleep();
    return;
  }
  // A change seen now has been showing for this frame's time.
  const TimeState& time = gameObject().engine().time();
  Refresh(time.unscaledTime - time.unscaledDeltaTime);
}

void Selectable::Refresh(double changedAt) {
  // Asked once: every control on a shown page runs this each frame.
  const bool usable = IsInteractable(), selected = IsSelected();
  if (selectionHighlight) {
    const bool show = selected && usable;
    if (selectionHighlight->activeSelf() != show) selectionHighlight->SetActive(show);
  }
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  const SelectionState state = StateOf(usable, selected);
  // The same state in the same colours has the same tint as last time.
  if (state != shownState_ || !(colors == shownColors_)) {
    shownState_ = state;
    shownColors_ = colors;
    settled_ = false;
    const Color target = TintOf(state);
    if (!(target == fadeTo_)) {
      fadeFrom_ = g->tint();
      fadeTo_ = target;
      fadeStart_ = changedAt;
    }
  }
  if (settled_ && g == tinted_) return;
  const auto faded = static_cast<float>(gameObject().engine().time().unscaledTime - fadeStart_);
  const float t = colors.fadeDuration > 0 ? math::Clamp01(faded / colors.fadeDuration) : 1;
  g->SetTint(Color::Lerp(fadeFrom_, fadeTo_, t));
  tinted_ = g;
  settled_ = t >= 1;
}

}  // namespace engine::ui
