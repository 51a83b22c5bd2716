// The title screen the game opens on: the logo, the player's name, Play, Daily, the sound
// toggles and the menu.
#include <memory>
#include <string>

#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "run/ButtonManager.h"
#include "run/Frontend.h"
#include "run/Game.h"

namespace content {
namespace {

using namespace ui_kit;
using engine::Vector2;

// A slow bob, for things that should look alive without drawing the eye.
void Bob(engine::GameObject& o, Vector2 at, float height, float seconds) {
  // The keys are whole positions, not offsets, so `at` must be where the object was placed or it
  // jumps when the clip starts. First and last key are equal, which keeps the loop seamless.
  auto clip = std::make_shared<engine::AnimationClip>("Bob", true);
  clip->AddPosition("", {{0, at}, {seconds / 2, at + Vector2{0, height}}, {seconds, at}},
                    engine::Ease::InOutQuad);
  auto& animator = o.AddComponent<engine::Animator>();
  animator.controller = Looping("Bob", clip);
  // Unscaled time keeps the bob going while game time is slowed or stopped.
  animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
}

}  // namespace

// Leaves two pointers in the controller, the canvas and the app number's label. The name and
// number labels start empty, to be filled from outside this builder.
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
  // Repeats the logo's own position: it rises from -190 to -176 in 1.6 seconds and is back at 3.2.
  Bob(logo.gameObject(), {0, -190}, 14, 3.2f);
  engine::ui::Text& name = Label(t, "Player Name", "", kTop, {0, -600}, {960, 56},
                                 {.size = 38, .color = {kCyan.r, kCyan.g, kCyan.b, 0.85f}});
  canvas.gameObject().AddComponent<Frontend>().debugText = &name.gameObject();
  Label(t, "Hint", "Hold to swim up. Let go to stop.", kBottom, {0, 780}, {960, 60},
        {.size = 40, .color = {1, 1, 1, 0.9f}});

  engine::ui::Button& play =
      PillButton(t, "Play Button", "Play", ButtonKind::Primary, kBottom, {0, 540}, {560, 187});
  Bind(play, bm, &ButtonManager::PlayGame);
  // The day's world, the same for every player.
  Bind(PillButton(t, "Daily Button", "Daily", ButtonKind::Secondary, kBottom, {0, 320}, {380, 120}),
       bm, &ButtonManager::PlayDaily);
  engine::ui::Image& hand =
      Picture(t, "Play Hand", Art("ui/hint_hand.svg", {200, 200}), kBottom, {210, 600}, {200, 200});
  // The tap shrinks the hand towards its pivot. At 0.9 of the height, the top of the hand stays
  // nearly still while the rest moves.
  hand.GetComponent<engine::ui::RectTransform>()->pivot = {0.5f, 0.9f};
  {
    auto clip = std::make_shared<engine::AnimationClip>("Tap", true);
    // Presses to 0.86 at 0.3 seconds and is back at full size by 0.6; the equal key at 1.8 adds a
    // rest of 1.2 seconds before the next tap.
    clip->AddScale("", {{0, {1, 1}}, {0.3f, {0.86f, 0.86f}}, {0.6f, {1, 1}}, {1.8f, {1, 1}}},
                   engine::Ease::InOutQuad);
    auto& animator = hand.gameObject().AddComponent<engine::Animator>();
    animator.controller = Looping("Tap", clip);
    animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  }

  AddSettingsToggles(t, g, bm, kBottomLeft, {40, 40}, 130, 110);
  Bind(RoundButton(t, "Menu Button", "menu", kTopRight, {-36, -36}, 110), bm,
       &ButtonManager::ShowMenu);
  // Anchored and aligned to the lower right, so a longer text grows to the left and stays on the
  // screen.
  g.appNumber = &Label(t, "App Number", "", kBottomRight, {-24, 18}, {320, 40},
                       {.size = 26,
                        .color = {1, 1, 1, 0.6f},
                        .alignment = engine::ui::TextAnchor::LowerRight,
                        .bold = false});
}

}  // namespace content
