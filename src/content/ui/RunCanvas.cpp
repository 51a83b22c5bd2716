// The canvases a run is played under: the in-run counters and bars, the front end, the
// tutorial and the loading frame.
#include <memory>
#include <string>

#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiFactory.h"
#include "progression/Skins.h"
#include "run/ButtonManager.h"
#include "run/Frontend.h"
#include "run/Game.h"
#include "run/SectorBadges.h"

namespace content {
namespace {

using namespace ui_kit;
using engine::Vector2;

constexpr engine::Color kHealthGreen{0, 1, 0, 1};
constexpr engine::Color kHealthMessage{0.49f, 1, 0.48f, 1};
constexpr engine::Color kShakedownViolet{0.79f, 0.66f, 1, 1};
constexpr engine::Color kYellowGlow{1, 0.85f, 0.2f, 0.5f};

// A soft dark band fading away from the top or bottom edge.
void Shade(engine::Transform& parent, const char* name, bool top, float height, float alpha) {
  engine::ui::Image& shade = Picture(parent, name, Art("ui/gradient_bottom.svg", {64, 256}),
                                     top ? kTop : kBottom, {}, {1080, height});
  auto* rect = shade.GetComponent<engine::ui::RectTransform>();
  rect->pivot = kCentre;
  rect->anchoredPosition = {0, top ? -height / 2 : height / 2};
  if (top) shade.transform().SetLocalScale({1, -1, 1});
  shade.color = {kInk.r, kInk.g, kInk.b, alpha};
}

// The badges at both ends of a sector bar, and the bar's skin icon riding on its value.
void AddSectorDecor(GameUi& ui, engine::ui::Slider& bar, engine::ui::Image*& skinIcon,
                    Vector2 barSize) {
  engine::Transform& t = bar.transform();
  auto& badges = bar.gameObject().AddComponent<SectorBadges>();
  badges.tileManager = ui.tileManager;
  badges.badges = {Art("ui/sector_city.svg", {88, 88}), Art("ui/sector_wastes.svg", {88, 88}),
                   Art("ui/sector_utopia.svg", {88, 88}), Art("ui/sector_sea.svg", {88, 88})};
  const float edge = barSize.x / 2 + 40;
  badges.current = &Picture(t, "Sector Badge", badges.badges[0], kCentre, {-edge, 0}, {88, 88});
  badges.next = &Picture(t, "Next Sector Badge", badges.badges[1], kCentre, {edge, 0}, {88, 88});

  // The icon rides between the badges at the bar's ends, never over them.
  engine::ui::RectTransform& slide = engine::ui::MakeRect(t, "Handle Slide Area");
  slide.Stretch(kSkinIconInset, 0, kSkinIconInset, 0);
  skinIcon = &Picture(slide.transform(), "Skin Icon", SkinIcons().front(), kCentre, {}, {68, 68});
  // The slider stretches its handle over the slide area's height; this makes it 68 square.
  skinIcon->GetComponent<engine::ui::RectTransform>()->sizeDelta = {68, 68 - barSize.y};
  bar.handleRect = skinIcon->GetComponent<engine::ui::RectTransform>();
}

void BuildMarkerLabel(GameUi& ui, engine::Transform& canvas) {
  engine::ui::RectTransform& label = engine::ui::MakeRect(canvas, "Best Distance Label");
  Place(label, kBottomLeft, {}, {360, 96});
  Picture(label.transform(), "Best Flag", Art("ui/best_flag.svg", {72, 96}), kBottomLeft, {-6, 0},
          {72, 96});
  Label(label.transform(), "Best Text", "Best", kBottomLeft, {70, 30}, {290, 60},
        {.size = 40, .color = kLime, .alignment = engine::ui::TextAnchor::MiddleLeft});
  ui.game.highScoreLabel_inGame = &label.gameObject();
}

std::shared_ptr<engine::AnimatorController> Looping(const std::string& state,
                                                    std::shared_ptr<engine::AnimationClip> clip) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddState(state, std::move(clip));
  c->defaultState = state;
  return c;
}

// A slow bob, for things that should look alive without drawing the eye.
void Bob(engine::GameObject& o, Vector2 at, float height, float seconds) {
  auto clip = std::make_shared<engine::AnimationClip>("Bob", true);
  clip->AddPosition("", {{0, at}, {seconds / 2, at + Vector2{0, height}}, {seconds, at}},
                    engine::Ease::InOutQuad);
  auto& animator = o.AddComponent<engine::Animator>();
  animator.controller = Looping("Bob", clip);
  animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
}

// The hand presses down, the rings spread under its fingertip.
std::shared_ptr<engine::AnimationClip> PressClip(const std::string& hand, const std::string& rings,
                                                 float seconds) {
  auto clip = std::make_shared<engine::AnimationClip>("Press", true);
  clip->AddScale(hand, {{0, {1, 1}}, {0.25f, {0.88f, 0.88f}}, {0.55f, {1, 1}}, {seconds, {1, 1}}},
                 engine::Ease::InOutQuad);
  clip->AddScale(rings, {{0, {0.4f, 0.4f}}, {0.25f, {0.4f, 0.4f}}, {0.9f, {1.4f, 1.4f}}},
                 engine::Ease::OutCubic);
  clip->AddAlpha(rings, {{0, 0}, {0.25f, 0.9f}, {0.9f, 0}, {seconds, 0}});
  clip->length = seconds;
  return clip;
}

}  // namespace

