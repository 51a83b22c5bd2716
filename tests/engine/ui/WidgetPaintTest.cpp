// What the widgets put on screen, read back from the offscreen software renderer.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "../render/RenderTestSupport.h"
#include "UiTestSupport.h"

namespace {

using engine::Color;
using uitest::At;
using uitest::Rgb;
namespace ui = engine::ui;

// One button is taken through its states in order, and the tint is read at its middle pixel. The
// half-size window maps canvas point (540, 960), y up, to pixel (270, 480), y down.
TEST(ButtonTint, EachStateShowsItsTintAndADisabledButtonIgnoresClicks) {
  uitest::UiScene s(540, 960);
  ui::Canvas& canvas = ui::MakeCanvas(s.fe.engine, "Canvas");
  ui::Button& b = uitest::FlatButton(canvas, "Button", {540, 960}, {400, 200});
  b.colors.normalColor = {1, 1, 1, 1};
  b.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  b.colors.selectedColor = {1, 1, 0, 1};
  b.colors.disabledColor = {1, 0, 0, 1};
  b.colors.fadeDuration = 0.05f;
  int clicks = 0;
  b.onClick.AddListener([&clicks] { ++clicks; });
  // Picture() runs a frame of its own, so each reading comes six frames after the state change. A
  // finger that is down stays down throughout.
  auto centre = [&] {
    s.fe.Frames(5);  // past the fade
    return At(s.Picture(), 270, 480);
  };
  EXPECT_EQ(centre(), (Rgb{255, 255, 255})) << "normal";

  engine::Input::InjectFingerDown({540, 960}, 1);
  // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way.
  EXPECT_TRUE(uitest::Near(centre(), {128, 128, 128}, 1)) << "pressed";
  engine::Input::InjectFingerUp(1);
  s.fe.Frames(1);
  EXPECT_EQ(clicks, 1);

  b.Select();
  EXPECT_EQ(centre(), (Rgb{255, 255, 0})) << "selected";

  // The button is still selected here, so this reading shows which of the two tints takes
  // precedence.
  b.interactable = false;
  EXPECT_EQ(centre(), (Rgb{255, 0, 0})) << "disabled wins over selected";
  s.Tap({540, 960});
  b.Press();
  EXPECT_EQ(clicks, 1) << "neither a finger nor code clicks it";
  // The count covers the whole test: the press that clicked the button added nothing to it, and
  // the tap on the disabled button added one down and one up.
  EXPECT_EQ(s.heard.size(), 2u) << "the finger went to the game";

  // Nothing selects the button again, so the yellow shows that its selection outlasted being
  // disabled.
  b.interactable = true;
  EXPECT_EQ(centre(), (Rgb{255, 255, 0})) << "selected again";
}

TEST(Canvas, CanvasesDrawAndTakeFingersInSortOrderAndANestedOneDrawsOnce) {
  uitest::UiScene s(540, 960);
  // "Top" is made first but has the higher order, so drawing by creation order would put green
  // over red and fail.
  ui::Canvas& top = ui::MakeCanvas(s.fe.engine, "Top", 5);
  ui::Canvas& under = ui::MakeCanvas(s.fe.engine, "Under", 0);
  int topClicks = 0, underClicks = 0;
  for (auto [canvas, color, clicks] : {std::tuple{&top, Color{1, 0, 0, 1}, &topClicks},
                                       std::tuple{&under, Color{0, 1, 0, 1}, &underClicks}}) {
    ui::Button& b = uitest::FlatButton(*canvas, "Button", {540, 960}, {200, 200});
    b.GetComponent<ui::Image>()->color = color;
    // The pointer is copied into the listener because the loop's bindings are gone by the time a
    // tap runs it. The counters it points to live as long as the test.
    b.onClick.AddListener([counter = clicks] { ++*counter; });
  }
  // A canvas inside "Under" with a half-transparent white square off to the side.
  auto& inner = s.fe.engine.CreateObject("Inner", &under.transform());
  inner.AddComponent<ui::RectTransform>().Stretch();
  ui::Canvas& nested = inner.AddComponent<ui::Canvas>();
  ui::Image& veil = ui::MakeImage(nested.transform(), "Veil", nullptr, {1, 1, 1, 0.5f});
  // The square spans 100 to 200 on both axes, clear of the buttons. Its middle (150, 150) is pixel
  // (75, 885), since (1920 - 150) / 2 = 885.
  veil.GetComponent<ui::RectTransform>()->Anchor({0, 0}, {100, 100}, {100, 100});

  engine::Image pic = s.Picture();
  EXPECT_EQ(At(pic, 270, 480), (Rgb{255, 0, 0})) << "the higher sort order on top";
  // One half-white layer over blue gives about (128, 128, 255). Drawing the nested canvas a second
  // time, through its parent and by itself, would give about (191, 191, 255).
  EXPECT_TRUE(uitest::Near(At(pic, 75, 885), {128, 128, 255}, 2)) << "blended once over blue";
  s.Tap({540, 960});
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(underClicks, 0);

  // -1 is below the 0 of "Under", so changing the order at run time must swap both the drawing and
  // the clicks.
  top.sortingOrder = -1;
  pic = s.Picture();
  EXPECT_EQ(At(pic, 270, 480), (Rgb{0, 255, 0}));
  s.Tap({540, 960});
  EXPECT_EQ(underClicks, 1);
}

// A square drawn at the centre with four sample points, one in each quarter.
struct Quarters {
  bool topLeft, topRight, bottomLeft, bottomRight;
  bool operator==(const Quarters&) const = default;
};
// Prints four digits in field order, so a failed left-half fill reads 1010 in the message.
std::ostream& operator<<(std::ostream& os, const Quarters& q) {
  return os << q.topLeft << q.topRight << q.bottomLeft << q.bottomRight;
}

TEST(ImageFill, HorizontalVerticalAndRadialFillsShowTheirShare) {
  struct Case {
    const char* what;
    ui::FillMethod method;
    // The meaning depends on the method: 0 is left, bottom or bottom, and 1 is right or top for
    // the straight fills, while 2 is the top for the radial one.
    int origin;
    bool clockwise;
    float amount;
    Quarters shown;
  } cases[] = {
      {"half from the left", ui::FillMethod::Horizontal, 0, true, 0.5f, {1, 0, 1, 0}},
      {"half from the right", ui::FillMethod::Horizontal, 1, true, 0.5f, {0, 1, 0, 1}},
      {"a quarter from the bottom", ui::FillMethod::Vertical, 0, true, 0.25f, {0, 0, 1, 1}},
      {"a quarter from the top", ui::FillMethod::Vertical, 1, true, 0.25f, {1, 1, 0, 0}},
      {"a quarter turn from the top, clockwise",
       ui::FillMethod::Radial360,
       2,
       true,
       0.25f,
       {0, 1, 0, 0}},
      {"a quarter turn from the top, anticlockwise",
       ui::FillMethod::Radial360,
       2,
       false,
       0.25f,
       {1, 0, 0, 0}},
      {"three quarters from the bottom, clockwise",
       ui::FillMethod::Radial360,
       0,
       true,
       0.75f,
       {1, 1, 1, 0}},
      {"nothing", ui::FillMethod::Radial360, 0, true, 0, {0, 0, 0, 0}},
      {"everything", ui::FillMethod::Radial360, 0, true, 1, {1, 1, 1, 1}},
  };
  uitest::UiScene s(540, 960);
  ui::Canvas& canvas = ui::MakeCanvas(s.fe.engine, "Canvas");
  const std::string art = rendertest::SolidSvg("squid-ui-fill.svg", "#ff0000");
  // The same cases run on a red sprite with a white tint and on a plain red image, so both ways of
  // drawing must cut the same shape.
  for (const bool withArt : {true, false}) {
    ui::Image& img = ui::MakeImage(canvas.transform(), "Fill",
                                   withArt ? engine::MakeSprite(art, {64, 64}) : nullptr,
                                   withArt ? Color::White() : Color{1, 0, 0, 1});
    img.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {0, 0}, {400, 400});
    img.type = ui::ImageType::Filled;
    for (const Case& c : cases) {
      img.fillMethod = c.method;
      img.fillOrigin = c.origin;
      img.fillClockwise = c.clockwise;
      img.fillAmount = c.amount;
      const engine::Image pic = s.Picture();
      // Reference offsets of +-120 from the centre, at half size in this window.
      auto red = [&](int dx, int dy) { return At(pic, 270 + dx / 2, 480 - dy / 2).r > 200; };
      // The square reaches 200 units from its centre, so a quarter from the bottom covers -200 to
      // -100 and includes the samples at -120. The top left sample is pixel (210, 420).
      const Quarters got{red(-120, 120), red(120, 120), red(-120, -120), red(120, -120)};
      EXPECT_EQ(got, c.shown) << c.what << (withArt ? " with art" : " flat");
    }
    // The last case leaves the square wholly red, so an image left in place would show through in
    // the second pass.
    engine::Destroy(img.gameObject());
    s.fe.Frames(1);
  }
}

