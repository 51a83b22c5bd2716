// The base of the interface's controls: interactable flag, tint states and selection.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

/// The tints a control gives its target graphic in each state. Tints multiply the graphic's
/// own colour (and colorMultiplier multiplies the tint); changes fade over fadeDuration seconds
/// of unscaled time, so they also run while the game is paused.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  bool operator==(const ColorBlock&) const = default;
};

/// Normal; Highlighted while the mouse pointer is over it; Pressed while a finger that went down
/// on it is over it; Selected while it is the event system's selected control; Disabled while
/// not interactable (which wins over everything).
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Canvas;

/// A control the event system can press, drag and select. While its canvas is hidden no finger
/// or key reaches it and nothing of it is drawn, so it sleeps (no per-frame hooks) until the
/// canvas is shown again, and then takes the look it would have had. Main thread only.
class Selectable : public Behaviour {
 public:
  /// Whether fingers, keys and the gamepad reach it; a non-interactable control shows its
  /// disabled tint and lets fingers through to the game.
  bool interactable = true;
  ColorBlock colors;
  /// The graphic that shows the tint (usually the control's own Image).
  Weak<Graphic> targetGraphic;
  /// Shown only while this is the selected control: an outline drawn over it, so the keys'
  /// and the gamepad's selection is plain to see. A child of the control (or nullptr).
  GameObject* selectionHighlight = nullptr;
  /// Whether the arrows and the d-pad may select it; off for controls a player must find.
  bool navigable = true;

  /// interactable, enabled and active.
  bool IsInteractable() const;
  /// The state its tint shows now.
  SelectionState currentSelectionState() const;
  /// Makes this the event system's selected control.
  void Select();
  /// Whether it is the event system's selected control.
  bool IsSelected() const;

  // Called by the event system.
  void SetPressed(bool pressed) { pressed_ = pressed; }
  void SetHovered(bool hovered) { hovered_ = hovered; }
  /// A finger went down on the control, or moved while it holds it (reference pixels).
  virtual void OnPointerDown(Vector2 /*screen*/) {}
  virtual void OnDrag(Vector2 /*screen*/) {}
  /// A finger that went down on it was lifted over it.
  virtual void OnPointerClick() {}
  /// Enter or a gamepad's A while selected.
  virtual void OnSubmit() {}
  /// A direction key while selected; true when the control used it (a slider's own axis).
  virtual bool OnMove(NavigationKey /*key*/) { return false; }

  /// Its canvas was shown: a control that slept while it was hidden catches up at once.
  void Wake();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  /// Whether it is on a canvas that is hidden now.
  bool OnHiddenCanvas() const;
  /// Stops its per-frame hooks until Wake or its next enable.
  void Sleep();
  /// After a sleep: brings the look up to date before it is drawn again.
  virtual void CatchUp();
  /// Shows the selection outline and the tint; a change of tint found now fades from changedAt
  /// (unscaled seconds).
  void Refresh(double changedAt);

 private:
  bool pressed_ = false;
  bool hovered_ = false;
  Color fadeFrom_ = Color::White();
  Color fadeTo_ = Color::White();
  double fadeStart_ = 0;  // unscaled seconds, so a fade runs on while its control sleeps
  // What the tint last showed: while none of it changes and the fade is over, the tint stands.
  SelectionState shownState_ = SelectionState::Normal;
  ColorBlock shownColors_;
  const Graphic* tinted_ = nullptr;  // compared only, never followed
  bool settled_ = false;
  // The canvas it is drawn on, found when enabled (controls do not move between canvases).
  Weak<Canvas> canvas_;
  // The start of the frame it went to sleep in: the earliest a change found on waking was made.
  double sleptAt_ = 0;

  SelectionState StateOf(bool usable, bool selected) const;
  Color TintOf(SelectionState state) const;
};

}  // namespace engine::ui
