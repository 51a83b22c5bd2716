// The "Frontend" scene's player name, kept up to date with the sign-in.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentCache.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class Frontend : public engine::Behaviour {
 public:
  /// Carries the Text that shows the player's name.
  engine::GameObject* debugText = nullptr;

  void Start() override;
  void Update() override;

 private:
  engine::ComponentCache<engine::ui::Text> text_;
  void ShowName();
};
