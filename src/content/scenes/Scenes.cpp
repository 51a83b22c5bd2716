/*
 * Ties scene names to their builders and adds the services those builders look up. AddGameServices
 * has to run before the game scene is built, as BuildGame asks for the sounds and the audio system
 * while wiring.
 */
#include "content/scenes/Scenes.h"

#include <memory>

#include "content/audio/Sounds.h"
#include "content/scenes/FlowScenes.h"
#include "content/scenes/GameScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "run/FPSDisplay.h"

namespace content {

void RegisterScenes(engine::SceneManager& scenes) {
  scenes.Register("Loading", BuildLoading);
  scenes.Register("Game", BuildGame, GamePreload());
  scenes.Register("Comic", BuildComic);
  scenes.Register("Frontend", BuildFrontend);
}

// Must match a name given to RegisterScenes.
const char* FirstScene() {
  return "Loading";
}

void AddGameServices(engine::EngineContext& engine, const GameServices& services) {
  engine.AddService(std::make_unique<engine::ui::EventSystem>(engine));
  engine::AudioSettings audio;
  // Silent still adds an audio system, so the mixers exist either way.
  audio.output = services.soundDevice ? engine::AudioOutput::Device : engine::AudioOutput::Silent;
  engine.AddService(std::make_unique<engine::AudioSystem>(engine, audio));
  if (services.sounds) engine.AddService(std::make_unique<Sounds>());
  if (services.showFrameTimes)
    engine.AddService(std::make_unique<FrameTimeOverlay>(FrameTimeOverlay{true}));
}

}  // namespace content
