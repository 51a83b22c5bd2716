// Fingers from the mouse, touch screen, space bar and gamepad; the back key; window close.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"
#include "engine/input/Finger.h"
#include "engine/render/ViewportMapping.h"

namespace engine {

class TouchInput;
struct WindowEvent;

/// Keys that move the interface's selection and press the selected control: the arrows and a
/// gamepad's d-pad move, Enter and a gamepad's A press.
enum class NavigationKey { Up, Down, Left, Right, Submit };

/// The interface's first say over input (the event system implements it). Input calls it
/// during ProcessInput, before any TouchInput hears of the same event. Main thread only.
class UiInputHandler {
 public:
  virtual ~UiInputHandler() = default;
  /// A finger (mouse, touch or injected) went down. Returning true takes it: TouchInput never
  /// hears of it, Fingers() and IsFingerHeld() leave it out, and its moves and release come here.
  virtual bool FingerDown(const Finger& finger) = 0;
  virtual void FingerMoved(const Finger& finger) = 0;
  /// cancelled: lifted because the window lost focus, not by the player (press nothing).
  virtual void FingerUp(const Finger& finger, bool cancelled) = 0;
  /// The mouse pointer moved with no button held, in reference pixels (hover).
  virtual void PointerMoved(Vector2 screen) = 0;
  /// A navigation key went down; true when the interface used it. A gamepad's A that it does
  /// not use is a finger at the centre, as without an interface.
  virtual bool Navigate(NavigationKey key) = 0;
};

/// The input system, an engine service (engine.AddService). SDL events come in through
/// HandleWindowEvent (the renderer's event pump calls it); tests and the autoplay bot inject
/// fingers instead. Either way the events are delivered to the TouchInput components of its
/// engine in ProcessInput, once a frame before Update, so every behaviour sees the same state
/// for the whole frame. The statics are facades on the running engine's Input (Engine::Current),
/// kept because game code asks them without an object at hand. Main thread only.
///
/// Sources: the left mouse button (finger at the pointer); touches (each press once: the
/// mouse events SDL makes from touches are ignored); the space bar and a gamepad's A button
/// (a finger at the centre of the screen). Escape and the Android back key are the back key.
/// A window close request asks the engine to quit. Losing focus lifts every finger and, like
/// being minimized, is reported once (FocusLostThisFrame). The arrows,
/// Enter and the d-pad go to the interface handler, which may also take fingers (see
/// UiInputHandler).
class Input : public System {
 public:
  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  /// Delivers the events gathered since the last frame.
  SystemPhase phase() const override { return SystemPhase::Input; }
  void ProcessInput() override;
  /// Turns one window event into finger, back or quit events; window points are mapped to
  /// reference pixels by mapping. Other events are ignored. Defined by the platform's input
  /// backend (SdlInput.cpp).
  void HandleWindowEvent(const WindowEvent& event, const ViewportMapping& mapping);

  /// What stands behind a finger: a pointer (mouse, touch) at a point, or a key or gamepad
  /// button held as a finger at the screen's centre (they never press controls by position).
  enum class FingerOrigin { Pointer, Key, Pad };
  /// One delivered event as a recording of the game's input sees it: fingers in reference
  /// pixels, the back key, navigation, pointer hover, and keys that are not fingers (by SDL
  /// key name). Everything the game acts on is here, so a recording repeats a run exactly.
  struct Record {
    /// Navigate: navigation says which (key holds its name, "Up" ... "Return"); FocusLost:
    /// the window lost focus or was minimized.
    enum class Kind { Down, Move, Up, Back, Key, Navigate, Hover, FocusLost } kind;
    Vector2 position{};
    std::string key{};
    FingerOrigin origin = FingerOrigin::Pointer;
    NavigationKey navigation = NavigationKey::Submit;
    bool cancel = false;  // Up: let go because the window lost focus
  };
  /// Hears every finger, back and key event as ProcessInput delivers it (replay files).
  void SetRecorder(std::function<void(const Record&)> recorder) { recorder_ = std::move(recorder); }

  /// While true, only a quit request gets through from the devices; injected events still do
  /// (a replay plays its own fingers).
  void SetDevicesIgnored(bool ignored) { devicesIgnored_ = ignored; }

