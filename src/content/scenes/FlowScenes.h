// The scenes around the game: "Loading" with its bar, the intro "Comic" and the "Frontend"
// page with the player's name. Each starts with the Loader.
#pragma once

namespace engine {
class Scene;
}

namespace content {

void BuildLoading(engine::Scene& scene);
void BuildComic(engine::Scene& scene);
void BuildFrontend(engine::Scene& scene);

}  // namespace content
