/*
 * Follows the replay format from one line of text up to a whole recording. The early tests format
 * and parse single events, then load files, expecting refusals to name their cause. The last test
 * feeds SDL events to a recorded input system, loads the resulting file and plays it into a second
 * system; a Seen on either side logs what the game would notice, and the two logs must match.
 */
#include "app/Replay.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../engine/core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/input/TouchInput.h"
#include "engine/render/ViewportMapping.h"
#include "engine/render/WindowEvent.h"

namespace {

TEST(Replay, EveryEventSurvivesItsLine) {
  // The samples include fractional points, a key name with a space in it, and Up both bare and
  // with a point and flags, since these are where a written line could lose something.
  const app::ReplayEvent events[] = {
      {3, app::ReplayEvent::Type::Dt, {}, 0.016666668, ""},
      {3, app::ReplayEvent::Type::Down, {540.25f, 640}, 0, ""},
      {4, app::ReplayEvent::Type::Move, {12, 1900.5f}, 0, ""},
      {9, app::ReplayEvent::Type::Up, {}, 0, ""},
      {9, app::ReplayEvent::Type::Key, {}, 0, "Escape"},
      {9, app::ReplayEvent::Type::Key, {}, 0, "Left Shift"},
      {9, app::ReplayEvent::Type::Up, {1080, 0}, 0, "", true, true},
      {10, app::ReplayEvent::Type::Hold, {}, 0, "", false, false, true},
      {11, app::ReplayEvent::Type::Release, {}, 0, ""},
      {12,
       app::ReplayEvent::Type::Nav,
       {},
       0,
       "",
       false,
       false,
       false,
       engine::NavigationKey::Left},
      {12, app::ReplayEvent::Type::Hover, {3, 4}, 0, ""},
  };
  for (const auto& e : events) {
    std::string error;
    const std::string line = app::FormatReplayEvent(e);
    auto back = app::ParseReplayLine(line, error);
    ASSERT_TRUE(back) << line << ": " << error;
    EXPECT_EQ(back->frame, e.frame);
    EXPECT_EQ(back->type, e.type);
    EXPECT_FLOAT_EQ(back->position.x, e.position.x);
    EXPECT_FLOAT_EQ(back->position.y, e.position.y);
    // The delta time is compared as a double, so the line has to carry enough digits to rebuild
    // it, not just a rounded value.
    EXPECT_DOUBLE_EQ(back->dt, e.dt);
    EXPECT_EQ(back->key, e.key);
    EXPECT_EQ(back->placed, e.placed);
    EXPECT_EQ(back->cancel, e.cancel);
    EXPECT_EQ(back->pad, e.pad);
    EXPECT_EQ(back->nav, e.nav);
  }
}

TEST(Replay, MalformedLinesSayWhatIsWrong) {
  // As the checks below use find, each says is a fragment of the message, not the whole of it.
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"x dt 0.1", "frame number"},
      {"-1 up", "frame number"},
      {"3 jump", "unknown event"},
      {"3 down 10", "down <x> <y>"},
      {"3 down a b", "two numbers"},
      {"3 dt nan", "delta time"},
      {"3 dt 99", "delta time"},
      {"3 up now", "'<frame> up"},
      {"3 key", "key <key name>"},
      // Points the recorder can never write: not finite as a float, or off the screen.
      {"3 move 1e62 -300", "off the 1080 x 1920 screen"},
      {"3 down 1081 5", "off the"},
      {"3 hover 5 -0.5", "off the"},
      {"3 up 5 5 later", "'<frame> up"},
      {"3 hold foot", "neither key nor pad"},
      {"3 nav sideways", "not up, down"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(app::ParseReplayLine(c.line, error)) << c.line;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
  }
  std::string error;
  // A comment line also yields no event, but leaves the error empty. That is how a caller tells a
  // line to skip from a line to refuse.
  EXPECT_FALSE(app::ParseReplayLine("# a comment", error));
  EXPECT_TRUE(error.empty());
}

TEST(Replay, LoadNamesTheFileAndLineAndRefusesFramesGoingBack) {
  // The process id keeps test processes running side by side from sharing the file.
  const auto path = std::filesystem::temp_directory_path() /
                    (std::to_string(::getpid()) + "-squid-replay-test.txt");
  {
    std::ofstream f(path);
    f << "# recorded\n0 dt 0.0166\n0 down 540 960\n\n5 up\n2 dt 0.1\n";
  }
  app::Replay r;
  std::string error;
  EXPECT_FALSE(app::Replay::Load(path.string(), r, error));
  EXPECT_NE(error.find(":6: frame 2 comes after frame 5"), std::string::npos) << error;
  {
    std::ofstream f(path);
    f << "0 dt 0.0166\n0 down 540 960\n5 up\n";
  }
  ASSERT_TRUE(app::Replay::Load(path.string(), r, error)) << error;
  // r was already used for the refused load, so exactly three events also shows that nothing from
  // that attempt is left in it.
  EXPECT_EQ(r.events.size(), 3u);
  std::filesystem::remove(path);
}

