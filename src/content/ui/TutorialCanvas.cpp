// The two tutorial pages before the first runs, with the hint that lets the button be pressed.
#include <memory>
#include <string>

#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "run/ButtonManager.h"
#include "run/Game.h"

namespace content {
namespace {

using namespace ui_kit;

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

}  // namespace content
