#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void SceneManager::Init() {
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
  if (const auto& preload = scenes_[sceneName].preload) {
    for (auto& job : preload()) op->jobs_.push_back(std::async(std::launch::async, std::move(job)));
  }
  loads_.push_back(op);
  return op;
}

void SceneManager::EndOfFrame() {
  for (auto it = loads_.begin(); it != loads_.end();) {
    auto& op = **it;
    if (waitForLoads_) {
      for (auto& j : op.jobs_) j.wait();
    }
    std::size_t ready = 0;
    for (auto& j : op.jobs_) {
      if (j.wait_for(std::chrono::seconds(0)) == std::future_status::ready) ++ready;
    }
    // Exactly 0.9 once every job is ready: 0.9f * n / n falls just short for some n.
    op.progress_ = ready == op.jobs_.size()
                       ? 0.9f
                       : 0.9f * static_cast<float>(ready) / static_cast<float>(op.jobs_.size());
    if (ready == op.jobs_.size() && op.allowSceneActivation && pending_.empty()) {
      for (auto& j : op.jobs_) j.get();
      pending_ = op.scene_;
      op.progress_ = 1;
      op.done_ = true;
      it = loads_.erase(it);
    } else {
      ++it;
    }
  }
  if (!pending_.empty()) {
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
  engine_.UnloadScene(active_->id());
  active_ = std::make_unique<Scene>(engine_, nextId_++, sceneName);
  engine_.BeginBuild();
  scenes_[sceneName].build(*active_);
  engine_.EndBuild();
}

}  // namespace engine
