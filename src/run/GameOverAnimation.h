// Relays the end of the game-over canvas's animation to the run controller, once.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

/// On the game-over canvas. Its animator's clip calls GameOverAnimationEnd at the end.
class GameOverAnimation : public engine::Behaviour {
 public:
  /// The object carrying Game.
  engine::GameObject* game = nullptr;

  void GameOverAnimationEnd();
  /// Registers GameOverAnimationEnd with the animator on this object.
  void Awake() override;

 private:
  bool called_ = false;
};
