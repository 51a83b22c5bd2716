/*
 * Swaps the active scene for one built by a registered function, at the end of a frame or at once.
 * A load request only leaves a name in pending_ or an operation in loads_; EndOfFrame polls the
 * operations, lets a ready one claim pending_, and hands that name to Activate. Init has to come
 * first, since Activate unloads whatever active_ holds.
 */
#include "engine/core/SceneManager.h"

#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void SceneManager::Init() {
  // Id 0 is the persistent scene's alone: nextId_ starts at 1 and only grows.
  persistent_ = std::make_unique<Scene>(engine_, 0, "DontDestroyOnLoad");
  active_ = std::make_unique<Scene>(engine_, nextId_++, "Untitled");
}

void SceneManager::Register(std::string sceneName, SceneBuilder build, ScenePreload preload) {
  scenes_[std::move(sceneName)] = Entry{std::move(build), std::move(preload)};
}

void SceneManager::LoadScene(const std::string& sceneName) {
  if (!HasScene(sceneName)) {
    Log::Error("SCENE", "no scene named '" + sceneName + "'; register it before loading it");
    return;
  }
  pending_ = sceneName;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& sceneName) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->scene_ = sceneName;
  if (!HasScene(sceneName)) {
    Log::Error("SCENE", "no scene named '" + sceneName + "'; register it before loading it");
    op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  loads_.push_back(op);
  if (const auto& preload = scenes_[sceneName].preload) {
    std::vector<std::function<void()>> jobs = preload(engine_);
    op->jobCount_ = static_cast<int>(jobs.size());
    for (auto& job : jobs) {
      // The job shares the counter, so it can count itself even after the operation is gone;
      // release pairs with the acquire in EndOfFrame, making the job's results visible there.
      engine_.executor().Post([job = std::move(job), counter = op->jobs_] {
        if (job) job();
        counter->finished.fetch_add(1, std::memory_order_release);
      });
    }
  }
  return op;
}

void SceneManager::EndOfFrame() {
  for (auto it = loads_.begin(); it != loads_.end();) {
    auto& op = **it;
    if (waitForLoads_) {
      // The jobs run on the executor's threads; their count is all there is to wait on.
      while (op.jobs_->finished.load(std::memory_order_acquire) < op.jobCount_)
        std::this_thread::yield();
    }
    const int ready = op.jobs_->finished.load(std::memory_order_acquire);
    // Exactly 0.9 once every job is ready: 0.9f * n / n falls just short for some n.
    op.progress_ = ready >= op.jobCount_
                       ? 0.9f
                       : 0.9f * static_cast<float>(ready) / static_cast<float>(op.jobCount_);
    // A ready load that finds pending_ taken stays listed and tries again next frame, so one call
    // changes the scene at most once.
    if (ready >= op.jobCount_ && op.allowSceneActivation && pending_.empty()) {
      pending_ = op.scene_;
      op.progress_ = 1;
      op.done_ = true;
      it = loads_.erase(it);
    } else {
      ++it;
    }
  }
  if (!pending_.empty()) {
    // Emptied before Activate, so a LoadScene made while the new scene is built survives until the
    // next end of frame.
    std::string name = std::move(pending_);
    pending_.clear();
    Activate(name);
  }
}

void SceneManager::LoadImmediately(const std::string& sceneName) {
  if (!HasScene(sceneName)) {
    Log::Error("SCENE", "no scene named '" + sceneName + "'; register it before loading it");
    return;
  }
  Activate(sceneName);
}

void SceneManager::Activate(const std::string& sceneName) {
  engine_.self().UnloadScene(active_->id());
  active_ = std::make_unique<Scene>(engine_, nextId_++, sceneName);
  if (activationListener_) activationListener_(sceneName);
  engine_.BeginBuild();
  scenes_[sceneName].build(*active_);
  engine_.EndBuild();
}

}  // namespace engine