std::vector<engine::SpritePtr> SkinIcons(float size) {
  std::vector<engine::SpritePtr> out;
  for (const auto& skin : upgrade_catalogue::kSkins)
    out.push_back(Art("ui/skins/icon_" + std::string(skin.id) + ".svg", {size, size}));
  return out;
}

void BuildRunCanvas(GameUi& ui) {
  Game& g = ui.game;
  engine::ui::Canvas& canvas = MakeCanvas(ui, "GameCanvas", kRunCanvasOrder);
  engine::Transform& t = canvas.transform();
  g.gameCanvas = &canvas;

  // The glows sit under everything else on the canvas.
  engine::ui::Image& red = Picture(t, "Red Gradient", Art("ui/gradient_edges.svg", {1080, 1920}),
                                   kCentre, {}, {1080, 1920});
  red.GetComponent<engine::ui::RectTransform>()->Stretch();
  red.color = {kDanger.r, kDanger.g, kDanger.b, 0};
  red.gameObject().SetActive(false);
  g.redGradient = &red.gameObject();
  engine::ui::Image& yellow = Picture(
      t, "Yellow Gradient", Art("ui/gradient_edges.svg", {1080, 1920}), kCentre, {}, {1080, 1920});
  yellow.GetComponent<engine::ui::RectTransform>()->Stretch();
  yellow.color = kYellowGlow;
  {
    auto pulse = std::make_shared<engine::AnimationClip>("Pulse", true);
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

  engine::ui::Slider& sector = Bar(t, "Sector Bar",
                                   {.frame = "ui/sector_frame.svg",
                                    .track = "ui/sector_track.svg",
                                    .fill = "ui/sector_fill.svg",
                                    .frameSize = {528, 48},
                                    .trackSize = {512, 32},
                                    .frameSlice = 24,
                                    .slice = 16},
                                   "Sector Fill Area", kCyan, kTop, {0, -150});
  g.sectorDistanceSlider = &sector;
  AddSectorDecor(ui, sector, g.sectorDistanceIcon, {528, 48});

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
  g.timeRemainingSlider = &health;
  Picture(health.transform(), "Health Icon", Art("ui/health_icon.svg", {64, 64}), {0, 0.5f},
          {-44, 0}, {64, 64});
  g.healthText = &Label(health.transform(), "Health Text", "", kTop, {0, 72}, {420, 60},
                        {.size = 42, .color = kHealthMessage});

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

void BuildFrontendCanvas(GameUi& ui) {
  Game& g = ui.game;
  ButtonManager& bm = ui.buttons;
  engine::ui::Canvas& canvas = MakeCanvas(ui, "FrontendCanvas", kFrontendCanvasOrder);
  engine::Transform& t = canvas.transform();
  g.frontendCanvas = &canvas;

  Cover(t, "Dim", {0.05f, 0.03f, 0.12f, 0.42f});
  Shade(t, "Top Shade", true, 900, 0.8f);
  Shade(t, "Bottom Shade", false, 900, 0.85f);

  engine::ui::Image& logo =
      Picture(t, "Logo", Art("ui/logo.svg", {900, 387}), kTop, {0, -190}, {900, 387});
  Bob(logo.gameObject(), {0, -190}, 14, 3.2f);
  engine::ui::Text& name = Label(t, "Player Name", "", kTop, {0, -600}, {960, 56},
                                 {.size = 38, .color = {kCyan.r, kCyan.g, kCyan.b, 0.85f}});
  canvas.gameObject().AddComponent<Frontend>().debugText = &name.gameObject();
  Label(t, "Hint", "Hold to swim up. Let go to stop.", kBottom, {0, 780}, {960, 60},
        {.size = 40, .color = {1, 1, 1, 0.9f}});

  engine::ui::Button& play =
      PillButton(t, "Play Button", "Play", ButtonKind::Primary, kBottom, {0, 540}, {560, 187});
  Bind(play, bm, &ButtonManager::PlayGame);
  engine::ui::Image& hand =
      Picture(t, "Play Hand", Art("ui/hint_hand.svg", {200, 200}), kBottom, {210, 600}, {200, 200});
  hand.GetComponent<engine::ui::RectTransform>()->pivot = {0.5f, 0.9f};
  {
    auto clip = std::make_shared<engine::AnimationClip>("Tap", true);
    clip->AddScale("", {{0, {1, 1}}, {0.3f, {0.86f, 0.86f}}, {0.6f, {1, 1}}, {1.8f, {1, 1}}},
                   engine::Ease::InOutQuad);
    auto& animator = hand.gameObject().AddComponent<engine::Animator>();
    animator.controller = Looping("Tap", clip);
    animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  }

  AddSettingsToggles(t, g, bm, kBottomLeft, {40, 40}, 130, 110);
  Bind(RoundButton(t, "Menu Button", "menu", kTopRight, {-36, -36}, 110), bm,
       &ButtonManager::ShowMenu);
  g.appNumber = &Label(t, "App Number", "", kBottomRight, {-24, 18}, {320, 40},
                       {.size = 26,
                        .color = {1, 1, 1, 0.6f},
                        .alignment = engine::ui::TextAnchor::LowerRight,
                        .bold = false});
}

void BuildTutorialCanvas(GameUi& ui) {
  Game& g = ui.game;
  ButtonManager& bm = ui.buttons;
  engine::ui::Canvas& canvas = MakeCanvas(ui, "TutorialCanvas", kTutorialCanvasOrder);
  engine::Transform& t = canvas.transform();
  g.tutorialCanvas = &canvas;

  Cover(t, "Dim", {0.02f, 0.02f, 0.08f, 0.3f});
  engine::ui::Image& panel =
      Panel(t, "Tutorial Panel", "ui/panel_light.svg", kBottom, {0, 240}, {900, 700});
  engine::Transform& p = panel.transform();
  engine::ui::Image& rings = Picture(p, "Tutorial Rings", Art("ui/hint_tap.svg", {128, 128}), kTop,
                                     {-18, -160}, {128, 128});
  rings.color = {0.5f, 0.28f, 1, 1};
  g.tutorialImage = &Picture(p, "Tutorial Image", Art("ui/hint_hand.svg", {200, 200}), kTop,
                             {0, -40}, {200, 200});
  g.tutorialSprites = {Art("ui/hint_hand.svg", {200, 200}), Art("ui/health_icon.svg", {200, 200})};
  // Room for both pages' two lines at any window size, clear of the button below.
  g.tutorialText = &Label(p, "Tutorial Text", "", kCentre, {0, -10}, {840, 150},
                          {.size = 46, .color = kPanelInk, .outline = false});
  g.gotItButton =
      &PillButton(p, "Got It Button", "Got it", ButtonKind::Primary, kBottom, {0, 44}, {460, 154});

  // The hint presses once a cycle; only after the first press can the button be used, so a
  // player reads the page before dismissing it.
  constexpr float kCycle = 1.6f;
  constexpr float kButtonAfter = 1.0f;
  auto clip = PressClip("Tutorial Panel/Tutorial Image", "Tutorial Panel/Tutorial Rings", kCycle);
  clip->AddEvent(kButtonAfter, "ShowTutorialButton");
  auto& animator = canvas.gameObject().AddComponent<engine::Animator>();
  animator.controller = Looping("Hint", clip);
  animator.AddEventReceiver("ShowTutorialButton", bm, [&bm] { bm.ShowTutorialButton(); });
}

void BuildLoadingFrameCanvas(GameUi& ui) {
  engine::ui::Canvas& canvas = MakeCanvas(ui, "LoadingFrameCanvas", kLoadingFrameCanvasOrder);
  Cover(canvas.transform(), "Backdrop", kInk);
  engine::ui::Image& bg =
      Picture(canvas.transform(), "Loading Picture", Art("ui/loading_bg.svg", {1080, 1920}),
              kCentre, {}, {1080, 1920});
  bg.GetComponent<engine::ui::RectTransform>()->Stretch();
  ui.game.loadingFrameCanvas = &canvas;
}

}  // namespace content
