// The "Frontend" scene, which a game leaves through on its way back to the title.
#include "content/scenes/FlowScenes.h"
#include "content/scenes/GameScene.h"
#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "run/Frontend.h"

namespace content {

using namespace ui_kit;

void BuildFrontend(engine::Scene& scene) {
  // The way home: the player's name over the loading picture while the game scene loads, which
  // then opens on its title screen, the one the game starts on.
  AddLoader(scene);
  engine::ui::Canvas& canvas = ScreenCanvas(scene, "FrontendCanvas");
  engine::Transform& t = canvas.transform();
  FullScreen(t, "Backdrop", "ui/loading_bg.svg");
  Label(t, "Name Caption", "Playing as", kTop, {0, -660}, {900, 56}, {.size = 40, .color = kCyan});
  engine::ui::Text& name = Label(t, "Player Name", "", kTop, {0, -720}, {960, 80}, {.size = 60});
  canvas.gameObject().AddComponent<Frontend>().debugText = &name.gameObject();
  AddLoadingBar(canvas);
}

}  // namespace content
