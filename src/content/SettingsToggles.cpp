/*
 * Lays out the music and sound buttons side by side from a small local table, binding each to its
 * relay and giving it an icon component that holds both pictures.
 */
#include <string>

#include "content/GameCanvases.h"
#include "content/UiKit.h"
#include "engine/core/GameObject.h"
#include "run/ButtonManager.h"
#include "run/Game.h"
#include "run/SettingsToggleIcon.h"

namespace content {

void AddSettingsToggles(engine::Transform& parent, Game& game, ButtonManager& buttons,
                        engine::Vector2 anchor, engine::Vector2 first, float spacing, float size) {
  struct Toggle {
    const char* name;
    const char* icon;
    SettingsToggleIcon::Setting setting;
    float x;
  };
  // Only x differs between the two: with first.x 100 and spacing 80, music sits at 100 and sound
  // at 180.
  for (const Toggle& s :
       {Toggle{"Music Toggle", "music", SettingsToggleIcon::Setting::Music, first.x},
        Toggle{"Sound Toggle", "sound", SettingsToggleIcon::Setting::SoundEffects,
               first.x + spacing}}) {
    const std::string icon = s.icon;
    engine::ui::Button& b =
        ui_kit::RoundButton(parent, s.name, icon + "_on", anchor, {s.x, first.y}, size);
    // This Bind overload also adds the click sound, unless the relay plays one itself.
    Bind(b, buttons,
         s.setting == SettingsToggleIcon::Setting::Music ? &ButtonManager::ToggleMusic
                                                         : &ButtonManager::ToggleSoundEffects);
    // The component goes on the button's own object, so the Image found there is the one
    // RoundButton drew with the "_on" art.
    auto& view = b.gameObject().AddComponent<SettingsToggleIcon>();
    view.game = &game;
    view.setting = s.setting;
    view.icon = b.gameObject().GetComponent<engine::ui::Image>();
    view.on = ui_kit::Art("ui/buttons/round_" + icon + "_on.svg", {size, size});
    view.off = ui_kit::Art("ui/buttons/round_" + icon + "_off.svg", {size, size});
  }
}

}  // namespace content
