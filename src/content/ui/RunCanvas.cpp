// The canvas a run is played under: the counters, the bars, the messages, the glows and the
// best-distance label.
#include <memory>

#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiFactory.h"
#include "run/Game.h"

namespace content {
namespace {

using namespace ui_kit;

// Builds what lies over the world during a run and hands Game a pointer to each part it changes:
// texts, bars, skin icon, glows and the best-distance label. Nothing here updates itself except
// the yellow glow, whose looping clip drives its alpha. Message texts start empty and so show
// nothing until they are written to. Objects made earlier are drawn below later ones, which is why
// the glows and the shade come first.
constexpr engine::Color kHealthGreen{0, 1, 0, 1};
constexpr engine::Color kHealthMessage{0.49f, 1, 0.48f, 1};
constexpr engine::Color kShakedownViolet{0.79f, 0.66f, 1, 1};
constexpr engine::Color kYellowGlow{1, 0.85f, 0.2f, 0.5f};

// The flag and the text are children of one object, and only that object goes to Game, so moving
// or hiding it carries both. It starts at the canvas's bottom-left corner with no offset.
void BuildMarkerLabel(GameUi& ui, engine::Transform& canvas) {
  engine::ui::RectTransform& label = engine::ui::MakeRect(canvas, "Best Distance Label");
  Place(label, kBottomLeft, {}, {360, 96});
  Picture(label.transform(), "Best Flag", Art("ui/best_flag.svg", {72, 96}), kBottomLeft, {-6, 0},
          {72, 96});
  Label(label.transform(), "Best Text", "Best", kBottomLeft, {70, 30}, {290, 60},
        {.size = 40, .color = kLime, .alignment = engine::ui::TextAnchor::MiddleLeft});
  ui.game.highScoreLabel_inGame = &label.gameObject();
}

}  // namespace

void BuildRunCanvas(GameUi& ui) {
  Game& g = ui.game;
  engine::ui::Canvas& canvas = MakeCanvas(ui, "GameCanvas", kRunCanvasOrder);
  engine::Transform& t = canvas.transform();
  g.gameCanvas = &canvas;

  // The glows sit under everything else on the canvas.
  engine::ui::Image& red = FullScreen(t, "Red Gradient", "ui/gradient_edges.svg");
  // Starts switched off and at alpha 0, so switching the object on is not enough to see it: the
  // alpha has to be raised as well.
  red.color = {kDanger.r, kDanger.g, kDanger.b, 0};
  red.gameObject().SetActive(false);
  g.redGradient = &red.gameObject();
  engine::ui::Image& yellow = FullScreen(t, "Yellow Gradient", "ui/gradient_edges.svg");
  yellow.color = kYellowGlow;
  {
    auto pulse = std::make_shared<engine::AnimationClip>("Pulse", true);
    // One beat lasts 1.2 s, rising from 0.35 to 0.6 and back. First and last key are equal, so the
    // loop has no jump. While it plays, these values replace the alpha of kYellowGlow.
    pulse->AddAlpha("", {{0, 0.35f}, {0.6f, 0.6f}, {1.2f, 0.35f}}, engine::Ease::InOutQuad);
    yellow.gameObject().AddComponent<engine::Animator>().controller = Looping("Pulse", pulse);
  }
  yellow.gameObject().SetActive(false);
  g.yellowGradient = &yellow.gameObject();

  // A soft shade behind the top strip keeps the counters readable over bright tiles.
  Shade(t, "Top Shade", true, 300, 0.45f);

  BuildMarkerLabel(ui, t);

  Picture(t, "Coin Icon", Art("ui/coin.svg", {72, 72}), kTopLeft, {32, -40}, {72, 72});
  g.coinText = &Label(t, "Coin Text", "0", kTopLeft, {120, -36}, {400, 80},
                      {.size = 54, .alignment = engine::ui::TextAnchor::MiddleLeft});
  // Coin messages and the shakedown stack sit in the top-right corner, clear of the bars.
  g.checkpointText =
      &Label(t, "Checkpoint Text", "", kTopRight, {-36, -40}, {420, 72},
             {.size = 46, .color = kGold, .alignment = engine::ui::TextAnchor::MiddleRight});
  g.shakedownText = &Label(
      t, "Shakedown Text", "", kTopRight, {-36, -232}, {520, 56},
      {.size = 38, .color = kShakedownViolet, .alignment = engine::ui::TextAnchor::MiddleRight});
  g.distanceText = &Label(t, "Distance Text", "0", kTop, {0, -18}, {520, 116}, {.size = 100});

  g.sectorDistanceSlider = &SectorBar(ui, t, "Sector Bar", "Sector Fill Area", kCyan, kTop,
                                      {0, -150}, g.sectorDistanceIcon);

  // The frame is 16 pixels larger than the track both ways, which leaves a rim of 8 all round. The
  // slices, 32 and 24, are half the heights of 64 and 48, so the ends keep their shape when the
  // middle stretches.
  engine::ui::Slider& health = Bar(t, "Health Bar",
                                   {.frame = "ui/health_frame.svg",
                                    .track = "ui/health_track.svg",
                                    .fill = "ui/health_fill.svg",
                                    .frameSize = {272, 64},
                                    .trackSize = {256, 48},
                                    .frameSlice = 32,
                                    .slice = 24},
                                   "Slider Fill Area", kHealthGreen, kBottom, {0, 560});
  health.SetNormalizedValue(1);
  // The health bar is the slider Game holds under the name timeRemainingSlider. It starts full,
  // and its icon and text are its children, so they follow it when it is moved or hidden.
  g.timeRemainingSlider = &health;
  Picture(health.transform(), "Health Icon", Art("ui/health_icon.svg", {64, 64}), {0, 0.5f},
          {-44, 0}, {64, 64});
  g.healthText = &Label(health.transform(), "Health Text", "", kTop, {0, 72}, {420, 60},
                        {.size = 42, .color = kHealthMessage});

  // This message and the invincible one below take the same place and size. Text in both at once
  // would overlap, so one should be empty while the other speaks.
  g.juicyText =
      &Label(t, "Juicy Text", "", kCentre, {0, 420}, {960, 150}, {.size = 112, .color = kDanger});
  g.invincibleText = &Label(t, "Invincible Text", "", kCentre, {0, 420}, {960, 150},
                            {.size = 104, .color = kInvincible});
  g.locationText =
      &Label(t, "Location Text", "", kCentre, {0, 600}, {1040, 100}, {.size = 66, .color = kCyan});
  g.escapeText =
      &Label(t, "Escape Text", "", kCentre, {0, 180}, {1000, 190}, {.size = 160, .color = kLime});
  g.versionText = &Label(t, "Version Text", "", kBottomRight, {-24, 18}, {320, 40},
                         {.size = 26,
                          .color = {1, 1, 1, 0.55f},
                          .alignment = engine::ui::TextAnchor::LowerRight,
                          .bold = false});
}

}  // namespace content
