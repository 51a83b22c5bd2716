/*
 * Assembles the engine that the game runs on, then moves finished recordings between the run
 * recorder, the profile's ghost store and the game watcher. BuildGameEngine attaches the recorder,
 * which creates the GameWatcher service; ServeGhosts looks that service up, so it has to run
 * afterwards. A finished game goes into the store as text through PutGhost, and comes back through
 * LoadGhost, which parses it and lets TrackOf turn it into a ghost's track.
 */
#include "app/GameEngine.h"

#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewportMapping.h"
#include "progression/GameManager.h"
#include "progression/GhostStore.h"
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
  // The callback keeps a reference to systems but its own copy of alsoRecord, so the options may
  // go away after this call while systems must outlive the engine.
  input.SetRecorder([&systems, also = options.alsoRecord](const engine::Input::Record& r) {
    systems.recorder.Record(r);
    if (also) also(r);
  });
  engine.AddSystem(systems.prefs);
  engine.AddSystem(systems.onlinePump);
  engine.AddSystem(systems.recorder);
  // Scenes activated before this call would go unnoticed by the recorder, so it comes before any
  // scene is loaded.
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

bool PutGhost(const std::string& profileDir, const RunRecording& recording, bool raceThis) {
  return GhostStore::Put(profileDir, recording.world, recording.score, recording.ToText(),
                         raceThis);
}

std::optional<GhostTrack> LoadGhost(const std::string& profileDir, std::uint64_t world) {
  const std::optional<std::string> text = GhostStore::Get(profileDir, world);
  if (!text) return std::nullopt;
  RunRecording r;
  std::string error;
  // Text that parses is still refused when it names another world or has no track points.
  if (!RunRecording::Parse(*text, r, error) || r.world != world || r.track.empty()) {
    GhostStore::SetAside(profileDir, world, error.empty() ? "not this world's game" : error);
    return std::nullopt;
  }
  return TrackOf(r);
}

GhostTrack TrackOf(const RunRecording& r) {
  // Frames from the recorded game's play start, where its track begins.
  GhostTrack track;
  track.score = r.score;
  track.points.reserve(r.track.size());
  // Track frames 120, 121 and 125 become 0, 1 and 5. An empty track gives an empty ghost with just
  // the score.
  const std::int64_t start = r.track.empty() ? 0 : r.track.front().frame;
  for (const TrackPoint& p : r.track) track.points.push_back({p.frame - start, p.position});
  return track;
}

void ServeGhosts(engine::Engine& engine, GameSystems& systems, const std::string& profileDir) {
  GameWatcher* watcher = engine.GetService<GameWatcher>();
  if (!watcher || profileDir.empty()) return;
  // Both callbacks copy profileDir because they run long after this function has returned.
  systems.recorder.onFinished = [profileDir](const RunRecording& r) {
    PutGhost(profileDir, r, false);
  };
  watcher->ghostFor = [profileDir](std::uint64_t world) -> std::optional<GhostTrack> {
    // The setting is read at each request, so a change counts from the next one. With no
    // GameManager the ghost is still served.
    const GameManager* gm = GameManager::instance;
    if (gm && gm->LoadGhostRuns() == 0) return std::nullopt;
    return LoadGhost(profileDir, world);
  };
}

}  // namespace app
