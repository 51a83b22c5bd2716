/*
 * Runs the light fades of TileManager frame by frame and compares two colours: the light's own,
 * which moves over about 60 frames, and currentColor, the target, which changes at once. Each test
 * enters a theme, starts or ends a transition and lets frames pass. The engine's routine count
 * shows how many fades are still running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TileManagerTestSupport.h"
#include "common/HexToRGBA.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Light2D.h"
#include "world/TileManager.h"

using worldtest::WorldFixture;

namespace {

// Sums the differences of the four channels. The tests need a distance because a fade ends near
// its target, not exactly on it.
float Distance(engine::Color a, engine::Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a);
}

struct LitWorld : WorldFixture {
  engine::Light2D* light = nullptr;
  LitWorld() {
    engine::Random::InitState(21);
    auto& o = f.engine.CreateObject("Light2D");
    light = &o.AddComponent<engine::Light2D>();
    light->color = HexToRGBA("#3200E6");
    tm->light2D = &o;
    // The light is assigned before this first frame, so the manager already has it when it starts
    // running.
    f.Frames(1);
  }
  void Enter(Theme theme) {
    tm->stripManager->ChangeTheme(theme);
    f.Frames(1);
  }
};

TEST(TileManagerLight, EnteringThenLeavingABandInTheWastesFadesToBlackThenToAmber) {
  LitWorld w;
  w.Enter(Theme::dirt);
  const engine::Color purple = HexToRGBA("#3200E6"), black = HexToRGBA("#000000");
  const engine::Color amber = HexToRGBA("#FFB500");
  w.tm->StartTransitionLighting();
  EXPECT_EQ(w.light->color, purple) << "a fade starts from the previous target";
  EXPECT_EQ(w.tm->currentColor, black) << "the target is taken at once";
  // One frame's step is 1/60 of the way, about 0.017, and the limit below is 1/40, or 0.025, so
  // being one frame off passes and two frames off fails.
  w.f.Frames(30);
  // Halfway, give or take a frame's step (1/60 of the way).
  EXPECT_LT(Distance(w.light->color, engine::Color::Lerp(purple, black, 0.5f)),
            Distance(purple, black) / 40);
  w.f.Frames(40);
  // Over: the light keeps the last blend, within one frame's step of black but not black.
  EXPECT_NE(w.light->color, black);
  EXPECT_LT(Distance(w.light->color, black), Distance(purple, black) / 50);
  EXPECT_EQ(w.f.full().routineCount(), 0u);

  w.tm->EndTransitionLighting();
  EXPECT_EQ(w.tm->currentColor, amber);
  w.f.Frames(70);
  EXPECT_LT(Distance(w.light->color, amber), Distance(black, amber) / 50);
  EXPECT_NE(w.light->color, amber);
}

TEST(TileManagerLight, ALeaveDuringTheFirstFadeStartsFromBlackAndBothFadesRunOut) {
  LitWorld w;
  w.Enter(Theme::dirt);
  const engine::Color black = HexToRGBA("#000000"), amber = HexToRGBA("#FFB500");
  w.tm->StartTransitionLighting();
  w.f.Frames(20);
  w.tm->EndTransitionLighting();
  EXPECT_EQ(w.light->color, black) << "not the half-faded colour";
  EXPECT_EQ(w.f.full().routineCount(), 2u);
  // The first fade has now run 50 of its 60 frames and the second 30, so both are alive, yet the
  // light shows the second one's halfway blend. After 40 more frames both are past 60.
  w.f.Frames(30);
  EXPECT_EQ(w.f.full().routineCount(), 2u) << "a new change does not stop the running fade";
  EXPECT_LT(Distance(w.light->color, engine::Color::Lerp(black, amber, 0.5f)),
            Distance(black, amber) / 40);
  w.f.Frames(40);
  EXPECT_EQ(w.f.full().routineCount(), 0u);
  EXPECT_LT(Distance(w.light->color, amber), Distance(black, amber) / 50);
}

TEST(TileManagerLight, EachPlaceHasItsColourAndAnUnknownThemeChangesNothing) {
  using enum Theme;
  struct Case {
    Theme theme;
    bool sea;
    const char* color;
  };
  // With sea set, city and dirt give the same colour, so sea takes precedence over the theme in
  // both.
  for (const Case& c :
       {Case{city, false, "#3200E6"}, Case{dirt, false, "#FFB500"}, Case{alien, false, "#A3FEFF"},
        Case{city, true, "#8048FF"}, Case{dirt, true, "#8048FF"}}) {
    LitWorld w;
    w.Enter(c.theme);
    w.tm->sea = c.sea;
    // Starting first turns the target black, so the city case cannot pass merely because purple
    // was the target from the beginning.
    w.tm->StartTransitionLighting();
    w.tm->EndTransitionLighting();
    EXPECT_EQ(w.tm->currentColor, HexToRGBA(c.color)) << ThemeName(c.theme) << " sea=" << c.sea;
  }
  LitWorld w;
  // The cast gives a value that names no theme. The target must stay purple and no fade may start.
  w.Enter(static_cast<Theme>(kThemeCount));
  w.tm->EndTransitionLighting();
  EXPECT_EQ(w.tm->currentColor, HexToRGBA("#3200E6"));
  EXPECT_EQ(w.f.full().routineCount(), 0u);
}

}  // namespace
