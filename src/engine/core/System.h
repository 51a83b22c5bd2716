// The frame loop's platform pieces, apart from Engine.h so that a service's header need not
// include the engine.
#pragma once

#include <vector>

namespace engine {

class Engine;
class RegistryBase;

/// Where a system runs among the others, first to last, in each of the frame's system calls
/// (FixedStep, ProcessInput, Render, EndOfFrame); systems of one phase keep the order of adding.
enum class SystemPhase {
  Physics,      ///< the physics world
  Platform,     ///< the window: device events into Input's queue, then drawing
  InputSource,  ///< fingers the program makes (replays, bots), joining the devices' ones
  Input,        ///< delivers the frame's finger events
  Storage,      ///< writes what the frame changed
  Services,     ///< outside services' completions, after the frame's fingers (the default)
  Interface,    ///< the interface's event system, reading what Input delivered
  Tools,        ///< the application's own bookkeeping (run reports)
  Audio,        ///< mixing, after everything the frame did
};

/// A platform piece the frame loop calls at fixed points (physics, input, renderer, prefs).
/// Usually an engine service (AddService), which the engine owns; AddSystem adds one that the
/// caller owns and keeps alive until it is removed or the engine is gone.
class System {
 public:
  virtual ~System() = default;
  /// Where this system runs among the others.
  virtual SystemPhase phase() const { return SystemPhase::Services; }
  /// After the FixedUpdates of one physics step: step the world, deliver contacts.
  virtual void FixedStep(float /*dt*/) {}
  /// Once a frame before Update: deliver input events.
  virtual void ProcessInput() {}
  /// Once a frame after LateUpdate: draw.
  virtual void Render() {}
  /// Once a frame after destruction: flush what the frame changed.
  virtual void EndOfFrame() {}
  /// The registries this system keeps of the engine's components, for the engine's census.
  virtual void ListRegistries(std::vector<RegistryBase*>& /*out*/) {}
  /// The engine this system runs in, or nullptr before it is added and after it is removed.
  Engine* engine() const { return engine_; }

 private:
  friend class Engine;
  Engine* engine_ = nullptr;
};

}  // namespace engine
