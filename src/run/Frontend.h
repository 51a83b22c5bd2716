// The "Frontend" scene's player name, kept up to date with the sign-in.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

class Frontend : public engine::Behaviour {
 public:
  /// Carries the Text that shows the player's name.
  engine::GameObject* debugText = nullptr;

  void Start() override;
  void Update() override;

 private:
  void ShowName();
};
