/*
 * Start launches a coroutine that waits, begins loading the game scene, and copies its progress to
 * the bar each frame.
 */
#include "run/LoadingManager.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"

void LoadingManager::Start() {
  StartCoroutine(LoadSceneAsync("Game"));
}

engine::Routine LoadingManager::LoadSceneAsync(std::string sceneName) {
  co_await engine::WaitForSeconds(kStartDelay);
  op_ = gameObject().engine().scenes().LoadSceneAsync(sceneName);
  // Held back until the full bar has been on screen for a frame.
  op_->allowSceneActivation = false;
  while (!op_->isDone()) {
    const float progress = op_->progress();
    // Rescaled so that ready means full: progress 0.45 gives 0.45 / 0.9 = 0.5.
    float bar = std::min(progress / LOAD_READY_PERCENTAGE, 1.0f);
    if (progress >= LOAD_READY_PERCENTAGE) bar = 1;
    if (loadingBar) loadingBar->SetValue(bar);
    co_await engine::WaitForNextFrame();
    // Comes after the wait, so the full bar set above gets its frame.
    if (bar >= 1) op_->allowSceneActivation = true;
  }
}
