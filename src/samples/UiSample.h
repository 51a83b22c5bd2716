// `squid --sample ui`: every interface widget over a busy stretch of the city, buttons that
// click, a slider that sets the music's volume, an animator cycling its states and an
// immediate-mode label.
#pragma once

namespace engine {
class Scene;
}

namespace content {

/// Builds the sample scene. With the engine's AudioSystem and Sounds services the buttons play
/// the click and the music slider sets "MusicVolume" on the music mixer, in decibels.
void BuildUiSample(engine::Scene& scene);

}  // namespace content
