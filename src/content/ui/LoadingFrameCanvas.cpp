// The loading picture over the game scene until its first frame has run, so the scene never
// shows half built.
#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/ui/Canvas.h"
#include "run/Game.h"

namespace content {

using namespace ui_kit;

void BuildLoadingFrameCanvas(GameUi& ui) {
  engine::ui::Canvas& canvas = MakeCanvas(ui, "LoadingFrameCanvas", kLoadingFrameCanvasOrder);
  Cover(canvas.transform(), "Backdrop", kInk);
  FullScreen(canvas.transform(), "Loading Picture", "ui/loading_bg.svg");
  ui.game.loadingFrameCanvas = &canvas;
}

}  // namespace content
