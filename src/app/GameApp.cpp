#include "app/GameApp.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "content/Samples.h"
#include "content/Scenes.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProfileDirectory.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewportMapping.h"
#include "services/Analytics.h"

namespace app {
namespace {

// Writes the preference store at the end of every frame, after the frame's changes.
class PrefsFlush : public engine::System {
 public:
  void EndOfFrame() override { engine::PlayerPrefs::EndOfFrame(); }
};

// --autoplay: holds the finger for a while, lets go for a shorter while, on unscaled time so
// it keeps playing through pauses. It uses no game randomness, so seeded runs stay the same.
class AutoplayBot : public engine::System {
 public:
  void ProcessInput() override {
    const float t = engine::Time::unscaledTime();
    const bool hold = t - phaseStart_ < (holding_ ? kHold : kRest);
    if (hold) return;
    holding_ = !holding_;
    phaseStart_ = t;
    if (holding_) {
      engine::Input::InjectFingerDown({engine::kReferenceWidth / 2, engine::kReferenceHeight / 3},
                                      kBotFinger);
    } else {
      engine::Input::InjectFingerUp(kBotFinger);
    }
  }

 private:
  static constexpr float kHold = 1.2f, kRest = 0.5f;
  static constexpr int kBotFinger = 99;
  bool holding_ = false;
  float phaseStart_ = 0;
};

constexpr double kHeadlessFrame = 1.0 / 60.0;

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

}  // namespace

int RunGame(const CommandLine& cl) {
  std::string firstScene = content::FirstScene();
  if (!cl.sample.empty()) {
    firstScene = content::SampleScene(cl.sample);
    if (firstScene.empty()) {
      engine::Log::Error("APP",
                         "no sample named '" + cl.sample + "'; samples: " + content::SampleNames());
      return 2;
    }
  }
  if (!cl.headless && cl.screenshot.empty() && !HasDisplay()) {
    engine::Log::Error("APP",
                       "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); use "
                       "--headless to run without a window or --screenshot FILE to draw offscreen");
    return 1;
  }
  // Made before the profile is opened, so a missing window costs nothing; the engine owns it.
  auto renderer = std::make_unique<engine::Renderer>(ChooseRenderer(cl));
  if (!cl.headless && renderer->backend() == engine::RenderBackend::Null) {
    if (cl.screenshot.empty()) {
      // Without a window nothing would ever end the run, and nobody would see it.
      engine::Log::Error("APP", "no window could be opened; use --headless to run without one");
      return 1;
    }
    // The window would not open; draw the screenshot in memory instead.
    renderer.reset();
    renderer = std::make_unique<engine::Renderer>(Offscreen(cl));
  }
  if (cl.seed) engine::Random::InitState(*cl.seed);
  const std::string profile = engine::ResolveProfileDirectory(cl.profile);
  engine::PlayerPrefs::Open(profile);
  Analytics::Open(profile);
  int exitCode = 0;
  {
    engine::Application::SetHeadless(renderer->backend() != engine::RenderBackend::Window);
    const engine::ViewportMapping& m = renderer->mapping();
    engine::Log::Info("APP", std::string("renderer: ") + BackendName(renderer->backend()) + ", " +
                                 renderer->driverName() + ", viewport " +
                                 std::to_string(m.viewportWidth) + "x" +
                                 std::to_string(m.viewportHeight) + " px");
    // These two outlive the engine, so objects destroyed with it can still reach them.
    AutoplayBot bot;
    PrefsFlush prefs;
    // Without a window nobody watches the clock: every frame is one 60th of a second, so
    // headless runs are quick and the same seed plays the same game.
    double simulated = 0;
    engine::Clock clock = engine::RealClock();
    if (renderer->backend() != engine::RenderBackend::Window) {
      clock = [&simulated] { return simulated += kHeadlessFrame; };
    }
    engine::Engine engine(clock);
    // The engine owns the physics world, the renderer and input, and destroys them after every
    // object. The pump must run before Input delivers, and the bot's fingers join the same
    // frame, so the order of adding matters.
    engine.AddService(std::make_unique<engine::PhysicsWorld>());
    engine::Renderer& view = engine.AddService(std::move(renderer));
    if (cl.autoplay) engine.AddSystem(bot);
    engine::Input& input = engine.AddService(std::make_unique<engine::Input>());
    engine.AddSystem(prefs);
    view.AddEventSink([&input](const SDL_Event& e, const engine::ViewportMapping& map) {
      input.HandleSdlEvent(e, map);
    });
    // --headless never opens a sound device; a device that will not open means silence.
    // After Input: the interface's event system listens to it.
    content::AddGameServices(
        engine, {.sounds = true, .soundDevice = !cl.headless, .showFrameTimes = cl.fps});

    // Off the window the clock is simulated: a load must take the same frames on any machine.
    engine.scenes().SetWaitForLoads(view.backend() != engine::RenderBackend::Window);
    content::RegisterScenes(engine.scenes());
    content::RegisterSamples(engine.scenes());
    engine.scenes().LoadImmediately(firstScene);
    engine.Run(cl.frames);

    if (!cl.screenshot.empty()) {
      view.RenderComplete();
      if (!view.SaveScreenshot(cl.screenshot)) exitCode = 1;
    }
  }
  engine::PlayerPrefs::Close();
  Analytics::Close();
  return exitCode;
}

}  // namespace app
