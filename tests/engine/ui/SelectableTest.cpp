// Control tints: a control on a hidden page sleeps, and must look on showing as if it had not.
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "UiTestSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace {

using engine::Color;
namespace ui = engine::ui;

// Used in failure messages. std::to_string prints six decimals, so two colours that differ by less
// can look alike in a message although the comparison failed.
std::string Describe(Color c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
         std::to_string(c.a);
}

// A finished fade lands on its colour up to rounding (from + (to - from) * 1).
bool Near(Color a, Color b) {
  constexpr float e = 1e-6f;
  return std::abs(a.r - b.r) < e && std::abs(a.g - b.g) < e && std::abs(a.b - b.b) < e &&
         std::abs(a.a - b.a) < e;
}

// Shows the page from LateUpdate, after every control's Update of that frame.
class LateShow : public engine::Behaviour {
 public:
  // Null means there is nothing to show; the test sets it in the frame before the page should
  // appear.
  ui::Canvas* page = nullptr;
  void LateUpdate() override {
    if (page) page->SetEnabled(true);
    // Cleared so that the page is shown once and later frames leave it alone.
    page = nullptr;
  }
};

TEST(Selectable, AControlShownAgainLooksAsItWouldHadItKeptRunning) {
  // Each case does the same to a control on a page that is hidden and shown again and to its
  // twin on a page that stays, and the two must show the same tint on every frame after.
  using Change = std::function<void(ui::Button&)>;
  const Change none = [](ui::Button&) {};
  const Change release = [](ui::Button& b) { b.SetPressed(false); };
  const Change disable = [](ui::Button& b) { b.interactable = false; };
  const Change recolour = [](ui::Button& b) { b.colors.normalColor = {0.2f, 0.4f, 0.6f, 1}; };
  // beforeHiding is applied while both pages are visible, and framesBeforeHiding then decides how
  // far the fade gets before the page goes. whileHidden is applied once the page is hidden, and
  // hiddenFrames decides whether the twin has finished its fade or is still in the middle of it
  // when the page returns.
  struct Case {
    const char* what;
    Change beforeHiding;
    int framesBeforeHiding;
    Change whileHidden;
    int hiddenFrames;
    bool showLate;
  } cases[] = {
      {"nothing changes", none, 0, none, 30, false},
      {"released as its page hides (a click that leaves the page)", release, 0, none, 30, false},
      {"released as its page hides, shown again mid-fade", release, 0, none, 2, false},
      {"hidden in the middle of a fade", release, 2, none, 2, false},
      {"made non-interactable while hidden", none, 0, disable, 30, false},
      {"recoloured while hidden, shown again mid-fade", none, 0, recolour, 3, false},
      {"shown after the controls' Update of its frame", release, 0, disable, 30, true},
  };
  for (const Case& c : cases) {
    // A new scene for each case, so no tint or fade is left over from the one before.
    uitest::UiScene s;
    ui::Canvas& stays = ui::MakeCanvas(s.fe.engine, "Stays");
    ui::Canvas& page = ui::MakeCanvas(s.fe.engine, "Page");
    ui::Button& twin = uitest::FlatButton(stays, "Twin", {300, 600}, {200, 100});
    ui::Button& control = uitest::FlatButton(page, "Control", {700, 600}, {200, 100});
    auto& late = s.fe.engine.CreateObject("Late").AddComponent<LateShow>();
    s.fe.Frames(2);
    // Both controls start from the pressed colour, so a release has a visible fade to run.
    for (ui::Button* b : {&twin, &control}) b->SetPressed(true);
    s.fe.Frames(10);  // pressed, and settled

    for (ui::Button* b : {&twin, &control}) c.beforeHiding(*b);
    s.fe.Frames(c.framesBeforeHiding);
    page.SetEnabled(false);
    // One frame passes with the page hidden, so the next change reaches a control that is already
    // asleep.
    s.fe.Frames(1);
    // The twin gets the change in the same frame, so its fade starts when the hidden control's
    // would have.
    for (ui::Button* b : {&twin, &control}) c.whileHidden(*b);
    s.fe.Frames(c.hiddenFrames);
    if (c.showLate) {
      // The page appears only in the LateUpdate of the next frame, which is the first one compared
      // below. The control has had no Update of its own by then and must still show the right
      // tint.
      late.page = &page;
    } else {
      page.SetEnabled(true);
    }
    for (int frame = 0; frame < 12; ++frame) {
      s.fe.Frames(1);
      const Color seen = control.targetGraphic->tint(), expected = twin.targetGraphic->tint();
      // An exact comparison: the control has to reach the very value its twin computed, not one
      // close to it. Measuring against the twin also keeps the test independent of the default
      // colours and fade time.
      EXPECT_TRUE(seen == expected)
          << c.what << ", frame " << frame << " after showing: " << Describe(seen) << " instead of "
          << Describe(expected);
    }
  }
}

