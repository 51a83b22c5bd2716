// The engine service that routes fingers, the mouse pointer and navigation keys to controls.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace engine {
class EngineContext;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;
class Selectable;

/// Add one to an engine (Engine::AddService) after its Input. A finger that goes down on an
/// interactable control belongs to the interface: the control is pressed, dragged and clicked,
/// and TouchInput never hears of the finger, so the game does not react to it; a finger
/// anywhere else (a panel, a disabled button, the world) goes to the game as before. The mouse
/// pointer highlights the control under it. The arrows and the d-pad move the one selected
/// control (the nearest one that way) among those of the topmost canvas that has any, so a
/// page over another keeps the keys to itself; Enter and a gamepad's A press it. Once the keys
/// are in use, a page that opens (or a selection that disappears) gets its first control
/// selected at the next input stage; a finger or click hands control back to the pointer and
/// clears the selection. Canvases are searched top first; inside one, later-drawn graphics are
/// on top. Main thread only.
class EventSystem : public UiInputHandler, public System {
 public:
  /// Takes the interface's place in the engine's input (logged when there is no Input).
  explicit EventSystem(EngineContext& engine);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  /// The engine's event system, or nullptr.
  static EventSystem* Of(EngineContext& engine);

  /// The selected control's object, or nullptr.
  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  /// Selects an object (a control's, for the keys and the gamepad to act on); nullptr clears.
  void SetSelectedGameObject(GameObject* object);

  /// The topmost graphic that takes fingers at this screen point (reference pixels), or nullptr.
  Graphic* RaycastGraphic(Vector2 screen) const;
  /// The interactable control a finger at this point would press, or nullptr.
  Selectable* ControlAt(Vector2 screen) const;

  // UiInputHandler
  bool FingerDown(const Finger& finger) override;
  void FingerMoved(const Finger& finger) override;
  void FingerUp(const Finger& finger, bool cancelled) override;
  void PointerMoved(Vector2 screen) override;
  bool Navigate(NavigationKey key) override;

  /// After Input: selects the first control of a page that opened while the keys are in use.
  SystemPhase phase() const override { return SystemPhase::Interface; }
  void ProcessInput() override;
  /// Whether the keys or the gamepad, not a pointer, moved the selection last.
  bool keyboardMode() const { return keyboardMode_; }

 private:
  struct Press {
    int finger;
    Weak<Selectable> control;
    bool inside;
  };
  EngineContext& engine_;
  Input* input_ = nullptr;
  std::vector<Press> presses_;
  Weak<GameObject> selected_;
  Weak<Selectable> hovered_;
  bool keyboardMode_ = false;

  /// Kept between calls, so a press finds its control without allocating; neither caller
  /// asks again while walking it.
  const std::vector<Canvas*>& CanvasesTopFirst() const;
  mutable std::vector<Canvas*> topFirst_;
  Selectable* SelectedControl() const;
  /// The interactable, navigable controls of the topmost canvas that has any.
  std::vector<Selectable*> Navigable() const;
  /// The selected control when it is on that canvas (or no canvas has controls).
  Selectable* SelectedOnTop(const std::vector<Selectable*>& navigable) const;
  void RefreshPressed(Selectable* control);
};

}  // namespace engine::ui