  /// Decides Finger::startedOverUI when a finger goes down (the interface sets it).
  void SetInterfaceHitTest(std::function<bool(Vector2 screen)> hitTest);
  /// Gives the interface first say over fingers and navigation keys; nullptr detaches it.
  /// The handler must detach before it is destroyed.
  void SetUiHandler(UiInputHandler* handler);
  UiInputHandler* uiHandler() const { return ui_; }

  /// Any finger the game sees is down (as of this frame's input stage).
  static bool IsFingerHeld();
  /// The back key was pressed since the previous frame's input stage.
  static bool BackPressedThisFrame();
  /// The window lost focus or was minimized since the previous frame's input stage.
  static bool FocusLostThisFrame();
  /// A key other than space, Escape, the arrows and Enter went down since the previous frame's
  /// input stage; named as SDL names keys ("F3", "A").
  static bool KeyPressedThisFrame(std::string_view keyName);
  /// The text typed (UTF-8) since the previous frame's input stage, while a text field has
  /// started text input.
  static std::string TypedThisFrame();
  /// How many times keyName went down since the previous frame's input stage.
  static int KeyPressesThisFrame(std::string_view keyName);
  /// The fingers down now that the game sees (not those the interface took), lowest index first.
  static std::vector<Finger> Fingers();

  /// Queue a finger press, move or release at a screen point (reference pixels); delivered at
  /// the next input stage. `id` tells several injected fingers apart. Without an Input these
  /// log a warning and do nothing.
  static void InjectFingerDown(Vector2 screen, int id = 0);
  static void InjectFingerMove(Vector2 screen, int id = 0);
  static void InjectFingerUp(int id = 0);
  /// A pointer lifted at a point; `cancel` as when the window loses focus (no control is
  /// pressed by it).
  static void InjectFingerUp(int id, Vector2 screen, bool cancel);
  /// A key or gamepad button held (down) or let go as a finger at the centre.
  static void InjectStandIn(FingerOrigin origin, bool down);
  /// A pointer moving with no button down (it moves the interface's hover).
  static void InjectHover(Vector2 screen);
  static void InjectBack();
  /// Queue a key press by its SDL name, delivered at the next input stage.
  static void InjectKey(std::string_view keyName);
  /// Queue a navigation key (an arrow, Enter) for the interface, as the keyboard sends it.
  static void InjectNavigation(NavigationKey key);
  /// Queue the window losing focus.
  static void InjectFocusLost();
  /// A navigation key's name in recordings ("Up", ..., "Return"), and back; false for others.
  static const char* NavigationName(NavigationKey key);
  static bool NavigationFromName(std::string_view name, NavigationKey& key);

 private:
  enum class Source { Mouse, Touch, Key, Pad, Injected };
  struct Raw {
    enum class Type { Down, Move, Up, Back, Hover, Navigate, Key, FocusLost } type;
    Source source = Source::Injected;
    std::int64_t id = 0;
    Vector2 position;
    NavigationKey key = NavigationKey::Submit;
    bool cancel = false;    // lifted because the window lost focus, not by the player
    std::string keyName{};  // Key
    bool placed = true;     // Up from an injection: whether position says where it was lifted
  };
  struct Active {
    Source source;
    std::int64_t id;
    Finger finger;
    float downAt;
    bool claimed = false;  // taken by the interface
  };
  std::vector<Raw> queue_;
  std::vector<Raw> processing_;         // the frame's events, swapped with queue_
  std::vector<TouchInput*> listeners_;  // scratch of ProcessInput
  std::vector<Finger> held_;            // scratch of ProcessInput
  std::vector<Active> active_;
  std::vector<void*> pads_;  // open game controllers
  std::function<bool(Vector2)> hitTest_;
  std::function<void(const Record&)> recorder_;
  bool devicesIgnored_ = false;
  UiInputHandler* ui_ = nullptr;
  bool back_ = false;
  bool focusLost_ = false;
  std::vector<std::string> keys_;     // keys pressed this frame
  std::string typedPending_, typed_;  // text typed (SDL text input) since / in this frame
  bool mouseDown_ = false;

  void Push(Raw raw) { queue_.push_back(raw); }
  void Tell(const Raw& raw);
  void ReleaseAll();
  void CloseDevices();
  int FreeIndex() const;
  Active* FindActive(Source source, std::int64_t id);
};

}  // namespace engine
