// The pause after the sea: Continue starts a new run that keeps the distance, the cross ends
// the game there.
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

namespace content {
namespace {

using namespace ui_kit;

// Builds the page shown between two runs, with the same split as the game-over screen: a dim that
// stays put and a "Content" that the entry clip moves. Here the content rises from 1500 pixels
// below its resting place. The page offers two ways on, StartNextRun and ForceGameOver, both
// reached through ButtonManager. Game gets only the canvas, since no text on it changes.
constexpr float kNextRunDim = 0.45f;

}  // namespace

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
  // The dim is full at 0.5 s, before the content arrives at 0.8 s. This clip carries no event, so
  // nothing is told when the entry ends.
  entry->AddAlpha("Dim", {{0, 0}, {0.5f, kNextRunDim}});
  entry->AddPosition("Content", {{0, {0, -1500}}, {0.8f, {0, 0}}}, engine::Ease::OutBack);
  auto& animator = canvas.gameObject().AddComponent<engine::Animator>();
  // The true asks for a trigger, where the game-over screen passes false for a bool: the entry is
  // fired once and needs no resetting by the caller.
  animator.controller = EntryController(entry, true);
  animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
}

}  // namespace content
