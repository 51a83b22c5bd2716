/*
 * Listens for the animator's end-of-clip event and tells Game about it once; repeats are dropped.
 */
#include "run/GameOverAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "run/Game.h"

void GameOverAnimation::Awake() {
  if (auto* animator = GetComponent<engine::Animator>())
    animator->AddEventReceiver("GameOverAnimationEnd", *this, [this] { GameOverAnimationEnd(); });
}

void GameOverAnimation::GameOverAnimationEnd() {
  if (called_) return;
  // Set before Game is looked up, so an event that finds none still counts.
  called_ = true;
  if (Game* g = game ? game->GetComponent<Game>() : nullptr) g->EndGameOverAnimation();
}
