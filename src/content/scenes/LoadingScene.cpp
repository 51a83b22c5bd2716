// The "Loading" scene the game starts on, and the screen and loading bar the scenes around the
// game share.
#include "content/scenes/FlowScenes.h"
#include "content/scenes/GameScene.h"
#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "run/LoadingManager.h"

namespace content {

using namespace ui_kit;

// Makes a camera of its own at a fixed place, so call it once for a scene. The ink background is
// what shows wherever the canvas draws nothing.
engine::ui::Canvas& ScreenCanvas(engine::Scene& scene, const char* name) {
  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.transform().SetPosition({0, 0, -10});
  cameraObject.AddComponent<engine::Camera>().backgroundColor = kInk;
  engine::GameObject& o = scene.CreateObject(name);
  o.AddComponent<engine::ui::RectTransform>().Stretch();
  return o.AddComponent<engine::ui::Canvas>();
}

// Shared by the Loading and Frontend scenes. Caption and bar both hang from the bottom edge, 80
// units apart (250 and 170).
void AddLoadingBar(engine::ui::Canvas& canvas) {
  engine::Transform& t = canvas.transform();
  Label(t, "Loading Text", "Loading", kBottom, {0, 250}, {800, 70}, {.size = 52});
  engine::ui::Slider& bar = Bar(t, "Loading Bar",
                                {.track = "ui/loading_track.svg",
                                 .fill = "ui/loading_fill.svg",
                                 .trackSize = {640, 48},
                                 .slice = 24},
                                "Loading Fill Area", kCyan, kBottom, {0, 170});
  // Starts empty; from here on LoadingManager, on the canvas's own object, moves it through this
  // pointer.
  bar.SetValue(0);
  canvas.gameObject().AddComponent<LoadingManager>().loadingBar = &bar;
}

// The picture goes in before the bar, since the caption and bar have to lie over it.
void BuildLoading(engine::Scene& scene) {
  AddLoader(scene);
  engine::ui::Canvas& canvas = ScreenCanvas(scene, "LoadingCanvas");
  engine::Transform& t = canvas.transform();
  FullScreen(t, "Loading Picture", "ui/loading_bg.svg");
  AddLoadingBar(canvas);
}

}  // namespace content
