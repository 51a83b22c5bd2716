// The canvases of the "Game" scene, laid out in reference pixels and wired into the run
// controller as an editor would: the in-run canvas with its gradients and the best-distance
// label, the front end, the tutorial, the loading frame, game over and the next-run pause.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Sprite.h"

namespace engine {
class Transform;
class AudioMixerGroup;
class Scene;
}  // namespace engine
class ButtonManager;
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
inline constexpr int kLoadingFrameCanvasOrder = 100;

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

/// The round music and sound buttons, which show and flip the settings: music at `first`
/// (anchored at `anchor` of parent), sound `spacing` reference pixels to its right.
void AddSettingsToggles(engine::Transform& parent, Game& game, ButtonManager& buttons,
                        engine::Vector2 anchor, engine::Vector2 first, float spacing, float size);

/// The skin icons in catalogue order (their names hold the skin names).
std::vector<engine::SpritePtr> SkinIcons();

}  // namespace content
