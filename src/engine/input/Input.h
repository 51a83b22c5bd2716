// Fingers from the mouse, touch screen, space bar and gamepad; the back key; window close.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Finger.h"
#include "engine/render/ViewportMapping.h"

union SDL_Event;

namespace engine {

/// The input system, an engine service (engine.AddService). SDL events come in through
/// HandleSdlEvent (the renderer's event pump calls it); tests and the autoplay bot inject
/// fingers instead. Either way the events are delivered to the TouchInput components of its
/// engine in ProcessInput, once a frame before Update, so every behaviour sees the same state
/// for the whole frame. The statics are facades on the running engine's Input (Engine::Current),
/// kept because game code asks them without an object at hand. Main thread only.
///
/// Sources: the left mouse button (finger at the pointer); touches (each press once: the
/// mouse events SDL makes from touches are ignored); the space bar and a gamepad's A button
/// (a finger at the centre of the screen). Escape and the Android back key are the back key.
/// A window close request asks the engine to quit. Losing focus lifts every finger.
class Input : public System {
 public:
  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  /// Delivers the events gathered since the last frame.
  void ProcessInput() override;
  /// Turns one SDL event into finger, back or quit events; window points are mapped to
  /// reference pixels by mapping. Other events are ignored.
  void HandleSdlEvent(const SDL_Event& event, const ViewportMapping& mapping);

  /// Decides Finger::startedOverUI when a finger goes down (the interface sets it).
  void SetInterfaceHitTest(std::function<bool(Vector2 screen)> hitTest);

  /// Any finger is down (as of this frame's input stage).
  static bool IsFingerHeld();
  /// The back key was pressed since the previous frame's input stage.
  static bool BackPressedThisFrame();
  /// The fingers down now, lowest index first.
  static std::vector<Finger> Fingers();

  /// Queue a finger press, move or release at a screen point (reference pixels); delivered at
  /// the next input stage. `id` tells several injected fingers apart. Without an Input these
  /// log a warning and do nothing.
  static void InjectFingerDown(Vector2 screen, int id = 0);
  static void InjectFingerMove(Vector2 screen, int id = 0);
  static void InjectFingerUp(int id = 0);
  static void InjectBack();

 private:
  enum class Source { Mouse, Touch, Key, Pad, Injected };
  struct Raw {
    enum class Type { Down, Move, Up, Back } type;
    Source source = Source::Injected;
    std::int64_t id = 0;
    Vector2 position;
  };
  struct Active {
    Source source;
    std::int64_t id;
    Finger finger;
    float downAt;
  };
  std::vector<Raw> queue_;
  std::vector<Active> active_;
  std::vector<void*> pads_;  // open game controllers
  std::function<bool(Vector2)> hitTest_;
  bool back_ = false;
  bool mouseDown_ = false;

  void Push(Raw raw) { queue_.push_back(raw); }
  void ReleaseAll();
  int FreeIndex() const;
  Active* FindActive(Source source, std::int64_t id);
};

}  // namespace engine