TEST(ImageSliced, CornersKeepTheirSizeWhileTheMiddleStretches) {
  // Art 96 x 96: a red frame 24 wide around a green middle.
  const auto path =
      std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-squid-ui-frame.svg");
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // sprite is made from it.
  std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 96 96">)"
                      << R"(<rect width="96" height="96" fill="#ff0000"/>)"
                      << R"(<rect x="24" y="24" width="48" height="48" fill="#00ff00"/></svg>)";
  struct Case {
    const char* what;
    int window;
    ui::ImageType type;
    // Counted in window pixels, not canvas units: the 24-unit border is 12 pixels wide in the 540
    // window, so 10 falls inside it and 15 past it.
    int insidePixels;  // from the image's left edge, at its middle row
    bool red;
  } cases[] = {
      {"sliced, in the border", 1080, ui::ImageType::Sliced, 20, true},
      {"sliced, past the border", 1080, ui::ImageType::Sliced, 30, false},
      {"stretched, the border is wider", 1080, ui::ImageType::Simple, 30, true},
      {"sliced in a half-size window, in the border", 540, ui::ImageType::Sliced, 10, true},
      {"sliced in a half-size window, past it", 540, ui::ImageType::Sliced, 15, false},
  };
  for (const Case& c : cases) {
    uitest::UiScene s(c.window, c.window * 16 / 9);
    ui::Canvas& canvas = ui::MakeCanvas(s.fe.engine, "Canvas");
    ui::Image& img =
        ui::MakeImage(canvas.transform(), "Panel", engine::MakeSprite(path.string(), {96, 96}));
    // A simple image scales the whole art from 96 to 600, which widens the frame to 24 * 600 / 96
    // = 150 units, so 30 is still red.
    img.type = c.type;
    img.border = {24, 24, 24, 24};
    img.GetComponent<ui::RectTransform>()->Anchor({0, 0}, {100, 800}, {600, 300});
    const engine::Image pic = s.Picture();
    const float k = static_cast<float>(c.window) / 1080;
    const int x = static_cast<int>(100 * k) + c.insidePixels;
    // The image spans 800 to 1100 upwards, so its middle row is 950, which is pixel row 970 or 485
    // counted down.
    const int y = static_cast<int>((1920 - 950) * k);
    const Rgb got = At(pic, x, y);
    EXPECT_EQ(got.r > 200 && got.g < 60, c.red) << c.what << " " << got;
    // Both checks are needed: the blue background would pass as "not red" in the first one alone.
    EXPECT_EQ(got.g > 200 && got.r < 60, !c.red) << c.what << " " << got;
  }
}

}  // namespace
