// The canvases of the "Game" scene, laid out in reference pixels and wired into the run
// controller as an editor would, each in a file of its own: the in-run canvas with its gradients
// and the best-distance label, the front end, the tutorial, the loading frame, game over, the
// next-run pause, the menus, the shop and the services' screens.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "run/ButtonManager.h"

namespace engine {
class Transform;
class AudioMixerGroup;
class Scene;
namespace ui {
class Button;
class Canvas;
class Image;
class Slider;
}  // namespace ui
}  // namespace engine
class Game;
class TileManager;

namespace content {

/// What every canvas builder needs; everything lives as long as the scene.
struct GameUi {
  engine::Scene& scene;
  Game& game;
  ButtonManager& buttons;
  TileManager* tileManager = nullptr;
};

// Sorting orders, back to front.
inline constexpr int kRunCanvasOrder = 10;
inline constexpr int kTutorialCanvasOrder = 20;
inline constexpr int kFrontendCanvasOrder = 30;
inline constexpr int kNextRunCanvasOrder = 40;
inline constexpr int kGameOverCanvasOrder = 50;
inline constexpr int kPauseCanvasOrder = 55;
inline constexpr int kMenuCanvasOrder = 60;
inline constexpr int kErrorPopupOrder = 70;
inline constexpr int kShopCanvasOrder = 58;
inline constexpr int kIapCanvasOrder = 72;
inline constexpr int kLoadingFrameCanvasOrder = 100;

/// From each end of a sector bar to the skin icon's centre at 0 and 1: half the icon and a
/// little more, so it stays clear of the badges at the ends.
inline constexpr float kSkinIconInset = 44;

/// A screen-wide canvas object at the root of the scene, hidden or shown by the run controller.
engine::ui::Canvas& MakeCanvas(GameUi& ui, const char* name, int order);

/// A page over the screen: the dim (which takes the fingers meant for the screen below), a
/// panel in the middle of the screen and its title.
struct Page {
  engine::ui::Canvas* canvas;
  engine::ui::Image* panel;
};
Page MakePage(GameUi& ui, const char* name, const std::string& title, int order,
              engine::Vector2 size, const std::string& art = "ui/panel.svg");

/// The one way a control reaches the game: a press calls this ButtonManager relay. Relays that
/// are silent by design get the click here, so every control a player sees clicks.
void Bind(engine::ui::Button& control, ButtonManager& buttons, ButtonManager::Relay relay);
/// The same for the relays that take a number (a skin, an upgrade entry).
void Bind(engine::ui::Button& control, ButtonManager& buttons, ButtonManager::IndexRelay relay,
          int argument);

/// A sector bar (the HUD's and game over's), with the badges at both ends and the skin icon
/// riding on its value (stored in skinIcon).
engine::ui::Slider& SectorBar(GameUi& ui, engine::Transform& parent, const std::string& name,
                              const std::string& fillAreaName, engine::Color fillColor,
                              engine::Vector2 anchor, engine::Vector2 position,
                              engine::ui::Image*& skinIcon);

/// gameCanvas with the counters, the bars, the messages, the red and yellow gradients and the
/// best-distance label (Game.highScoreLabel_inGame).
void BuildRunCanvas(GameUi& ui);
/// frontendCanvas: logo, the player's name, Play, the sound and music toggles, the version.
void BuildFrontendCanvas(GameUi& ui);
/// tutorialCanvas with its hint animation, which lets the button be pressed on each page.
void BuildTutorialCanvas(GameUi& ui);
/// loadingFrameCanvas: the loading picture over everything until the first frame has run.
void BuildLoadingFrameCanvas(GameUi& ui);
/// gameOverCanvas with its animator (bool "PlayAnimation") and GameOverAnimation.
void BuildGameOverCanvas(GameUi& ui);
/// nextRunCanvas with its animator (trigger "PlayAnimation").
void BuildNextRunCanvas(GameUi& ui);
/// menuCanvas with menuPanel (animator bool "MenuEnter", MenuAnimation), and its pages:
/// creditsCanvas (with the coin code's two hidden controls), settingsCanvas, statsCanvas.
void BuildMenuCanvases(GameUi& ui);
/// errorPopup and pauseCanvas.
void BuildPopupCanvases(GameUi& ui);
/// The leaderboards, the saved-games list and the review prompt, shown at the services' call.
void BuildServiceCanvases(GameUi& ui);

/// The round music and sound buttons, which show and flip the settings: music at `first`
/// (anchored at `anchor` of parent), sound `spacing` reference pixels to its right.
void AddSettingsToggles(engine::Transform& parent, Game& game, ButtonManager& buttons,
                        engine::Vector2 anchor, engine::Vector2 first, float spacing, float size);

/// upgradesCanvas: the ten entries, the detail area, the buy and Play buttons, the skins tab
/// with the new-skin badge.
void BuildUpgradesCanvas(GameUi& ui);
/// skinsCanvas: the nine skins, the detail area, Buy / Equip and Play.
void BuildSkinsCanvas(GameUi& ui);
/// iapCanvas: the purchase placeholder, which says that nothing is sold in this version.
void BuildIapCanvas(GameUi& ui);

/// The skin icons in catalogue order at `size` reference pixels (their names hold the skin
/// names).
std::vector<engine::SpritePtr> SkinIcons(float size = 68);
/// The upgrade icons in shop order.
std::vector<engine::SpritePtr> UpgradeIcons();
/// The shop's art at the sizes it is drawn, for the scene's preload.
std::vector<engine::SpritePtr> ShopArt();

}  // namespace content
