/*
 * Feeds text and key events to a single-line text field and checks the value it keeps, the value
 * it submits and the text it displays. The fixture builds a box with a field limited to five
 * characters, and its helpers send one event and run one frame. A field takes typing only while
 * selected, so a test selects it first, whereas setting the value from code needs no selection.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "UiTestSupport.h"
#include "engine/render/WindowEvent.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextField.h"

namespace {

using engine::ui::TextField;

struct Field {
  uitest::UiScene s;
  TextField* field = nullptr;
  engine::ui::Text* text = nullptr;
  std::string submitted;
  const engine::ViewportMapping m = engine::ViewportMapping::Fit(1080, 1920, 1080, 1920);

  Field() {
    auto& canvas = engine::ui::MakeCanvas(s.fe.engine, "Canvas");
    auto& box = engine::ui::MakeImage(canvas.transform(), "Box", nullptr, {1, 1, 1, 1});
    box.GetComponent<engine::ui::RectTransform>()->Anchor({0.5f, 0.5f}, {0, 0}, {600, 120});
    field = &box.gameObject().AddComponent<TextField>();
    field->targetGraphic = &box;
    field->characterLimit = 5;
    text = &engine::ui::MakeText(box.transform(), "Text", "", 40);
    field->textComponent = text;
    // The listener holds the fixture's address, so a Field must not be copied or moved.
    field->onSubmit.AddListener([this](const std::string& v) { submitted = v; });
    s.fe.Frames(1);
  }
  void Type(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer holds, which leaves room for the closing zero.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    s.input.HandleWindowEvent({e}, m);
    s.fe.Frames(1);
  }
  void Key(SDL_Scancode sc, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    s.input.HandleWindowEvent({e}, m);
    s.fe.Frames(1);
  }
};

TEST(TextField, TypingReachesOnlyTheSelectedFieldWithinItsLimit) {
  Field f;
  f.Type("ab");
  EXPECT_EQ(f.field->value(), "") << "not selected: the typing is not its";
  f.field->Select();
  f.s.fe.Frames(1);
  // The escape ends before the k, which is no hex digit, so the field gets I, n, code 1 and k.
  f.Type("In\x01k");  // a control code goes
  EXPECT_EQ(f.field->value(), "Ink");
  // Three characters are there already, so two more fit. The value is then 5 characters but 6
  // bytes, and the second é and the exclamation mark are dropped.
  f.Type("\xC3\xA9t\xC3\xA9!");  // "été!": characters, not bytes, count towards the limit
  EXPECT_EQ(f.field->value(), "Ink\xC3\xA9t");
  // Two presses within one frame are two.
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
  back.key.keysym.sym = SDLK_BACKSPACE;
  // Both events go in before the frame runs, so they must be counted and not merged into one "is
  // down" state. They remove the t and then both bytes of the é.
  f.s.input.HandleWindowEvent({back}, f.m);
  f.s.input.HandleWindowEvent({back}, f.m);
  f.s.fe.Frames(1);
  EXPECT_EQ(f.field->value(), "Ink") << "a two-byte character goes whole";
  EXPECT_NE(f.text->text.find("Ink"), std::string::npos);
  f.Key(SDL_SCANCODE_RETURN, SDLK_RETURN);
  EXPECT_EQ(f.submitted, "Ink");
}

TEST(TextField, SetValueKeepsTheSameRulesAndAnEmptyFieldShowsItsPlaceholder) {
  Field f;
  f.field->placeholder = "Your name";
  f.field->SetValue("a\nbcdefg");
  // The newline is dropped before the limit is applied; counting it would leave only four letters.
  EXPECT_EQ(f.field->value(), "abcde");
  f.field->SetValue("");
  // The displayed text is refreshed by a frame, so one has to run before it is read.
  f.s.fe.Frames(1);
  EXPECT_EQ(f.text->text, "Your name");
}

}  // namespace
