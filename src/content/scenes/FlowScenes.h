// The scenes around the game: "Loading" with its bar, the intro "Comic" and the "Frontend"
// page with the player's name. Each starts with the Loader.
#pragma once

namespace engine {
class Scene;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace content {

void BuildLoading(engine::Scene& scene);
void BuildComic(engine::Scene& scene);
void BuildFrontend(engine::Scene& scene);

/// A scene that is one screen: its camera and a screen-wide canvas.
engine::ui::Canvas& ScreenCanvas(engine::Scene& scene, const char* name);
/// The caption and bar of a screen that loads the next scene, with the manager that fills it.
void AddLoadingBar(engine::ui::Canvas& canvas);

}  // namespace content
