// The frame loop's platform pieces, apart from Engine.h so that a service's header need not
// include the engine.
#pragma once

namespace engine {

class Engine;

/// A platform piece the frame loop calls at fixed points (physics, input, renderer, prefs).
/// Usually an engine service (AddService), which the engine owns; AddSystem adds one that the
/// caller owns and keeps alive until it is removed or the engine is gone.
class System {
 public:
  virtual ~System() = default;
  /// After the FixedUpdates of one physics step: step the world, deliver contacts.
  virtual void FixedStep(float /*dt*/) {}
  /// Once a frame before Update: deliver input events.
  virtual void ProcessInput() {}
  /// Once a frame after LateUpdate: draw.
  virtual void Render() {}
  /// Once a frame after destruction: flush what the frame changed.
  virtual void EndOfFrame() {}
  /// The engine this system runs in, or nullptr before it is added and after it is removed.
  Engine* engine() const { return engine_; }

 private:
  friend class Engine;
  Engine* engine_ = nullptr;
};

}  // namespace engine
