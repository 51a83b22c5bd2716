// The game-over screen: the distances, the next sector's bar, Play again, the shop and home.
#include <memory>

#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "run/ButtonManager.h"
#include "run/Game.h"
#include "run/GameOverAnimation.h"

namespace content {
namespace {

using namespace ui_kit;

// Builds the game-over screen once and leaves in Game the pointers that later fill it: canvas,
// texts, sector bar. The moving part hangs under "Content", which starts 1500 pixels above its
// resting place, while "Dim" is its sibling and stays put. The entry clip finds both by those
// names, fades the dim in and drops the content, and its closing event is named
// GameOverAnimationEnd. Buttons go out through ButtonManager relays, so no game rule lives here.
constexpr float kGameOverDim = 0.62f;

}  // namespace

void BuildGameOverCanvas(GameUi& ui) {
  Game& g = ui.game;
  ButtonManager& bm = ui.buttons;
  engine::ui::Canvas& canvas = MakeCanvas(ui, "GameOverCanvas", kGameOverCanvasOrder);
  engine::Transform& t = canvas.transform();
  g.gameOverCanvas = &canvas;

  // Both start where the entry clip starts, so the first frame shown is already right.
  Cover(t, "Dim", {0.03f, 0.02f, 0.08f, 0});
  // Siblings are drawn in the order they are made: the dim comes before the content, and inside
  // the content the ink goes behind the panel and the header over it.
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
  Well(p, "Well", kTop, {0, -236}, {760, 150});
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

  // This rectangle holds the bar alone. The caption made next is a child of the panel, so
  // switching off gameOverSectorSliderGameobject leaves "Next sector" in place; it has its own
  // pointer in Game.
  engine::ui::RectTransform& sector = engine::ui::MakeRect(p, "Sector");
  Place(sector, kTop, {0, -500}, {760, 140});
  g.gameOverSectorSliderGameobject = &sector.gameObject();
  g.nextSectorText = &Label(p, "Next Sector Caption", "Next sector", kTop, {0, -490}, {760, 44},
                            {.size = 32, .color = kSoftWhite, .outline = false});
  g.gameOverSectorSlider =
      &SectorBar(ui, sector.transform(), "Game Over Sector Bar", "Game Over Fill Area", kLime,
                 kBottom, {0, 24}, g.gameOverSectorDistanceIcon);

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
  // The bottom row is spaced by 180: home at -270, music at -90, sound at -90 + 180 = 90, and the
  // menu at 270. Moving one means moving the others.
  AddSettingsToggles(p, g, bm, kTop, {-90, -1100}, 180, 120);
  Bind(RoundButton(p, "Menu Button", "menu", kTop, {270, -1100}, 120), bm,
       &ButtonManager::ShowMenu);

  // The screen drops in from above and settles while the world is already still.
  constexpr float kEnter = 0.7f;
  auto entry = std::make_shared<engine::AnimationClip>("GameOverEnter");
  // The dim is full at 0.35 s, halfway through the drop. The names given to the clip must match
  // the objects made above, or nothing would move.
  entry->AddAlpha("Dim", {{0, 0}, {0.35f, kGameOverDim}});
  entry->AddPosition("Content", {{0, {0, 1500}}, {kEnter, {0, 0}}}, engine::Ease::OutBack);
  // Set at kEnter, the time of the last position key, so the event comes when the content has
  // reached 0 and not during the overshoot of OutBack.
  entry->AddEvent(kEnter, "GameOverAnimationEnd");
  auto& animator = canvas.gameObject().AddComponent<engine::Animator>();
  animator.controller = EntryController(entry, false);
  animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  canvas.gameObject().AddComponent<GameOverAnimation>().game = &g.gameObject();
}

}  // namespace content
