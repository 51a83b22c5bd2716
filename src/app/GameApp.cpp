#include "app/GameApp.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/GameEngine.h"
#include "app/Replay.h"
#include "app/Tools.h"
#include "common/RunReport.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProfileDirectory.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewportMapping.h"
#include "progression/GameManager.h"
#include "run/Game.h"
#include "samples/Samples.h"
#include "services/Analytics.h"
#include "services/OnlineService.h"

namespace app {
namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

// --report: each frame's wall-clock time and the strip the squid is on.
class ReportClock : public engine::System {
 public:
  explicit ReportClock(RunReport& report) : report_(report) {}
  engine::SystemPhase phase() const override { return engine::SystemPhase::Tools; }
  void EndOfFrame() override {
    const double now = wall_();
    if (last_ > 0) {
      int strip = 0;
      if (engine::Engine* e = engine()) {
        if (engine::GameObject* squid = e->Find("PlayerBall"))
          strip = static_cast<int>(std::floor(squid->transform().position().y / 3));
      }
      report_.AddFrameTime(now - last_, strip);
    }
    last_ = now;
  }

 private:
  RunReport& report_;
  engine::Clock wall_ = engine::RealClock();
  double last_ = 0;
};

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Nobody watches an offscreen run: only the frame saved as the screenshot is drawn.
engine::RendererSettings Offscreen(const CommandLine& cl) {
  engine::RendererSettings s;
  s.title = "Squid";
  // Offscreen frames draw several times faster through GL; the software surface is the fallback.
  s.driver = "opengl";
  s.backend = engine::RenderBackend::Offscreen;
  s.drawOnlyCaptures = true;
  if (cl.windowWidth > 0) {
    s.width = cl.windowWidth;
    s.height = cl.windowHeight;
  }
  return s;
}

engine::RendererSettings ChooseRenderer(const CommandLine& cl) {
  if (!cl.screenshot.empty() && (cl.headless || !HasDisplay())) return Offscreen(cl);
  engine::RendererSettings s;
  s.title = "Squid";
  s.driver = "opengl";
  if (cl.headless) {
    s.backend = engine::RenderBackend::Null;
  } else {
    s.backend = engine::RenderBackend::Window;
    s.width = s.height = 0;  // fit the desktop
    if (cl.windowWidth > 0) {
      s.width = cl.windowWidth;
      s.height = cl.windowHeight;
    }
  }
  return s;
}

const char* BackendName(engine::RenderBackend b) {
  switch (b) {
    case engine::RenderBackend::Window:
      return "window";
    case engine::RenderBackend::Offscreen:
      return "offscreen";
    default:
      return "null";
  }
}

void LogRenderer(const engine::Renderer& renderer) {
  const engine::ViewportMapping& m = renderer.mapping();
  engine::Log::Info("APP", std::string("renderer: ") + BackendName(renderer.backend()) + ", " +
                               renderer.driverName() + ", viewport " +
                               std::to_string(m.viewportWidth) + "x" +
                               std::to_string(m.viewportHeight) + " px");
}

// The scene the run opens with: the game's first, or the asked sample's; empty when there is
// no sample of that name (said in the log).
std::string ChooseFirstScene(const CommandLine& cl) {
  if (cl.sample.empty()) return content::FirstScene();
  std::string scene = content::SampleScene(cl.sample);
  if (scene.empty()) {
    engine::Log::Error("APP",
                       "no sample named '" + cl.sample + "'; samples: " + content::SampleNames());
  }
  return scene;
}

// The renderer the command line asks for, falling back to drawing in memory when only a
// screenshot is wanted; nullptr (said in the log) when nothing could show the run.
std::unique_ptr<engine::Renderer> OpenRenderer(const CommandLine& cl) {
  if (!cl.headless && cl.screenshot.empty() && !HasDisplay()) {
    engine::Log::Error("APP",
                       "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); use "
                       "--headless to run without a window or --screenshot FILE to draw offscreen");
    return nullptr;
  }
  auto renderer = std::make_unique<engine::Renderer>(ChooseRenderer(cl));
  if (!cl.headless && renderer->backend() == engine::RenderBackend::Null) {
    if (cl.screenshot.empty()) {
      // Without a window nothing would ever end the run, and nobody would see it.
      engine::Log::Error("APP", "no window could be opened; use --headless to run without one");
      return nullptr;
    }
    // The window would not open; draw the screenshot in memory instead.
    renderer.reset();
    renderer = std::make_unique<engine::Renderer>(Offscreen(cl));
  }
  return renderer;
}

// The replay to play and the record to write, as asked; an exit code when one cannot be used.
int OpenReplays(const CommandLine& cl, std::unique_ptr<ReplayPlayer>& player,
                std::unique_ptr<ReplayRecorder>& recorder) {
  if (!cl.replay.empty()) {
    Replay replay;
    std::string error;
    if (!Replay::Load(cl.replay, replay, error)) {
      engine::Log::Error("APP", error);
      return 2;
    }
    player = std::make_unique<ReplayPlayer>(std::move(replay));
  }
  if (!cl.record.empty()) {
    recorder = std::make_unique<ReplayRecorder>(cl.record);
    if (!recorder->ok()) {
      engine::Log::Error("APP", "cannot write the input record " + cl.record);
      return 1;
    }
  }
  return 0;
}

// Without a window nobody watches the clock: every frame is one 60th of a second, so headless
// runs are quick and the same seed plays the same game. Replays bring their own clock.
engine::Clock ChooseClock(const engine::Renderer& renderer, double& simulated, ReplayPlayer* player,
                          ReplayRecorder* recorder) {
  engine::Clock clock = engine::RealClock();
  if (renderer.backend() != engine::RenderBackend::Window) {
    clock = [&simulated] { return simulated += kHeadlessFrame; };
  }
  if (player) clock = player->Clock();
  if (recorder) clock = recorder->Wrap(std::move(clock));
  return clock;
}

// What the run leaves behind once its frames are over: the screenshot and the report. False
// when one could not be written.
bool WriteRunOutputs(const CommandLine& cl, engine::EngineContext& engine, engine::Renderer& view,
                     RunReport* report) {
  bool ok = true;
  if (!cl.screenshot.empty()) {
    if (!view.RenderCompleteTo(cl.screenshot)) ok = false;
  }
  if (report) {
    // A run still going when the program ends is reported as it stands.
    if (RunRecord* open = report->current()) {
      engine::GameObject* prefab = engine.Find("GamePrefab");
      const Game* game = prefab ? prefab->GetComponent<Game>() : nullptr;
      report->EndRun("quit", game ? game->GetDistance() : open->distance,
                     game ? game->timeRemaining() : open->healthAtEnd);
    }
    if (!report->Write(cl.report)) ok = false;
  }
  return ok;
}

// --save-run: the last finished game's recording, written whole or not at all.
bool SaveLastRecording(const RunRecorder& recorder, const std::string& path) {
  const RunRecording* last = recorder.LastFinished();
  if (!last) {
    engine::Log::Error("APP", "no game ended, so there is no recording for " + path);
    return false;
  }
  std::string error;
  if (!engine::AtomicFile::Write(path, last->ToText(), error)) {
    engine::Log::Error("APP", "cannot write the recording " + path + ": " + error);
    return false;
  }
  return true;
}

}  // namespace

