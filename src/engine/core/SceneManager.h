// Named scenes built by functions; loads happen at the end of a frame, at once or in the
// background.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Math.h"

namespace engine {

class EngineContext;
class GameObject;
class Transform;

/// A loaded scene: the objects created while it was active belong to it.
class Scene {
 public:
  Scene(EngineContext& engine, int id, std::string sceneName)
      : engine_(engine), id_(id), name_(std::move(sceneName)) {}
  int id() const { return id_; }
  const std::string& name() const { return name_; }
  /// The engine this scene belongs to; builders reach its services and state through it.
  EngineContext& engine() const { return engine_; }
  /// Creates an empty, active object in this scene. Main thread only.
  GameObject& CreateObject(std::string objectName, Transform* parent = nullptr);

 private:
  EngineContext& engine_;
  int id_;
  std::string name_;
};

/// Builds a scene's objects. Awake and OnEnable run after the whole builder has returned.
using SceneBuilder = std::function<void(Scene&)>;
/// Work to do before a background load activates (art rasterization, ...): asked for when the
/// load starts, on the main thread, with the engine loading the scene; the jobs then run on the
/// engine's executor.
using ScenePreload = std::function<std::vector<std::function<void()>>(EngineContext&)>;

/// Progress of a background scene load: 0 to 0.9 while preloading, 1 once active.
class SceneLoadOperation : public AsyncOperation {
 public:
  bool isDone() const override { return done_; }
  float progress() const override { return progress_; }
  /// While false the load stops at 0.9 and waits.
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  struct Jobs {
    std::atomic<int> finished{0};
  };
  std::string scene_;
  std::shared_ptr<Jobs> jobs_ = std::make_shared<Jobs>();  // shared with the running jobs
  int jobCount_ = 0;
  float progress_ = 0;
  bool done_ = false;
};

/// Owned by the Engine; reach it with engine.scenes().
class SceneManager {
 public:
  explicit SceneManager(EngineContext& engine) : engine_(engine) {}

  /// Registers a scene under a name (content does this at start-up).
  void Register(std::string sceneName, SceneBuilder build, ScenePreload preload = {});
  bool HasScene(const std::string& sceneName) const { return scenes_.count(sceneName) > 0; }
  /// Replaces the active scene at the end of this frame.
  void LoadScene(const std::string& sceneName);
  /// Preloads on the engine's executor (progress polled once a frame, at the end of it), then
  /// replaces the scene at the end of the frame in which preloading finished and activation is
  /// allowed.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& sceneName);
  const Scene& GetActiveScene() const { return *active_; }
  Scene& activeScene() { return *active_; }
  /// The scene that holds objects kept across loads.
  Scene& persistentScene() { return *persistent_; }

  /// Called by the frame loop: polls background loads and performs a pending load.
  void EndOfFrame();
  /// With true, a background load's jobs are waited for at the first end of frame after it
  /// starts, so how many frames a load takes never depends on the machine: for runs on a
  /// simulated clock (headless, screenshots), which must play the same every time.
  void SetWaitForLoads(bool wait) { waitForLoads_ = wait; }
  /// Loads a scene right now (the application's first scene).
  void LoadImmediately(const std::string& sceneName);
  /// Called at every scene change once the old scene is gone and before the new one is built,
  /// with the new scene's name: the one moment the world is between scenes (the application
  /// records and restores a game's starting state there). One listener; empty removes it.
  void SetActivationListener(std::function<void(const std::string&)> listener) {
    activationListener_ = std::move(listener);
  }

 private:
  struct Entry {
    SceneBuilder build;
    ScenePreload preload;
  };
  EngineContext& engine_;
  std::map<std::string, Entry> scenes_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string pending_;
  std::vector<std::shared_ptr<SceneLoadOperation>> loads_;
  int nextId_ = 1;
  bool waitForLoads_ = false;
  std::function<void(const std::string&)> activationListener_;

  friend class Engine;
  void Init();
  void Activate(const std::string& sceneName);
};

}  // namespace engine
