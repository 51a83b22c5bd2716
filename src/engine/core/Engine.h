// The frame loop and the owner of every object, behaviour, routine, scene and service.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Executor.h"

namespace engine {

/// The one dispatcher of every lifecycle hook. A frame, in order:
///  1. fixed steps, each: pending Starts, FixedUpdate, the systems' FixedStep (physics step,
///     then contact and trigger callbacks through Deliver);
///  2. pending Starts; input (the systems' ProcessInput, which raises finger events);
///  3. pending Starts; Update; routines waiting on a frame, time, predicate or request;
///     LateUpdate;
///  4. rendering (OnGUI inside it); end-of-frame routines; destruction (OnDisable, OnDestroy,
///     then deletion); the systems' EndOfFrame; a pending scene load.
/// Every hook, Start included, follows ExecutionOrder, then creation; the systems' calls follow
/// their SystemPhase. Starts run at every point where a behaviour made since the last one could be
/// called next, so nothing reaches a behaviour before its Start: not FixedUpdate, Update,
/// LateUpdate, OnGUI, finger events of its own TouchInput, nor contacts and triggers (see Deliver).
/// Awake and OnEnable come before Start by definition; OnDisable and OnDestroy pair with them
/// and also run for a behaviour destroyed before its first frame. All calls are main-thread
/// only.
///
/// What game code needs of it (objects, services, registries, scenes, time) is EngineContext,
/// which its objects and scenes hand out; this adds the frame loop, the systems and the static
/// facades' choice of engine.
///
/// Engines do not share objects, services or registries, so a test may run two side by side.
/// The static facades the game calls without an object at hand (Time, Physics2D, Input's
/// statics, GameObject::Find, Instantiate without a parent, Camera::main, routine waits) act
/// on Current(): the engine running a frame, else the one made last that still exists.
class Engine : public EngineContext {
 public:
  explicit Engine(Clock clock = RealClock());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// For the static facades only (components use gameObject().engine()): the engine running a
  /// frame, else the one made last that still exists. Only valid while one exists.
  static Engine& Current();
  /// The same, or nullptr when no engine exists.
  static Engine* TryCurrent();

  /// Adds a system the caller owns; systems are called by phase, then in the order of adding.
  void AddSystem(System& system);
  void RemoveSystem(System& system);

  /// Runs one frame.
  void RunFrame();
  /// Runs frames until Quit() or until maxFrames (negative: no limit) have run.
  void Run(int maxFrames = -1);
  /// Ends Run after the current frame.
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  /// Counts end-of-frame routine passes; routines use it to wait for the next one.
  unsigned long long endOfFramePass() const { return endOfFramePass_; }

  /// Calls OnGUI on every active behaviour that has it; the renderer calls this while drawing.
  void DispatchOnGUI();
  /// Number of routines still running (for tests and the frame-time overlay).
  std::size_t routineCount() const;

  /// Hands a contact or trigger callback to receiver. A started, active and enabled receiver
  /// gets it now. One that has not started yet (made or enabled during this frame's physics)
  /// gets it right after its Start, in the order the callbacks came, so an object spawned
  /// inside a trigger still hears its enter. Inactive, disabled or destroyed receivers get
  /// nothing, and a held callback is dropped if the receiver is disabled before it starts.
  /// The physics world calls this after its step; `call` must check what it refers to.
  template <class Call>
  void Deliver(Behaviour& receiver, Call&& call) {
    switch (DeliveryFor(receiver)) {
      case Delivery::Now:
        call(receiver);
        return;
      case Delivery::Later:
        Hold(receiver, std::function<void(Behaviour&)>(std::forward<Call>(call)));
        return;
      case Delivery::Never:
        return;
    }
  }

 private:
  // A call made now is never wrapped, so delivering to started behaviours allocates nothing.
  enum class Delivery { Never, Now, Later };
  Delivery DeliveryFor(const Behaviour& receiver) const;
  void Hold(Behaviour& receiver, std::function<void(Behaviour&)> call);
  friend class EngineContext;
  friend class SceneManager;

  Clock clock_;
  double lastClock_ = 0;
  bool firstFrame_ = true;
  bool quit_ = false;
  bool inFrame_ = false;
  unsigned long long endOfFramePass_ = 0;

  void MergeAddedBehaviours();
  template <class F>
  void Dispatch(unsigned hook, F&& call);
  void RunStarts();
  void RunStart(Behaviour& b);
  void ReplayHeld(Behaviour& b);
  void RunRoutines(bool endOfFrame);
  void ProcessDestroyQueue();
  void TearDown(GameObject& object, std::vector<GameObject*>& dying);
  void Delete(std::vector<GameObject*>& dying);
  void UnloadScene(int sceneId);
};

}  // namespace engine
