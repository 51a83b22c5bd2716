#include "app/GameEngine.h"

#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewportMapping.h"
#include "samples/Samples.h"

namespace app {

void PrefsFlush::EndOfFrame() {
  engine::PlayerPrefs::EndOfFrame();
}

engine::Input& BuildGameEngine(engine::Engine& engine, GameSystems& systems,
                               std::unique_ptr<engine::Renderer> renderer,
                               const GameEngineOptions& options) {
  // The engine owns the physics world, the renderer and input, and destroys them after every
  // object. Each system's phase puts the window's pump and the input sources before Input.
  engine.AddService(std::make_unique<engine::PhysicsWorld>());
  engine::Renderer& view = engine.AddService(std::move(renderer));
  for (engine::System* source : options.inputSources) engine.AddSystem(*source);
  engine::Input& input = engine.AddService(std::make_unique<engine::Input>());
  input.SetRecorder([&systems, also = options.alsoRecord](const engine::Input::Record& r) {
    systems.recorder.Record(r);
    if (also) also(r);
  });
  engine.AddSystem(systems.prefs);
  engine.AddSystem(systems.onlinePump);
  engine.AddSystem(systems.recorder);
  systems.recorder.Attach(engine);
  view.AddEventSink([&input](const engine::WindowEvent& e, const engine::ViewportMapping& map) {
    input.HandleWindowEvent(e, map);
  });
  // After Input: the interface's event system listens to it.
  content::AddGameServices(engine, {.sounds = options.sounds,
                                    .soundDevice = options.soundDevice,
                                    .showFrameTimes = options.showFrameTimes});
  engine.scenes().SetWaitForLoads(options.waitForLoads);
  content::RegisterScenes(engine.scenes());
  content::RegisterSamples(engine.scenes());
  return input;
}

}  // namespace app
