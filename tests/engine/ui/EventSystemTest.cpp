/*
 * Drives the event system with injected fingers, keys and gamepad buttons, and checks who receives
 * them: a control of the interface or the game behind it. Input is injected first and takes effect
 * when the scene runs a frame, so the tests alternate between the two and then read click counts,
 * selection and the list of what the game heard. Most of them share one board of buttons whose
 * listeners count clicks. The slider test builds a scene of its own and compares values and fill
 * widths.
 */
#include "engine/ui/EventSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/WindowEvent.h"
#include "engine/ui/Slider.h"

namespace {

using engine::Vector2;
using engine::ui::Button;
using engine::ui::Canvas;

// One button at (300, 600) 200 x 100, a second one at (700, 600), a panel that covers the
// screen's top half above both, and a button on a disabled canvas.
struct Board {
  uitest::UiScene s;
  Canvas* canvas;
  Canvas* hidden;
  Button* play;
  Button* shop;
  Button* behindPanel;
  Button* onHiddenCanvas;
  // Clicks on the covered button and on the disabled canvas's button share otherClicks, since
  // neither may ever be clicked.
  int playClicks = 0, shopClicks = 0, otherClicks = 0;

  Board() {
    canvas = &engine::ui::MakeCanvas(s.fe.engine, "Canvas");
    play = &uitest::FlatButton(*canvas, "Play", {300, 600}, {200, 100});
    shop = &uitest::FlatButton(*canvas, "Shop", {700, 600}, {200, 100});
    behindPanel = &uitest::FlatButton(*canvas, "Under", {300, 1500}, {200, 100});
    auto& panel = engine::ui::MakeImage(canvas->transform(), "Panel", nullptr);
    // Anchored to the top-left corner and 960 high, the panel takes y 960..1920, which puts the
    // button at y 1500 beneath it. It is made after the buttons, so it is drawn over them.
    panel.GetComponent<engine::ui::RectTransform>()->Anchor({0, 1}, {0, 0}, {1080, 960});
    hidden = &engine::ui::MakeCanvas(s.fe.engine, "Hidden", 5);
    onHiddenCanvas = &uitest::FlatButton(*hidden, "Ghost", {540, 100}, {200, 100});
    hidden->SetEnabled(false);
    // The listeners keep this Board's address, so a Board must stay where it was built and not be
    // copied or moved.
    play->onClick.AddListener([this] { ++playClicks; });
    shop->onClick.AddListener([this] { ++shopClicks; });
    behindPanel->onClick.AddListener([this] { ++otherClicks; });
    onHiddenCanvas->onClick.AddListener([this] { ++otherClicks; });
    // One frame runs before a test injects anything, so the tests start from a board that has
    // already been through an update.
    s.fe.Frames(1);
  }
};

TEST(EventSystem, AFingerOnAnInteractableControlIsTheInterfacesAndOneBesideItIsTheGames) {
  // The Play button spans x 200..400 and y 550..650, so (399, 649) is just inside its corner and
  // (420, 600) is 20 pixels past its right side.
  struct Case {
    const char* what;
    Vector2 at;
    bool disablePlay;
    int playClicks;
    bool gameHears;
  } cases[] = {
      {"on the button", {300, 600}, false, 1, false},
      {"on its edge", {399, 649}, false, 1, false},
      {"beside it", {420, 600}, false, 0, true},
      {"on the button while not interactable", {300, 600}, true, 0, true},
      {"on a panel drawn over a button", {300, 1500}, false, 0, true},
      {"where a disabled canvas has a button", {540, 100}, false, 0, true},
  };
  for (const Case& c : cases) {
    // A new board for each case keeps the counts and the heard list from carrying over.
    Board b;
    b.play->interactable = !c.disablePlay;
    engine::Input::InjectFingerDown(c.at, 1);
    b.s.fe.Frames(1);
    // Asked while the finger is still down, because after the lift it would be false in either
    // case.
    EXPECT_EQ(engine::Input::IsFingerHeld(), c.gameHears) << c.what;
    engine::Input::InjectFingerUp(1);
    b.s.fe.Frames(1);
    EXPECT_EQ(b.playClicks, c.playClicks) << c.what;
    EXPECT_EQ(b.otherClicks + b.shopClicks, 0) << c.what;
    const std::string at =
        std::to_string(static_cast<int>(c.at.x)) + "," + std::to_string(static_cast<int>(c.at.y));
    // The game hears the whole touch or none of it: a down without its up would leave it with a
    // finger that never lifts. For (420, 600) the list is "down 420,600", "up 420,600".
    const std::vector<std::string> heard = c.gameHears
                                               ? std::vector<std::string>{"down " + at, "up " + at}
                                               : std::vector<std::string>{};
    EXPECT_EQ(b.s.heard, heard) << c.what;
  }
}

TEST(EventSystem, AClickNeedsTheFingerLiftedOverTheControlItWentDownOn) {
  Board b;
  // Down on Play, slide onto Shop, lift: neither is clicked, and the game heard nothing.
  engine::Input::InjectFingerDown({300, 600}, 1);
  b.s.fe.Frames(1);
  EXPECT_EQ(b.play->currentSelectionState(), engine::ui::SelectionState::Pressed);
  // The finger stays bound to Play, where it went down, so arriving on Shop does not press Shop.
  engine::Input::InjectFingerMove({700, 600}, 1);
  b.s.fe.Frames(1);
  EXPECT_EQ(b.play->currentSelectionState(), engine::ui::SelectionState::Normal)
      << "pressed only while the finger is over it";
  engine::Input::InjectFingerUp(1);
  b.s.fe.Frames(1);
  EXPECT_EQ(b.playClicks + b.shopClicks, 0);
  EXPECT_TRUE(b.s.heard.empty());

  // Off and back on before lifting still clicks; two fingers on two buttons click both.
  engine::Input::InjectFingerDown({300, 600}, 1);
  // Both moves and the second finger's down are injected before a single frame runs, so leaving
  // the button and coming back within one frame must not lose the press.
  engine::Input::InjectFingerMove({500, 600}, 1);
  engine::Input::InjectFingerMove({310, 610}, 1);
  // The second finger has its own id, 2, so its press is tracked apart from the first one's.
  engine::Input::InjectFingerDown({700, 600}, 2);
  b.s.fe.Frames(1);
  engine::Input::InjectFingerUp(1);
  engine::Input::InjectFingerUp(2);
  b.s.fe.Frames(1);
  // The earlier drag from Play to Shop added nothing, so this is the first click on each button.
  EXPECT_EQ(b.playClicks, 1);
  EXPECT_EQ(b.shopClicks, 1);

  // A control that becomes non-interactable while held is not clicked.
  engine::Input::InjectFingerDown({300, 600}, 1);
  b.s.fe.Frames(1);
  // Switched off between the down and the lift, so the check has to be made at the lift as well.
  // The count stays at the 1 from the step before.
  b.play->interactable = false;
  engine::Input::InjectFingerUp(1);
  b.s.fe.Frames(1);
  EXPECT_EQ(b.playClicks, 1);
  EXPECT_TRUE(b.s.heard.empty());
}

TEST(EventSystem, ASliderFollowsTheFingerThatHoldsIt) {
  uitest::UiScene s;
  Canvas& canvas = engine::ui::MakeCanvas(s.fe.engine, "Canvas");
  engine::ui::Slider& slider =
      engine::ui::MakeSlider(canvas.transform(), "Volume", nullptr, nullptr, nullptr);
  slider.GetComponent<engine::ui::RectTransform>()->Anchor({0.5f, 0.5f}, {0, 0}, {800, 60});
  slider.minValue = -80;
  slider.maxValue = 0;
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
  s.fe.Frames(1);
  // The slider spans x 140..940; a quarter of the way is -60 dB, and past the end clamps.
  engine::Input::InjectFingerDown({340, 960}, 1);
  s.fe.Frames(1);
  // This point lies beyond the slider's right end at x 940. The slider still follows, because the
  // finger went down on it and holds it until the lift.
  engine::Input::InjectFingerMove({1070, 990}, 1);
  s.fe.Frames(1);
  engine::Input::InjectFingerUp(1);
  s.fe.Frames(1);
  // Two values for two changes: the lift leaves the value at 0 and must not report it again.
  EXPECT_EQ(seen, (std::vector<float>{-60, 0}));
  EXPECT_TRUE(s.heard.empty());
  // The fill named "Slider Fill Area"/"Fill" spans the value.
  engine::GameObject* fill = s.fe.engine.Find("Fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->transform().parent()->gameObject().name, "Slider Fill Area");
  // The drag left the value at its maximum, so the fill is as wide as the slider.
  EXPECT_FLOAT_EQ(fill->GetComponent<engine::ui::RectTransform>()->screenRect().width, 800);
  slider.SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(slider.value(), -60);
  // A quarter of 800 is 200. No frame runs after SetNormalizedValue, so the setter itself has to
  // move the fill.
  EXPECT_FLOAT_EQ(fill->GetComponent<engine::ui::RectTransform>()->screenRect().width, 200);
}

// Fills in the scancode but no key symbol, so these tests cover handling that goes by the key's
// place on the keyboard.
SDL_Event Key(SDL_Scancode sc) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = sc;
  return e;
}
// Takes the event type as an argument because a press and its release must name the same device
// and button to belong together.
SDL_Event Pad(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = 2;
  e.cbutton.button = button;
  return e;
}

TEST(EventSystem, KeysAndTheGamepadMoveTheSelectionAndPressTheSelectedButton) {
  Board b;
  // Window and reference size are equal, so window pixels and reference pixels are the same here.
  const auto m = engine::ViewportMapping::Fit(1080, 1920, 1080, 1920);
  // Sends one event and runs one frame, so each key is fully dealt with before the next one
  // arrives.
  auto send = [&](SDL_Event e) {
    b.s.input.HandleWindowEvent({e}, m);
    b.s.fe.Frames(1);
  };
  EXPECT_EQ(b.s.events->currentSelectedGameObject(), nullptr);
  send(Key(SDL_SCANCODE_DOWN));  // the first key selects the first control
  EXPECT_EQ(b.s.events->currentSelectedGameObject(), &b.play->gameObject());
  EXPECT_EQ(b.play->currentSelectionState(), engine::ui::SelectionState::Selected);
  send(Key(SDL_SCANCODE_RIGHT));
  EXPECT_EQ(b.s.events->currentSelectedGameObject(), &b.shop->gameObject());
  send(Key(SDL_SCANCODE_RIGHT));  // nothing further right: stays
  EXPECT_EQ(b.s.events->currentSelectedGameObject(), &b.shop->gameObject());
  send(Key(SDL_SCANCODE_RETURN));
  EXPECT_EQ(b.shopClicks, 1);
  // Brings the selection back from Shop to Play, so the A button that follows clicks Play.
  send(Key(SDL_SCANCODE_LEFT));
  send(Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
  send(Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
  EXPECT_EQ(b.playClicks, 1);
  EXPECT_TRUE(b.s.heard.empty()) << "a gamepad A that pressed a button is no finger";

  // Escape stays the back key; a non-interactable selection does not take A, which is then a
  // finger at the centre as always.
  send(Key(SDL_SCANCODE_ESCAPE));
  EXPECT_TRUE(engine::Input::BackPressedThisFrame());
  // Play stays selected but can no longer be pressed. Return then does nothing, while A falls
  // through to the game as a finger at the screen's centre, 1080 / 2 and 1920 / 2.
  b.play->interactable = false;
  send(Key(SDL_SCANCODE_RETURN));
  send(Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
  send(Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
  EXPECT_EQ(b.playClicks, 1);
  EXPECT_EQ(b.s.heard, (std::vector<std::string>{"down 540,960", "up 540,960"}));

  // A selected slider takes the arrows along its axis.
  b.play->interactable = true;
  engine::ui::Slider& slider =
      engine::ui::MakeSlider(b.canvas->transform(), "Slider", nullptr, nullptr, nullptr);
  slider.GetComponent<engine::ui::RectTransform>()->Anchor({0, 0}, {100, 200}, {400, 40});
  slider.SetValue(0.5f);
  slider.Select();
  // One arrow press moves the slider by a tenth of its range: 0.5 becomes 0.6, and the selection
  // stays on it.
  send(Key(SDL_SCANCODE_RIGHT));
  EXPECT_FLOAT_EQ(slider.value(), 0.6f);
  send(Key(SDL_SCANCODE_UP));  // across its axis the selection moves on
  // Checks only that the selection left the slider, not which control it went to.
  EXPECT_NE(b.s.events->currentSelectedGameObject(), &slider.gameObject());
}

}  // namespace