TEST(Selectable, ASettledControlAnswersEachChangeAtOnce) {
  const ui::ColorBlock defaults;
  struct Case {
    const char* what;
    std::function<void(ui::Button&, ui::Image&)> change;
    // Worked out from the button after the change, so a case can name one of the button's own
    // colours instead of repeating its numbers.
    std::function<Color(const ui::Button&)> expected;
  } cases[] = {
      {"made non-interactable", [](ui::Button& b, ui::Image&) { b.interactable = false; },
       [](const ui::Button& b) { return b.colors.disabledColor; }},
      {"pressed", [](ui::Button& b, ui::Image&) { b.SetPressed(true); },
       [](const ui::Button& b) { return b.colors.pressedColor; }},
      {"hovered", [](ui::Button& b, ui::Image&) { b.SetHovered(true); },
       [](const ui::Button& b) { return b.colors.highlightedColor; }},
      {"selected", [](ui::Button& b, ui::Image&) { b.Select(); },
       [](const ui::Button& b) { return b.colors.selectedColor; }},
      {"its normal colour changed",
       [](ui::Button& b, ui::Image&) {
         b.colors.normalColor = {0.1f, 0.2f, 0.3f, 1};
       },
       [](const ui::Button&) {
         return Color{0.1f, 0.2f, 0.3f, 1};
       }},
      {"its multiplier changed", [](ui::Button& b, ui::Image&) { b.colors.colorMultiplier = 0.5f; },
       [](const ui::Button&) {
         // The multiplier scales alpha along with the other channels, so opaque white at 0.5
         // becomes 0.5 in all four.
         return Color{0.5f, 0.5f, 0.5f, 0.5f};
       }},
  };
  for (const Case& c : cases) {
    uitest::UiScene s;
    ui::Canvas& canvas = ui::MakeCanvas(s.fe.engine, "Canvas");
    ui::Button& b = uitest::FlatButton(canvas, "Button", {540, 960}, {200, 100});
    ui::Image& other = ui::MakeImage(canvas.transform(), "Other", nullptr);
    b.colors.normalColor = {1, 1, 1, 1};
    // With no fade the new tint has to be complete after a single frame.
    b.colors.fadeDuration = 0;
    s.fe.Frames(20);
    // Makes sure that the control has settled on its normal colour; otherwise the change below
    // might be seen only because something was still moving.
    ASSERT_TRUE(b.targetGraphic->tint() == defaults.normalColor) << c.what;
    c.change(b, other);
    s.fe.Frames(1);
    EXPECT_TRUE(Near(b.targetGraphic->tint(), c.expected(b)))
        << c.what << ": " << Describe(b.targetGraphic->tint());
  }

  // A fade runs its course from where the tint stood, and another graphic takes it at once.
  uitest::UiScene s;
  ui::Canvas& canvas = ui::MakeCanvas(s.fe.engine, "Canvas");
  ui::Button& b = uitest::FlatButton(canvas, "Button", {540, 960}, {200, 100});
  ui::Image& other = ui::MakeImage(canvas.transform(), "Other", nullptr);
  b.colors.normalColor = {1, 1, 1, 1};
  b.colors.disabledColor = {0, 0, 0, 1};
  b.colors.fadeDuration = 0.1f;
  s.fe.Frames(20);
  b.interactable = false;
  // Three frames of 1/60 s are 0.05 s, half of the 0.1 s fade, so red has gone from 1 to 0.5.
  s.fe.Frames(3);  // half of the fade
  EXPECT_NEAR(b.targetGraphic->tint().r, 0.5f, 0.01f);
  s.fe.Frames(3);
  EXPECT_TRUE(Near(b.targetGraphic->tint(), b.colors.disabledColor));
  // The new graphic never showed the old colour, so it has nothing to fade from and takes the
  // disabled colour in one frame, despite the 0.1 s fade.
  b.targetGraphic = &other;
  s.fe.Frames(1);
  EXPECT_TRUE(Near(other.tint(), b.colors.disabledColor));
}

TEST(Selectable, ASliderShowsTheRangeGivenWhileItsPageWasHiddenAsSoonAsThePageShows) {
  uitest::UiScene s;
  ui::Canvas& page = ui::MakeCanvas(s.fe.engine, "Page");
  ui::Slider& slider = ui::MakeSlider(page.transform(), "Volume", nullptr, nullptr, nullptr);
  slider.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {0, 0}, {800, 60});
  slider.SetValue(0.5f);
  s.fe.Frames(2);
  const ui::RectTransform* fill = slider.fillRect.Get();
  ASSERT_NE(fill, nullptr);
  // The fill's right anchor is the value as a share of the range: 0.5 out of 0..1.
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.5f);
  page.SetEnabled(false);
  s.fe.Frames(2);
  // The value stays at 0.5 while the range grows to 0..2, so the share drops to 0.25. The frames
  // run while the page is hidden do not have to show this.
  slider.maxValue = 2;
  s.fe.Frames(2);
  page.SetEnabled(true);
  // No frame runs between showing the page and this check, so showing it must itself bring the
  // fill up to date; otherwise one frame could be drawn with the old width.
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f) << "before the next frame draws it";
}

}  // namespace
