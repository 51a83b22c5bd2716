// Relays the end of the menu panel's entry animation to the run controller.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

/// On the menu panel. Its animator's clip calls MenuAnimationEnd at the end.
class MenuAnimation : public engine::Behaviour {
 public:
  /// The object carrying Game.
  engine::GameObject* game = nullptr;

  void MenuAnimationEnd();
  /// Registers MenuAnimationEnd with the animator on this object.
  void Awake() override;
};
