/*
 * Subscribes to the animator's end event and forwards it to Game, doing nothing if the animator or
 * Game is absent.
 */
#include "run/MenuAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "run/Game.h"

void MenuAnimation::Awake() {
  if (auto* animator = GetComponent<engine::Animator>())
    animator->AddEventReceiver("MenuAnimationEnd", *this, [this] { MenuAnimationEnd(); });
}

void MenuAnimation::MenuAnimationEnd() {
  if (Game* g = game ? game->GetComponent<Game>() : nullptr) g->EndMenuAnimation();
}
