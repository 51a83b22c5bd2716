/*
 * Follows text from markup to the screen: parsing tags into runs, breaking lines and rasterizing
 * them, drawing labels in a scene, and reusing a label's texture. The rasterizer serves as the
 * reference for the screen test, which lays its picture over the rendered one and compares pixels.
 * Effects, colours and icons are recognised by scanning the picture for pixels of a given colour.
 * The reuse test needs no picture and counts texture creations through a painter that draws
 * nothing.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <map>

#include "../render/RenderTestSupport.h"
#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/GUI.h"
#include "engine/ui/RichText.h"

namespace {

using engine::Color;
using uitest::At;
using uitest::Rgb;
namespace ui = engine::ui;

TEST(RichText, TagsBecomeRunsAndEverythingElseStaysText) {
  using Runs = std::vector<ui::TextRun>;
  // D7 in hex is 215, so #FFD700 has a green of 215 / 255.
  const Color gold{1, 215 / 255.0f, 0, 1};
  // A run is its text, bold, an optional colour and a sprite name. Closing an inner colour brings
  // back the outer one, so in the nested case c is red again after a green b. Eight hex digits
  // carry alpha, 80 being 128 / 255. An unknown tag, a colour of the wrong length and a tag that
  // is never closed stay as text, while a closing tag without an opening one disappears.
  struct Case {
    const char* markup;
    Runs runs;
  } cases[] = {
      {"plain", {{"plain", false, {}, {}}}},
      {"<b>5</b> coins", {{"5", true, {}, {}}, {" coins", false, {}, {}}}},
      {"<color=#FFD700>+5</color>", {{"+5", false, gold, {}}}},
      {"<color=#FF000080><b>x</b></color>", {{"x", true, Color{1, 0, 0, 128 / 255.0f}, {}}}},
      {"<color=red>a<color=#00FF00>b</color>c</color>",
       {{"a", false, Color{1, 0, 0, 1}, {}},
        {"b", false, Color{0, 1, 0, 1}, {}},
        {"c", false, Color{1, 0, 0, 1}, {}}}},
      {"12 <sprite name=coin>", {{"12 ", false, {}, {}}, {"", false, {}, "coin"}}},
      {"<sprite name=\"coin\">", {{"", false, {}, "coin"}}},
      {"a < b", {{"a < b", false, {}, {}}}},
      {"<i>x</i>", {{"<i>x</i>", false, {}, {}}}},
      {"<color=#12>x", {{"<color=#12>x", false, {}, {}}}},
      {"x</b></color>", {{"x", false, {}, {}}}},
      {"open <b", {{"open <b", false, {}, {}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::ParseRichText(c.markup), c.runs) << c.markup;
}

TEST(TextRaster, LinesWrapAtSpacesToTheWidthAndBreakAtNewlines) {
  ui::TextSettings s;
  s.pixelSize = 20;
  // The wrap widths below are built from this measured width and not from fixed numbers, so they
  // hold whatever the font's glyph widths are.
  const float three = ui::RasterizeText("three", s).blockSize.x;
  ASSERT_GT(three, 20);
  // A width of 0 means no wrapping. At three + 2 no two words fit on a line, which gives 3 lines;
  // at 2.2 times the word, two words and their space fit, which gives 2. An empty line between
  // newlines counts, empty text has no lines, and a word wider than the box stays whole on one
  // line.
  struct Case {
    const char* text;
    float width;
    int lines;
  } cases[] = {
      {"", 0, 0},
      {"one two three", 0, 1},
      {"one two three", 1000, 1},
      {"one two three", three + 2, 3},
      {"three three three", three * 2.2f, 2},
      {"a\nb\n\nc", 0, 4},
      {"unbreakablewordwiderthanthebox", three, 1},
  };
  for (const Case& c : cases) {
    s.wrapWidth = c.width;
    const ui::TextPicture p = ui::RasterizeText(c.text, s);
    EXPECT_EQ(p.lineCount, c.lines) << c.text;
    // The width is checked only where wrapping made the lines; the newline case has no width to
    // keep to.
    if (c.lines > 1 && c.width > three) {
      EXPECT_LE(p.blockSize.x, c.width) << c.text;
    }
  }
}

TEST(TextRaster, ARunawayLabelIsCutToTheLargestTextureWithAWarning) {
  // Has to exist before the text is rasterized to catch the warning.
  engine::LogCapture log;
  ui::TextSettings s;
  // Four wide letters at 1500 pixels come to more than 4096 across, so the width is cut to exactly
  // that limit.
  s.pixelSize = 1500;
  const ui::TextPicture p = ui::RasterizeText("WWWW", s);
  EXPECT_EQ(p.image.width, 4096);
  EXPECT_LE(p.image.height, 4096);
  EXPECT_TRUE(log.Contains("pixels is cut to 4096"));
}

// The label on screen is the picture rasterized at the real pixel size, copied one to one: at a
// half-size and at a one-and-a-half-size window, from an off-grid position.
TEST(Text, IsDrawnAtTheWindowsRealPixelSizeOnePixelToOne) {
  for (const int width : {540, 1620}) {
    uitest::UiScene s(width, width * 16 / 9);
    // Real pixels per reference pixel: 0.5 for a window 540 wide and 1.5 for 1620.
    const float ppr = static_cast<float>(width) / 1080;
    ui::Canvas& canvas = ui::MakeCanvas(s.fe.engine, "Canvas");
    ui::Text& label = ui::MakeText(canvas.transform(), "Label", "Squid 1250", 64,
                                   ui::TextAnchor::UpperLeft, Color::White());
    label.GetComponent<ui::RectTransform>()->Anchor({0, 0}, {123.3f, 1001.7f}, {900, 100});
    const engine::Image pic = s.Picture();
    ui::TextSettings settings;
    // 64 reference pixels become 32 or 96 real ones. Rasterizing at 64 and scaling the picture
    // would blur the glyph edges and fail the comparison below.
    settings.pixelSize = 64 * ppr;
    const ui::TextPicture want = ui::RasterizeText(label.text, settings);
    const uitest::Box got = uitest::Bounds(pic, {0, 0, 255}, 0);
    // Where the picture's own ink is.
    int ix0 = want.image.width, iy0 = want.image.height;
    for (int y = 0; y < want.image.height; ++y) {
      for (int x = 0; x < want.image.width; ++x) {
        // Alpha is in the top byte; zero means that the pixel has no ink.
        if ((want.image.At(x, y) >> 24) == 0) continue;
        ix0 = std::min(ix0, x);
        iy0 = std::min(iy0, y);
      }
    }
    int worst = 0;
    for (int y = 0; y < want.image.height; ++y) {
      for (int x = 0; x < want.image.width; ++x) {
        // Lines up the first inked column and row of the picture with those found on screen, so
        // the comparison does not depend on the label's position, which is checked separately at
        // the end.
        const int sx = got.x0 + x - ix0, sy = got.y0 + y - iy0;
        if (sx < 0 || sy < 0 || sx >= pic.width || sy >= pic.height) continue;
        const int a = static_cast<int>(want.image.At(x, y) >> 24);
        const Rgb expect{a, a, 255};  // white at coverage a over blue
        const Rgb seen = At(pic, sx, sy);
        // Keeps the largest difference of all pixels, so one misplaced glyph edge is enough to
        // fail. Blue should be 255 at any coverage, white over blue, so a drop there shows a wrong
        // blend.
        worst = std::max({worst, std::abs(seen.r - expect.r), std::abs(seen.b - expect.b)});
      }
    }
    EXPECT_LE(worst, 3) << "at " << width;
    // And it sits where the layout puts it, to the pixel.
    EXPECT_NEAR(got.x0 - ix0, std::round(123.3f * ppr), 1) << width;
    EXPECT_NEAR(got.y0 - iy0, std::round((1920 - 1001.7f - 100) * ppr), 1) << width;
  }
}

TEST(Text, OutlinesShadowsColourRunsAndIconsShowOnScreen) {
  const std::string gold = rendertest::SolidSvg("squid-ui-coin.svg", "#ffd700");
  struct Case {
    const char* what;
    const char* text;
    ui::TextEffect effect;
    // What the picture should contain: dark pixels just left or right of the white text, and red
    // or gold ones anywhere around the label.
    bool darkLeft, darkRight, red, gold;
  } cases[] = {
      {"plain", "H", ui::TextEffect::None, false, false, false, false},
      {"outline", "H", ui::TextEffect::Outline, true, true, false, false},
      {"shadow", "H", ui::TextEffect::Shadow, false, true, false, false},
      {"colour run", "<color=#FF0000>H</color>H", ui::TextEffect::None, false, false, true, false},
      {"icon", "H<sprite name=coin>", ui::TextEffect::None, false, false, false, true},
      {"unknown icon", "H<sprite name=gem>", ui::TextEffect::None, false, false, false, false},
  };
  for (const Case& c : cases) {
    uitest::UiScene s(1080, 1920);
    // Mid grey, so that both the white letters and the black effect stand out from it.
    engine::Camera::main()->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    ui::Canvas& canvas = ui::MakeCanvas(s.fe.engine, "Canvas");
    ui::RichText& label =
        ui::MakeRect(canvas.transform(), "Label").gameObject().AddComponent<ui::RichText>();
    label.GetComponent<ui::RectTransform>()->Anchor({0, 0}, {200, 900}, {600, 120});
    label.text = c.text;
    label.fontSize = 100;
    label.effect = c.effect;
    label.effectColor = {0, 0, 0, 1};
    label.effectDistance = 4;
    // Only "coin" is registered, so the "gem" case asks for a name that the label does not know
    // and must show no gold.
    label.sprites["coin"] = engine::MakeSprite(gold, {4, 4});
    const engine::Image pic = s.Picture();
    // The first white column of the H's left stem, at the middle of the glyph.
    const int row = 1920 - 900 - 60;
    int stem = -1;
    for (int x = 200; x < 800 && stem < 0; ++x) {
      // The grey background, the red run and the gold icon, whose green is 215, all stay below
      // 230, so only white text is taken for the stem.
      if (At(pic, x, row).g > 230) stem = x;
    }
    const bool coloured = c.red;
    // In the colour run case the first H is red, so the white stem found belongs to the second H
    // and its left side says nothing about the label's edge.
    if (!coloured) {
      ASSERT_GT(stem, 0) << c.what;
    }
    // Looks for a nearly black pixel in columns x0 up to but not including x1, on the row through
    // the middle of the label.
    auto dark = [&](int x0, int x1) {
      for (int x = x0; x < x1; ++x) {
        const Rgb p = At(pic, x, row);
        if (p.r < 40 && p.g < 40 && p.b < 40) return true;
      }
      return false;
    };
    if (!coloured) {
      // The effect reaches 4 pixels and the window has one pixel per reference pixel, so six
      // columns are enough to see it. A shadow falls to the right only and leaves this side clear.
      EXPECT_EQ(dark(stem - 6, stem), c.darkLeft) << c.what;
      // Right of the whole label line.
      int last = stem;
      // Goes on to the last white column, because the gap between the H's stems would otherwise be
      // taken for its right side.
      for (int x = stem; x < 900; ++x) {
        if (At(pic, x, row).g > 230) last = x;
      }
      EXPECT_EQ(dark(last + 1, last + 8), c.darkRight) << c.what;
    }
    bool red = false, yellow = false;
    for (int y = 900; y < 1120; ++y) {
      for (int x = 150; x < 900; ++x) {
        // y counts upwards in reference pixels here, and 1920 - y turns it into a picture row.
        const Rgb p = At(pic, x, 1920 - y);
        red = red || (p.r > 220 && p.g < 40 && p.b < 40);
        // Gold has a green of 215 and red has none, so the two tests cannot match the same pixel.
        yellow = yellow || (p.r > 240 && p.g > 200 && p.g < 230 && p.b < 30);
      }
    }
    EXPECT_EQ(red, c.red) << c.what;
    EXPECT_EQ(yellow, c.gold) << c.what;
  }
}

// A painter that keeps count of the textures made, to see when labels are rasterized again.
class CountingPainter : public engine::ScreenPainter {
 public:
  float scale = 1;
  int made = 0;
  void DrawSprite(const engine::Sprite&, engine::Rect, Color, float) override {}
  void FillRect(engine::Rect, Color) override {}
  // The running count doubles as the texture id, so ids start at 1. An empty picture gets 0 and is
  // not counted.
  int CreateTexture(const engine::Image& image) override { return image.empty() ? 0 : ++made; }
  void DestroyTexture(int) override {}
  void DrawTexture(int, engine::Rect, Color) override {}
  float PixelsPerReference() const override { return scale; }
  void DrawSpriteTriangles(const engine::Sprite&, engine::Vector2, const engine::ScreenVertex*,
                           int) override {}
  void DrawTextureTriangles(int, const engine::ScreenVertex*, int) override {}
  void DrawSpritePart(const engine::Sprite&, engine::Vector2, engine::Rect, engine::Rect,
                      Color) override {}
};

TEST(Text, KeepsItsTextureUntilTheTextStyleOrPixelSizeChanges) {
  enginetest::FakeEngine fe;
  ui::Canvas& canvas = ui::MakeCanvas(fe.engine, "Canvas");
  ui::Text& label = ui::MakeText(canvas.transform(), "Label", "12", 40);
  CountingPainter painter;
  // Stays the same in all steps, so position and size are never the reason for a new texture.
  const ui::Placement at{{0, 0, 300, 60}, {}};
  // The changes add up from step to step, and made is the total so far, not the number for that
  // step. A number equal to the one before means that the texture was reused.
  struct Step {
    const char* what;
    std::function<void()> change;
    int made;
  } steps[] = {
      {"first frame", [] {}, 1},
      {"same again", [] {}, 1},
      {"alpha fades", [&] { label.color.a = 0.5f; }, 1},
      {"a control's tint",
       [&] {
         // The count stays at 1, so a tint has to be applied when the texture is drawn and not
         // baked into it. Otherwise a fading button would rasterize its label on each frame.
         label.SetTint({0.5f, 0.5f, 0.5f, 1});
       },
       1},
      {"new text", [&] { label.text = "13"; }, 2},
      {"new colour",
       [&] {
         // Unlike alpha and tint, a new text colour needs a new picture.
         label.color = {1, 0, 0, 1};
       },
       3},
      {"bigger window", [&] { painter.scale = 2; }, 4},
      {"bold", [&] { label.fontStyle = ui::FontStyle::Bold; }, 5},
  };
  for (const Step& step : steps) {
    step.change();
    // Built after the change, so that the step which sets the painter's scale to 2 reaches the
    // label with the new pixel size.
    ui::PaintContext context{painter, painter.scale, 0};
    label.Paint(context, at);
    EXPECT_EQ(painter.made, step.made) << step.what;
  }
}

class TopStripLabel : public engine::Behaviour {
 public:
  Color color = Color::White();
  // The style is built anew on each call, so a colour set by the test after adding the component
  // takes effect in the next picture.
  void OnGUI() override {
    ui::GUIStyle style;
    style.fontSize = 40;
    style.normal.textColor = color;
    ui::GUI::Label({0, 0, 1080, 40}, "GUI label 16.7 ms", style);
  }
};

TEST(GUI, ALabelFromOnGUIIsDrawnFromTheTopLeftAndATransparentOneIsNot) {
  for (const float alpha : {1.0f, 0.0f}) {
    // Half size: the strip of 40 reference pixels is 20 real ones.
    uitest::UiScene s(540, 960);
    s.fe.engine.CreateObject("Overlay").AddComponent<TopStripLabel>().color = {1, 1, 1, alpha};
    const engine::Image pic = s.Picture();
    const uitest::Box box = uitest::Bounds(pic, {0, 0, 255});
    if (alpha == 0) {
      // With alpha 0 no pixel differs from the blue background, so the box found has no width and
      // the position checks are skipped.
      EXPECT_LT(box.width(), 1) << "nothing drawn";
      continue;
    }
    EXPECT_LE(box.x0, 4);
    EXPECT_LE(box.y0, 10);
    EXPECT_LE(box.y1, 25) << "within the 40 reference pixels (20 real) of the strip, plus descent";
    // A lower limit only, enough to show that the whole line was drawn and not just a letter or
    // two.
    EXPECT_GT(box.width(), 150);
  }
}

}  // namespace