TEST(Replay, LoadReadsOnlyRegularFilesOfBoundedSize) {
  const auto dir =
      std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-squid-replay-kinds");
  // Process ids come round again, and mkfifo fails if its path exists, so leftovers are cleared
  // first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto big = dir / "big";
  {
    std::ofstream f(big);
    // Seeking to the limit and writing one byte makes the file kMaxBytes + 1 long, one over,
    // without writing out everything before it.
    f.seekp(static_cast<std::streamoff>(app::Replay::kMaxBytes));
    f << '\n';
  }
  const struct {
    std::string path, says;
  } cases[] = {
      {fifo.string(), "not a regular file"},  // would block the start for ever
      {"/dev/zero", "not a regular file"},    // would never end
      {dir.string(), "not a regular file"},        {big.string(), "larger than a replay can be"},
      {(dir / "missing").string(), "cannot open"},
  };
  for (const auto& c : cases) {
    app::Replay r;
    std::string error;
    EXPECT_FALSE(app::Replay::Load(c.path, r, error)) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.path << " -> " << error;
  }
  std::filesystem::remove_all(dir);
}

// Drives an input system from SDL events and says what the game saw, fingers and keys.
struct Seen {
  enginetest::FakeEngine fe;
  // Initialised from fe, so it must stay declared after it.
  engine::Input& input = fe.engine.AddService(std::make_unique<engine::Input>());
  std::vector<std::string> lines;
  Seen() {
    auto& t = fe.engine.CreateObject("Touch").AddComponent<engine::TouchInput>();
    // Builds a listener that adds "<what> x,y" to the log, with the coordinates cut to whole
    // numbers. The listeners keep this, so a Seen must not be copied or moved.
    auto line = [this](const char* what) {
      return [this, what](const engine::Finger& f) {
        lines.push_back(std::string(what) + " " + std::to_string(int(f.screenPosition.x)) + "," +
                        std::to_string(int(f.screenPosition.y)));
      };
    };
    t.onFingerDown.AddListener(line("down"));
    t.onFingerUp.AddListener(line("up"));
  }
  void Frame() {
    fe.Frames(1);
    // Keys are asked about once the frame has run, so they follow that frame's finger lines in the
    // log. Both sides of the comparison share this order.
    if (engine::Input::KeyPressedThisFrame("Left Shift")) lines.push_back("key Left Shift");
    if (engine::Input::BackPressedThisFrame()) lines.push_back("back");
  }
};

TEST(Replay, AWindowedRecordingHoldsEveryInputTheGameActsOnAndReplaysToTheSame) {
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  const auto path = std::filesystem::temp_directory_path() /
                    (std::to_string(::getpid()) + "-squid-replay-window.txt");
  std::vector<std::string> live;
  {
    // The recorder and the first engine live in this block alone: the recorder is gone before its
    // file is loaded, and the first engine before the second is made.
    Seen a;
    app::ReplayRecorder recorder(path.string());
    recorder.Listen(a.input);
    // A landscape window: its letterbox bars lie left and right of the 9:16 view.
    const auto m = engine::ViewportMapping::Fit(1920, 1080, 1920, 1080);
    // The event is zeroed first, so fields not set here, such as the repeat flag, read as 0.
    auto key = [](Uint32 type, SDL_Scancode sc, SDL_Keycode sym) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.scancode = sc;
      e.key.keysym.sym = sym;
      return e;
    };
    auto mouse = [](Uint32 type, int x, int y) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      return e;
    };
    const SDL_Event events[] = {
        key(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN),
        key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN),
        key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT),
        key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE),
        key(SDL_KEYUP, SDL_SCANCODE_SPACE, SDLK_SPACE),
        key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
        mouse(SDL_MOUSEBUTTONDOWN, 100, 540),  // in the left bar
        mouse(SDL_MOUSEBUTTONUP, 960, 540),
    };
    // The wrapped clock is what moves the recorder on to the next frame, so it must be called
    // before the event is handled, or the event would be recorded under the wrong frame.
    const engine::Clock frames = recorder.Wrap([&a] { return a.fe.now; });
    for (SDL_Event e : events) {
      frames();  // one event a frame, as the engine's clock would number them
      a.input.HandleWindowEvent({e}, m);
      a.Frame();
    }
    // Copied out because a ends with this block, while the comparison comes after the replay.
    live = a.lines;
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  app::Replay replay;
  std::string error;
  ASSERT_TRUE(app::Replay::Load(path.string(), replay, error)) << error;
  // Written out again from the loaded events, before the replay is moved into the player, so the
  // expected strings can be given in the file's own form.
  std::stringstream text;
  for (const auto& e : replay.events) text << app::FormatReplayEvent(e) << "\n";
  // At 1080 pixels high the 9:16 view is 607.5 wide, with bars of about 656 on either side. The
  // press at x 100 is in the left bar and is held to the edge, 0; the release at 960 is the
  // middle, 540. Both have y 540 of 1080, which becomes 960 of 1920.
  for (const char* expected : {"nav down", "nav submit", "key Left Shift", "hold key",
                               "release key", "down 0 960", "up 540 960"})
    EXPECT_NE(text.str().find(expected), std::string::npos) << expected << " in\n" << text.str();

  Seen b;
  app::ReplayPlayer player(std::move(replay));
  const engine::Clock clock = player.Clock();
  // Eight frames for the eight events above, in the recording's order: the clock moves on, the
  // input due is delivered, then the frame runs and is logged.
  for (int frame = 0; frame < 8; ++frame) {
    clock();
    player.ProcessInput();
    b.Frame();
  }
  EXPECT_EQ(b.lines, live);
  std::filesystem::remove(path);
}

}  // namespace
