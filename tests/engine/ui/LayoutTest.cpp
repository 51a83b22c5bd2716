/*
 * Checks where rectangles end up when they are placed by anchors, pivot, offset and size inside a
 * parent. One table of layouts serves two purposes: its expected rectangles are compared with the
 * computed ones, and then with the pixels of a rendered picture at two window sizes. Another test
 * scales and turns the parent and follows what happens to a child. Coordinates are reference
 * pixels counted from the lower left, while picture rows count from the top, so the picture test
 * has to flip y.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {

using engine::Rect;
using engine::Vector2;
namespace ui = engine::ui;

// The anchors pick a point or a span of the parent, position shifts the pivot from there, and
// sizeDelta is added to the span's size. For the top-right case the anchor is (900, 1200), the
// pivot lands on (890, 1180), and taking off the full 200 x 100 gives (690, 1080). Stretched with
// insets, the width is 800 - 40 = 760 about a centre at 500 + 10 = 510, so x starts at 130.
struct Layout {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Rect expected;  // reference pixels, lower-left corner and size
};

// Inside a parent that covers x 100..900, y 200..1200 (800 x 1000).
const Layout kLayouts[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 650, 200, 100}},
    {"top-right corner, pivot there",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -20},
     {200, 100},
     {690, 1080, 200, 100}},
    {"bottom-left, centre pivot",
     {0, 0},
     {0, 0},
     {0.5f, 0.5f},
     {0, 0},
     {100, 100},
     {50, 150, 100, 100}},
    {"stretched with insets",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {10, 0},
     {-40, -100},
     {130, 250, 760, 900}},
    {"stretched across the top",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 0},
     {0, 120},
     {100, 1080, 800, 120}},
    {"anchored at a quarter",
     {0.25f, 0.5f},
     {0.25f, 0.5f},
     {0, 0},
     {0, 0},
     {50, 50},
     {300, 700, 50, 50}},
};

// Gives the tests the parent rectangle that the expected values in the table are worked out for;
// changing it means working them out again.
ui::RectTransform& Parent(ui::Canvas& canvas) {
  ui::RectTransform& p = ui::MakeRect(canvas.transform(), "Parent");
  p.Anchor({0, 0}, {100, 200}, {800, 1000});
  return p;
}

void Apply(ui::RectTransform& t, const Layout& l) {
  t.anchorMin = l.anchorMin;
  t.anchorMax = l.anchorMax;
  t.pivot = l.pivot;
  t.anchoredPosition = l.position;
  t.sizeDelta = l.sizeDelta;
}

TEST(RectTransform, AnchorsAndPivotsPlaceElementsInReferencePixelsOfTheParent) {
  uitest::UiScene s;
  ui::Canvas& canvas = ui::MakeCanvas(s.fe.engine, "Canvas");
  ui::RectTransform& parent = Parent(canvas);
  for (const Layout& l : kLayouts) {
    ui::RectTransform& t = ui::MakeRect(parent.transform(), l.what);
    Apply(t, l);
    EXPECT_EQ(t.screenRect(), l.expected) << l.what;
    // Moving the pivot to a screen point and back is exact.
    const Vector2 at = t.position();
    // Moves the pivot, so the rectangle shifts by the same 33 whatever the pivot or anchors are.
    t.SetPosition({at.x + 33, at.y - 7});
    EXPECT_EQ(t.screenRect().x, l.expected.x + 33) << l.what;
    t.SetPosition(at);
    EXPECT_EQ(t.screenRect(), l.expected) << l.what;
  }
}

TEST(RectTransform, ScaleAndTurnAboutThePivotCarryChildrenAndFingers) {
  uitest::UiScene s;
  ui::Canvas& canvas = ui::MakeCanvas(s.fe.engine, "Canvas");
  ui::RectTransform& parent = Parent(canvas);  // pivot at its lower-left, (100, 200)
  parent.transform().SetLocalScale({0.5f, 0.5f, 1});
  ui::RectTransform& child = ui::MakeRect(parent.transform(), "Child");
  Apply(child, kLayouts[0]);  // 400..600 x 650..750 unscaled
  // Distances from the parent's pivot are halved: x is 100 + (400 - 100) / 2 = 250, y is 200 +
  // (650 - 200) / 2 = 425, and the size halves too.
  EXPECT_EQ(child.screenRect(), (Rect{250, 425, 100, 50}));
  // A quarter turn of the parent about its pivot takes the child up and to the left.
  parent.transform().SetLocalScale({1, 1, 1});
  parent.transform().SetLocalRotation(90);
  // Measured from the pivot the child covers 300..500 by 450..550. A quarter turn takes (x, y) to
  // (-y, x), giving -550..-450 by 300..500, so width and height change places.
  const Rect r = child.screenRect();
  EXPECT_NEAR(r.x, 100 - 550, 1e-3);
  EXPECT_NEAR(r.y, 200 + 300, 1e-3);
  EXPECT_NEAR(r.width, 100, 1e-3);
  EXPECT_NEAR(r.height, 200, 1e-3);
  // (-400, 600) is the centre of the turned child, so the hit test has to follow the rotation too.
  EXPECT_TRUE(child.placement().Contains({-400, 600}));
  EXPECT_FALSE(child.placement().Contains({500, 700})) << "where it would be unturned";
}

TEST(RectTransform, TheInterfaceIsDrawnInReferencePixelsAtEveryWindowSize) {
  for (const int width : {1080, 540}) {
    const float scale = static_cast<float>(width) / 1080;
    uitest::UiScene s(width, width * 16 / 9);
    ui::Canvas& canvas = ui::MakeCanvas(s.fe.engine, "Canvas");
    ui::RectTransform& parent = Parent(canvas);
    // The pointers are kept so that the images can be switched on and off one by one below.
    ui::Image* images[std::size(kLayouts)];
    for (std::size_t i = 0; i < std::size(kLayouts); ++i) {
      ui::Image& img = ui::MakeImage(parent.transform(), kLayouts[i].what, nullptr, {1, 0, 0, 1});
      Apply(*img.GetComponent<ui::RectTransform>(), kLayouts[i]);
      images[i] = &img;
    }
    for (std::size_t i = 0; i < std::size(kLayouts); ++i) {
      // Shows one image at a time, because the bounds are taken over whatever differs from the
      // blue background and the layouts overlap.
      for (std::size_t j = 0; j < std::size(kLayouts); ++j) images[j]->SetEnabled(j == i);
      const engine::Image pic = s.Picture();
      const uitest::Box box = uitest::Bounds(pic, {0, 0, 255});
      const Rect& e = kLayouts[i].expected;
      // Pixel rows run from the top.
      EXPECT_NEAR(box.x0, e.x * scale, 1) << kLayouts[i].what << " at " << width;
      EXPECT_NEAR(box.width(), e.width * scale, 1) << kLayouts[i].what << " at " << width;
      // The top edge in reference pixels is y plus height, taken from 1920 to count from the top.
      // For the centred case that is 1920 - 650 - 100 = 1170, or row 585 in the half-size window.
      EXPECT_NEAR(box.y0, (1920 - e.y - e.height) * scale, 1) << kLayouts[i].what;
      EXPECT_NEAR(box.height(), e.height * scale, 1) << kLayouts[i].what << " at " << width;
    }
  }
}

}  // namespace