int RunGame(const CommandLine& cl) {
  const std::string firstScene = ChooseFirstScene(cl);
  if (firstScene.empty()) return 2;
  // Made before the profile is opened, so a missing window costs nothing; the engine owns it.
  std::unique_ptr<engine::Renderer> renderer = OpenRenderer(cl);
  if (!renderer) return 1;
  // Replays bring their own clock and fingers; a bad file stops here, before the profile opens.
  std::unique_ptr<ReplayPlayer> player;
  std::unique_ptr<ReplayRecorder> recorder;
  if (const int failed = OpenReplays(cl, player, recorder)) return failed;
  if (cl.seed) engine::Random::InitState(*cl.seed);
  const std::string profile = engine::ResolveProfileDirectory(cl.profile);
  engine::PlayerPrefs::Open(profile);
  // A second game on this profile saves nothing (the store said so); its events are not the
  // owner's either.
  Analytics::Open(engine::PlayerPrefs::FilePath().empty() ? "" : profile);
  // Outlives the engine: completions stop with the frames, the worker with this.
  std::unique_ptr<services::OnlineService> online = MakeOnlineService(cl, profile);
  services::OnlineService::SetCurrent(online.get());
  int exitCode = 0;
  {
    engine::Application::SetHeadless(renderer->backend() != engine::RenderBackend::Window);
    LogRenderer(*renderer);
    // These outlive the engine, so objects destroyed with it can still reach them.
    Autoplay bot(cl.autoplayHold ? Autoplay::Mode::Hold : Autoplay::Mode::Careful);
    GameSystems systems;
    RunReport* report = nullptr;
    double simulated = 0;
    engine::Engine engine(
        systems.recorder.Wrap(ChooseClock(*renderer, simulated, player.get(), recorder.get())));
    const bool window = renderer->backend() == engine::RenderBackend::Window;
    GameEngineOptions options;
    if (player) options.inputSources.push_back(player.get());
    if (cl.autoplay) options.inputSources.push_back(&bot);
    if (recorder)
      options.alsoRecord = [&recorder](const engine::Input::Record& r) { recorder->Record(r); };
    // --headless never opens a sound device; a device that will not open means silence.
    options.soundDevice = !cl.headless;
    options.showFrameTimes = cl.fps;
    // Off the window the clock is simulated: a load must take the same frames on any machine.
    // Recorded and replayed runs wait for loads too, so both see them end on the same frame.
    options.waitForLoads = !window || player || recorder;
    engine::Input& input = BuildGameEngine(engine, systems, std::move(renderer), options);
    engine::Renderer& view = *engine.GetService<engine::Renderer>();
    // A second game on the profile keeps nothing there, ghosts included.
    if (!engine::PlayerPrefs::FilePath().empty()) ServeGhosts(engine, systems, profile);
    // A replay's fingers come from its file; closing the window still ends it.
    input.SetDevicesIgnored(player != nullptr);
    std::unique_ptr<ReportClock> reportClock;
    if (!cl.report.empty()) {
      report = &engine.AddService(std::make_unique<RunReport>());
      reportClock = std::make_unique<ReportClock>(*report);
      engine.AddSystem(*reportClock);
    }
    engine.scenes().LoadImmediately(firstScene);
    // The loader made the game manager: the first game plays the asked day's world.
    if (!cl.daily.empty() && GameManager::instance) GameManager::instance->dailyDay = cl.daily;
    engine.Run(cl.frames);
    if (!cl.saveRun.empty() && !SaveLastRecording(systems.recorder, cl.saveRun)) exitCode = 1;

    if (!WriteRunOutputs(cl, engine, view, report)) exitCode = 1;
    if (reportClock) engine.RemoveSystem(*reportClock);
  }
  // Whoever started the game learns that this session's changes did not reach the disk.
  // (A store that never wrote, as a second game on the profile, said so when it opened.)
  const bool writes = !engine::PlayerPrefs::FilePath().empty();
  if (!engine::PlayerPrefs::Close() && writes) exitCode = 1;
  services::OnlineService::SetCurrent(nullptr);
  online.reset();
  Analytics::Close();
  return exitCode;
}

}  // namespace app
