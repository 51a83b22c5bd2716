/*
 * Feeds SDL events and injected fingers into the Input service and checks what listeners on a
 * TouchInput component hear. Events are only gathered when handled; stepping a frame delivers
 * them, so the tests follow the order feed, step, Take. Recorder turns each callback into a text
 * line, which lets one comparison cover order, finger index, position and the interface flag.
 * Positions are on a 1080 x 1920 screen with y pointing up, whereas SDL's window coordinates point
 * down.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/TouchInput.h"
#include "engine/render/WindowEvent.h"

namespace {

using engine::Finger;
using engine::Vector2;

// Records what behaviours would see, as "down 0 540,960" lines.
struct Recorder {
  std::vector<std::string> lines;
  void Attach(engine::TouchInput& t) {
    // Builds one listener per event kind. The inner lambda copies the Recorder's address and the
    // label pointer, so it outlives Attach, but the Recorder must stay where it is.
    auto line = [this](const char* what) {
      return [this, what](const Finger& f) {
        lines.push_back(std::string(what) + " " + std::to_string(f.index) + " " +
                        std::to_string(static_cast<int>(f.screenPosition.x)) + "," +
                        std::to_string(static_cast<int>(f.screenPosition.y)) +
                        (f.startedOverUI ? " ui" : ""));
      };
    };
    t.onFingerDown.AddListener(line("down"));
    t.onFingerUp.AddListener(line("up"));
    t.onFingerUpdate.AddListener(line("update"));
  }
  // Hands over the lines and leaves the list empty, so each check sees just what arrived since the
  // previous Take.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

struct InputScene {
  // Declared first because members are initialised in this order and the service below is added to
  // this engine.
  enginetest::FakeEngine fe;
  engine::Input& input = fe.engine.AddService(std::make_unique<engine::Input>());
  engine::TouchInput* touch;
  Recorder rec;
  InputScene() {
    touch = &fe.engine.CreateObject("Touch").AddComponent<engine::TouchInput>();
    rec.Attach(*touch);
  }
};

// SDL's event queue works without a window once the events subsystem is up.
struct SdlEvents {
  SdlEvents() { SDL_InitSubSystem(SDL_INIT_EVENTS); }
  ~SdlEvents() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
  // Drains the whole queue, so events pushed before the call are all handled within the same
  // frame.
  static void PumpInto(engine::Input& input, const engine::ViewportMapping& m) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) input.HandleWindowEvent({e}, m);
  }
};

// Takes window pixels with y down. The device id defaults to an ordinary mouse; SDL_TOUCH_MOUSEID
// marks events that SDL synthesises from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// Takes positions as fractions of the window, from 0 to 1, as SDL reports touches. The id must
// match between down and up for them to be the same finger.
SDL_Event Touch(Uint32 type, float x, float y, SDL_FingerID id) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Key(Uint32 type, SDL_Scancode sc, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(Input, TranslatesMouseTouchSpaceAndBackFromSdlEvents) {
  SdlEvents sdl;
  InputScene s;
  // A landscape window 1920 x 1080 whose viewport is the middle 608 pixels.
  const auto m = engine::ViewportMapping::Fit(1920, 1080, 1920, 1080);
  // Wrapped in a void lambda because ASSERT_EQ returns on failure. SDL_PushEvent copies the event
  // and yields 1 when it was queued, 0 when a filter dropped it.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };

  // The viewport is scaled by 1920 / 1080, so the window's centre (960, 540) becomes (540, 960).
  push(MouseButton(SDL_MOUSEBUTTONDOWN, 960, 540));
  // The same touch also arrives as a mouse event; only the touch counts.
  push(MouseButton(SDL_MOUSEBUTTONDOWN, 960, 270, SDL_TOUCH_MOUSEID));
  // 0.25 of the height is pixel 270 from the top, or 810 from the bottom, and 810 * 1920 / 1080 =
  // 1440.
  push(Touch(SDL_FINGERDOWN, 0.5f, 0.25f, 42));
  SdlEvents::PumpInto(s.input, m);
  s.fe.Frames(1);
  EXPECT_EQ(s.rec.Take(), (std::vector<std::string>{"down 0 540,960", "down 1 540,1440",
                                                    "update 0 540,960", "update 1 540,1440"}));
  EXPECT_TRUE(engine::Input::IsFingerHeld());

  // Moves the mouse finger to the bottom edge, y 0, before it lifts. Both happen in one frame, so
  // the move shows only in the position of the "up" line.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 960;
  motion.motion.y = 1080;
  push(motion);
  push(MouseButton(SDL_MOUSEBUTTONUP, 960, 1080));
  push(MouseButton(SDL_MOUSEBUTTONUP, 960, 270, SDL_TOUCH_MOUSEID));
  push(Touch(SDL_FINGERUP, 0.5f, 0.25f, 42));
  SdlEvents::PumpInto(s.input, m);
  s.fe.Frames(1);
  EXPECT_EQ(s.rec.Take(), (std::vector<std::string>{"up 0 540,0", "up 1 540,1440"}));
  EXPECT_FALSE(engine::Input::IsFingerHeld());

  // Space holds a finger at the centre of the screen; key repeats change nothing.
  push(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  push(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true));
  SdlEvents::PumpInto(s.input, m);
  s.fe.Frames(1);
  EXPECT_EQ(s.rec.Take(), (std::vector<std::string>{"down 0 540,960", "update 0 540,960"}));
  // A held key sends no further events, yet the finger still gets an update every frame.
  s.fe.Frames(1);
  EXPECT_EQ(s.rec.Take(), (std::vector<std::string>{"update 0 540,960"}));
  push(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
  SdlEvents::PumpInto(s.input, m);
  s.fe.Frames(1);
  EXPECT_EQ(s.rec.Take(), (std::vector<std::string>{"up 0 540,960"}));

  // Escape and the Android back key are one back event, true for exactly one frame.
  for (SDL_Scancode sc : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
    // No key-up follows, so the flag going false on the second frame comes from the frame ending
    // and not from a release.
    push(Key(SDL_KEYDOWN, sc));
    SdlEvents::PumpInto(s.input, m);
    s.fe.Frames(1);
    EXPECT_TRUE(engine::Input::BackPressedThisFrame()) << sc;
    s.fe.Frames(1);
    EXPECT_FALSE(engine::Input::BackPressedThisFrame()) << sc;
  }
  // The back keys must not have produced any finger.
  EXPECT_TRUE(s.rec.Take().empty());

  // A gamepad's A button is a finger at the centre; B is the back key.
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.which = 3;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  push(pad);
  // Press and release fall in one frame; both must still be reported, with no update between them.
  // The event struct can be reused because the queue holds copies.
  pad.type = SDL_CONTROLLERBUTTONUP;
  push(pad);
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  push(pad);
  SdlEvents::PumpInto(s.input, m);
  s.fe.Frames(1);
  EXPECT_EQ(s.rec.Take(), (std::vector<std::string>{"down 0 540,960", "up 0 540,960"}));
  EXPECT_TRUE(engine::Input::BackPressedThisFrame());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  SdlEvents::PumpInto(s.input, m);
  // Checked without stepping a frame: the quit request takes effect as soon as the event is
  // handled.
  EXPECT_TRUE(s.fe.full().quitRequested());
}

TEST(Input, LosingFocusLiftsHeldFingers) {
  InputScene s;
  // The window matches the screen size, so the scale is 1 and only y flips: 1920 - 960 = 960.
  const auto m = engine::ViewportMapping::Fit(1080, 1920, 1080, 1920);
  s.input.HandleWindowEvent({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 960)}, m);
  s.fe.Frames(1);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No button release is ever sent, since a window without focus may not receive one; losing focus
  // alone has to lift the finger at its last position.
  s.input.HandleWindowEvent({focus}, m);
  s.fe.Frames(1);
  EXPECT_FALSE(engine::Input::IsFingerHeld());
  EXPECT_EQ(s.rec.Take().back(), "up 0 100,960");
}

TEST(Input, InjectedFingersReachListenersInOrderWithIndicesAndTheInterfaceFlag) {
  InputScene s;
  // Only y 1900 lies above the limit. The flag records where the finger started, so its "up" line
  // carries it too.
  s.input.SetInterfaceHitTest([](Vector2 p) { return p.y > 1800; });  // a top bar
  engine::Input::InjectFingerDown({100, 1900}, 1);
  engine::Input::InjectFingerDown({200, 300}, 2);
  engine::Input::InjectFingerUp(1);
  EXPECT_TRUE(s.rec.Take().empty()) << "delivered in the input stage, not at once";
  s.fe.Frames(1);
  EXPECT_EQ(s.rec.Take(), (std::vector<std::string>{"down 0 100,1900 ui", "down 1 200,300",
                                                    "up 0 100,1900 ui", "update 1 200,300"}));
  // Caller ids and indices are separate: id 3 gets index 0, left free by id 1, while id 2 keeps
  // index 1.
  engine::Input::InjectFingerDown({5, 5}, 3);  // takes the freed index 0
  engine::Input::InjectFingerMove({210, 310}, 2);
  s.fe.Frames(1);
  EXPECT_EQ(s.rec.Take(),
            (std::vector<std::string>{"down 0 5,5", "update 0 5,5", "update 1 210,310"}));
  const auto fingers = engine::Input::Fingers();
  ASSERT_EQ(fingers.size(), 2u);
  // The start position stays at (200, 300) although the finger has moved to (210, 310).
  EXPECT_EQ(fingers[1].startScreenPosition, (Vector2{200, 300}));

  // A disabled component hears nothing; a listener may remove itself while being called.
  s.touch->SetEnabled(false);
  engine::Input::InjectFingerUp(3);
  s.fe.Frames(1);
  EXPECT_TRUE(s.rec.Take().empty());
  s.touch->SetEnabled(true);
  int calls = 0;
  // Declared before the listener is added because the lambda reads it by reference when called, by
  // which time AddListener has returned the real id.
  int id = 0;
  id = s.touch->onFingerUp.AddListener([&](const Finger&) {
    ++calls;
    s.touch->onFingerUp.RemoveListener(id);
  });
  // Puts two "up" events into one frame, so a removal that only took effect in the next frame
  // would count 2 calls.
  engine::Input::InjectFingerUp(2);
  engine::Input::InjectFingerDown({1, 1}, 2);
  engine::Input::InjectFingerUp(2);
  s.fe.Frames(1);
  EXPECT_EQ(calls, 1);
}

// No engine is created here, so the static calls find no service: the injection is logged and
// dropped, and no finger counts as held.
TEST(Input, InjectingWithoutAnInputSystemIsHarmless) {
  engine::LogCapture log;
  engine::Input::InjectFingerDown({1, 1});
  EXPECT_FALSE(engine::Input::IsFingerHeld());
  EXPECT_TRUE(log.Contains("INPUT: injected finger ignored"));
}

}  // namespace
