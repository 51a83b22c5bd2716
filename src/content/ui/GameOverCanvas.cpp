// The canvases that end a run: the game-over screen and the pause after the sea.
#include <memory>
#include <string>

#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "run/ButtonManager.h"
#include "run/Game.h"
#include "run/GameOverAnimation.h"
#include "run/SectorBadges.h"

namespace content {
namespace {

using namespace ui_kit;
using engine::Vector2;

constexpr float kGameOverDim = 0.62f;
constexpr float kNextRunDim = 0.45f;
constexpr engine::Color kSoftWhite{0.85f, 0.82f, 0.96f, 1};

engine::ui::Image& Well(engine::Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
  engine::ui::Image& image =
      Picture(parent, "Well", Art("ui/panel_inset.svg", {128, 128}), anchor, position, size);
  image.type = engine::ui::ImageType::Sliced;
  image.border = {32, 32, 32, 32};
  return image;
}

// Idle until asked, then the entry clip; what the clip leaves stays.
std::shared_ptr<engine::AnimatorController> EntryController(
    std::shared_ptr<engine::AnimationClip> entry, bool byTrigger) {
  auto c = std::make_shared<engine::AnimatorController>();
  if (byTrigger) {
    c->AddTrigger("PlayAnimation");
  } else {
    c->AddBool("PlayAnimation");
  }
  c->AddState("Idle", nullptr);
  c->AddState("Enter", std::move(entry));
  c->AddState("Shown", nullptr);
  c->defaultState = "Idle";
  c->AddTransition("Idle", "Enter", {{"PlayAnimation", true}});
  if (byTrigger) {
    c->AddTransition("Enter", "Shown", {}, 1);
  } else {
    c->AddTransition("Enter", "Shown", {{"PlayAnimation", false}});
  }
  return c;
}

}  // namespace

void BuildGameOverCanvas(GameUi& ui) {
  Game& g = ui.game;
  ButtonManager& bm = ui.buttons;
  engine::ui::Canvas& canvas = MakeCanvas(ui, "GameOverCanvas", kGameOverCanvasOrder);
  engine::Transform& t = canvas.transform();
  g.gameOverCanvas = &canvas;

  // Both start where the entry clip starts, so the first frame shown is already right.
  Cover(t, "Dim", {0.03f, 0.02f, 0.08f, 0});
  engine::ui::RectTransform& content = engine::ui::MakeRect(t, "Content");
  content.Stretch();
  content.anchoredPosition = {0, 1500};
  engine::Transform& c = content.transform();

  Picture(c, "Ink", Art("squid/particles/ink_1.svg", {340, 340}), kCentre, {250, -620}, {340, 340})
      .color = {1, 1, 1, 0.9f};
  engine::ui::Image& panel = Panel(c, "Panel", "ui/panel.svg", kTop, {0, -420}, {900, 1260});
  engine::Transform& p = panel.transform();
  Picture(c, "Header", Art("ui/gameover_header.svg", {1000, 312}), kTop, {0, -250}, {1000, 312});
  Label(c, "Title", "Game over", kTop, {0, -345}, {900, 118}, {.size = 86});

  Label(p, "Distance Caption", "Distance", kTop, {0, -180}, {760, 50},
        {.size = 36, .color = kCyan, .outline = false});
  Well(p, kTop, {0, -236}, {760, 150});
  g.ui_DistanceText = &Label(p, "Distance", "0", kTop, {0, -246}, {760, 130}, {.size = 104});
  g.ui_HighScoreLabel = &Label(p, "Best Caption", "Best", kTop, {-150, -412}, {240, 60},
                               {.size = 40,
                                .color = kSoftWhite,
                                .alignment = engine::ui::TextAnchor::MiddleRight,
                                .outline = false});
  g.ui_HighScoreText = &Label(p, "Best", "0", kTop, {136, -412}, {300, 60},
                              {.size = 44,
                               .color = kSoftWhite,
                               .alignment = engine::ui::TextAnchor::MiddleLeft,
                               .outline = false});

  engine::ui::RectTransform& sector = engine::ui::MakeRect(p, "Sector");
  Place(sector, kTop, {0, -500}, {760, 140});
  g.gameOverSectorSliderGameobject = &sector.gameObject();
  g.nextSectorText = &Label(p, "Next Sector Caption", "Next sector", kTop, {0, -490}, {760, 44},
                            {.size = 32, .color = kSoftWhite, .outline = false});
  engine::ui::Slider& bar = Bar(sector.transform(), "Game Over Sector Bar",
                                {.frame = "ui/sector_frame.svg",
                                 .track = "ui/sector_track.svg",
                                 .fill = "ui/sector_fill.svg",
                                 .frameSize = {528, 48},
                                 .trackSize = {512, 32},
                                 .frameSlice = 24,
                                 .slice = 16},
                                "Game Over Fill Area", kLime, kBottom, {0, 24});
  g.gameOverSectorSlider = &bar;
  {
    auto& badges = bar.gameObject().AddComponent<SectorBadges>();
    badges.tileManager = ui.tileManager;
    badges.badges = {Art("ui/sector_city.svg", {88, 88}), Art("ui/sector_wastes.svg", {88, 88}),
                     Art("ui/sector_utopia.svg", {88, 88}), Art("ui/sector_sea.svg", {88, 88})};
    badges.current =
        &Picture(bar.transform(), "Sector Badge", badges.badges[0], kCentre, {-304, 0}, {88, 88});
    badges.next = &Picture(bar.transform(), "Next Sector Badge", badges.badges[1], kCentre,
                           {304, 0}, {88, 88});
    // Clear of the end badges, as on the in-run bar.
    engine::ui::RectTransform& slide = engine::ui::MakeRect(bar.transform(), "Handle Slide Area");
    slide.Stretch(kSkinIconInset, 0, kSkinIconInset, 0);
    g.gameOverSectorDistanceIcon =
        &Picture(slide.transform(), "Skin Icon", SkinIcons().front(), kCentre, {}, {68, 68});
    g.gameOverSectorDistanceIcon->GetComponent<engine::ui::RectTransform>()->sizeDelta = {68, 20};
    bar.handleRect = g.gameOverSectorDistanceIcon->GetComponent<engine::ui::RectTransform>();
  }

  engine::ui::Button& again = PillButton(p, "Restart Button", "Play again", ButtonKind::Primary,
                                         kTop, {0, -680}, {560, 187});
  Bind(again, bm, &ButtonManager::RestartGame);
  engine::ui::Button& shop =
      PillButton(p, "Shop Button", "Shop", ButtonKind::Secondary, kTop, {0, -890}, {420, 140});
  Bind(shop, bm, &ButtonManager::ShowUpgradesPanel);
  Picture(shop.transform(), "Shop Icon", Art("ui/buttons/round_shop.svg", {96, 96}), {0, 0.5f},
          {22, 8}, {96, 96});
  g.rewardMessage =
      &Label(p, "Reward Message", "", kTop, {0, -1040}, {760, 50}, {.size = 36, .outline = false});
  engine::ui::Button& home = RoundButton(p, "Home Button", "home", kTop, {-270, -1100}, 120);
  Bind(home, bm, &ButtonManager::Frontend);
  AddSettingsToggles(p, g, bm, kTop, {-90, -1100}, 180, 120);
  Bind(RoundButton(p, "Menu Button", "menu", kTop, {270, -1100}, 120), bm,
       &ButtonManager::ShowMenu);

  // The screen drops in from above and settles while the world is already still.
  constexpr float kEnter = 0.7f;
  auto entry = std::make_shared<engine::AnimationClip>("GameOverEnter");
  entry->AddAlpha("Dim", {{0, 0}, {0.35f, kGameOverDim}});
  entry->AddPosition("Content", {{0, {0, 1500}}, {kEnter, {0, 0}}}, engine::Ease::OutBack);
  entry->AddEvent(kEnter, "GameOverAnimationEnd");
  auto& animator = canvas.gameObject().AddComponent<engine::Animator>();
  animator.controller = EntryController(entry, false);
  animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  canvas.gameObject().AddComponent<GameOverAnimation>().game = &g.gameObject();
}

void BuildNextRunCanvas(GameUi& ui) {
  Game& g = ui.game;
  ButtonManager& bm = ui.buttons;
  engine::ui::Canvas& canvas = MakeCanvas(ui, "NextRunCanvas", kNextRunCanvasOrder);
  engine::Transform& t = canvas.transform();
  g.nextRunCanvas = &canvas;

  Cover(t, "Dim", {0.02f, 0.05f, 0.12f, 0});
  engine::ui::RectTransform& content = engine::ui::MakeRect(t, "Content");
  content.Stretch();
  content.anchoredPosition = {0, -1500};
  engine::Transform& c = content.transform();
  engine::ui::Image& panel = Panel(c, "Panel", "ui/panel_light.svg", kTop, {0, -560}, {900, 900});
  engine::Transform& p = panel.transform();
  Picture(c, "Header", Art("ui/nextrun_header.svg", {1000, 312}), kTop, {0, -380}, {1000, 312});

  Label(p, "Title", "You reached the sea!", kTop, {0, -200}, {840, 84},
        {.size = 62, .color = kPanelInk, .outline = false});
  Label(p, "Carry Over", "Your distance, coins and shakedown carry on into the next run.", kTop,
        {0, -300}, {760, 120}, {.size = 38, .color = kPanelInk, .bold = false, .outline = false});
  engine::ui::Button& next = PillButton(p, "Continue Button", "Continue", ButtonKind::Primary, kTop,
                                        {0, -450}, {560, 187});
  Bind(next, bm, &ButtonManager::StartNextRun);
  engine::ui::Button& end = RoundButton(p, "End Button", "close", kTop, {0, -680}, 110);
  Bind(end, bm, &ButtonManager::ForceGameOver);
  Label(p, "End Caption", "End the game", kTop, {0, -800}, {500, 50},
        {.size = 32, .color = kPanelInk, .bold = false, .outline = false});

  auto entry = std::make_shared<engine::AnimationClip>("NextRunEnter");
  entry->AddAlpha("Dim", {{0, 0}, {0.5f, kNextRunDim}});
  entry->AddPosition("Content", {{0, {0, -1500}}, {0.8f, {0, 0}}}, engine::Ease::OutBack);
  auto& animator = canvas.gameObject().AddComponent<engine::Animator>();
  animator.controller = EntryController(entry, true);
  animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
}

}  // namespace content
