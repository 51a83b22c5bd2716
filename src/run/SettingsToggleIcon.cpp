/*
 * Polls the chosen setting each frame, so the icon follows changes made anywhere.
 */
#include "run/SettingsToggleIcon.h"

#include "engine/ui/Image.h"
#include "run/Game.h"

void SettingsToggleIcon::Update() {
  if (!game || !icon) return;
  const bool enabled = setting == Setting::Music ? game->musicOn() : game->soundEffectsOn();
  icon->sprite = enabled ? on : off;
}
