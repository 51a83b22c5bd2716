// Shows a round settings button's icon for the setting's current state.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sprite.h"

namespace engine::ui {
class Image;
}
class Game;

class SettingsToggleIcon : public engine::Behaviour {
 public:
  enum class Setting { Music, SoundEffects };
  Game* game = nullptr;
  Setting setting = Setting::Music;
  engine::ui::Image* icon = nullptr;
  engine::SpritePtr on, off;

  void Update() override;
};
