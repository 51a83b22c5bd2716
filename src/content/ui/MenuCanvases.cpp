// The menu and its pages (credits, settings, stats), the error popup and the pause page: dark
// panels over a dim that keeps fingers off the screen below, each with a way back.
#include <memory>
#include <string>

#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "run/ButtonManager.h"
#include "run/Game.h"
#include "run/MenuAnimation.h"
#include "services/ServiceScreens.h"

namespace content {
namespace {

using namespace ui_kit;
using engine::Vector2;

// Builds the menu, its three pages, the error popup and the pause page out of the same few parts:
// MakePage gives the dim and the panel, PagePill a row, BackAndClose the shared way out. Each
// builder stores its canvas in Game, and its buttons reach the game through relays bound to
// ButtonManager. The menu panel also gets a small state machine that plays its entry, driven by
// the bool "MenuEnter". Texts that change while the game runs, such as the switches' labels and
// the stats, are handed to Game as pointers.
constexpr Vector2 kPagePill{600, 132};
// Measured from one row to the next: with pills 132 high it leaves 26 pixels between them.
constexpr float kRowStep = 158;

engine::ui::Button& PagePill(engine::Transform& parent, const char* name, const std::string& label,
                             float y, ButtonKind kind = ButtonKind::Secondary) {
  return PillButton(parent, name, label, kind, kTop, {0, y}, kPagePill);
}

// The bottom row every menu page shares: Back to the menu, and the cross that closes it all.
void BackAndClose(GameUi& ui, engine::Transform& panel, ButtonManager::Relay back) {
  // The relay differs from page to page, since each hides its own canvas, while the cross below is
  // bound to the same HideAllMenus everywhere.
  Bind(PillButton(panel, "Back Button", "Back", ButtonKind::Primary, kBottom, {0, 56}, {460, 154}),
       ui.buttons, back);
  Bind(RoundButton(panel, "Close Button", "close", kTopRight, {-28, -28}, 104), ui.buttons,
       &ButtonManager::HideAllMenus);
}

// The panel grows into place; its end is relayed to the run controller.
void AddMenuEnter(GameUi& ui, engine::GameObject& panel) {
  // Used for both the last scale key and the event, so the end is reported exactly when the panel
  // has reached full size.
  constexpr float kEnter = 0.3f;
  auto clip = std::make_shared<engine::AnimationClip>("MenuEnter");
  // Grows from 82% to 100%; OutBack carries it slightly past full size before it settles.
  clip->AddScale("", {{0, {0.82f, 0.82f}}, {kEnter, {1, 1}}}, engine::Ease::OutBack);
  clip->AddEvent(kEnter, "MenuAnimationEnd");
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddBool("MenuEnter");
  c->AddState("Idle", nullptr);
  c->AddState("Enter", clip);
  c->AddState("Shown", nullptr);
  c->defaultState = "Idle";
  // The bool has to drop before the panel can grow again. True leads from Idle to Enter, false
  // from Enter to Shown, and the next true from Shown back to Enter. While it stays true the
  // controller remains in Enter, and setting it again starts nothing.
  c->AddTransition("Idle", "Enter", {{"MenuEnter", true}});
  c->AddTransition("Shown", "Enter", {{"MenuEnter", true}});
  c->AddTransition("Enter", "Shown", {{"MenuEnter", false}});
  auto& animator = panel.AddComponent<engine::Animator>();
  animator.controller = c;
  // Menus open over game over, while the game's clock is stopped.
  animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  panel.AddComponent<MenuAnimation>().game = &ui.game.gameObject();
}

void BuildMenu(GameUi& ui) {
  Page page = MakePage(ui, "MenuCanvas", "Menu", kMenuCanvasOrder, {860, 1260});
  ui.game.menuCanvas = page.canvas;
  ui.game.menuPanel = &page.panel->gameObject();
  engine::Transform& p = page.panel->transform();
  struct Entry {
    const char* name;
    const char* label;
    ButtonManager::Relay relay;
  };
  // The order here is the order on screen. A new entry needs only a line in this table, and the
  // panel's height must leave room for it.
  const Entry entries[] = {
      {"Settings Button", "Settings", &ButtonManager::ShowSettings},
      {"Stats Button", "Stats", &ButtonManager::ShowStats},
      {"Credits Button", "Credits", &ButtonManager::ShowCredits},
      {"Leaderboards Button", "Leaderboards", &ButtonManager::Leaderboards},
      {"Saves Button", "Cloud saves", &ButtonManager::ShowSavesUI},
      {"Rate Button", "Rate the game", &ButtonManager::RateApp},
  };
  // Six rows run from -200 down to -200 - 5 * 158 = -990, in a panel 1260 high.
  float y = -200;
  for (const Entry& e : entries) {
    Bind(PagePill(p, e.name, e.label, y), ui.buttons, e.relay);
    y -= kRowStep;
  }
  // The menu has no page to go back to, so its cross calls HideMenu and it does without the shared
  // bottom row.
  Bind(RoundButton(p, "Close Button", "close", kTopRight, {-28, -28}, 104), ui.buttons,
       &ButtonManager::HideMenu);
  AddMenuEnter(ui, page.panel->gameObject());
}

// A control nobody sees: the coin code's. The keys skip it.
engine::ui::Button& HiddenButton(engine::Transform& parent, const char* name, Vector2 anchor,
                                 Vector2 position, Vector2 size) {
  // No sprite and an alpha of 0 keep it invisible, yet the image is still there as the graphic
  // that gives the button an area to press.
  engine::ui::Image& image = engine::ui::MakeImage(parent, name, nullptr, {1, 1, 1, 0});
  Place(*image.GetComponent<engine::ui::RectTransform>(), anchor, position, size);
  engine::ui::Button& b = image.gameObject().AddComponent<engine::ui::Button>();
  b.targetGraphic = &image;
  b.navigable = false;
  return b;
}

void BuildCredits(GameUi& ui) {
  Page page = MakePage(ui, "CreditsCanvas", "Credits", kMenuCanvasOrder, {860, 1120});
  ui.game.creditsCanvas = page.canvas;
  engine::Transform& p = page.panel->transform();
  Label(p, "Credits Text",
        "Made by the Squid team:\ncode, art, music and sound\n\n"
        "Music by FluidSynth and\nthe TimGM6mb soundfont\nVoices by eSpeak NG\n\n"
        "Built with SDL2, Box2D,\nOpenAL Soft and librsvg",
        kTop, {0, -190}, {760, 620}, {.size = 40, .color = kSoftWhite, .outline = false});
  // The two corners of the title are the code's two inputs.
  Bind(HiddenButton(p, "Pellam Code", kTopLeft, {0, 0}, {200, 170}), ui.buttons,
       &ButtonManager::CheatCodePellam);
  // Shifted 130 to the left because the cross that BackAndClose adds takes the corner itself, 28
  // in from the edge and 104 wide.
  Bind(HiddenButton(p, "Vok Code", kTopRight, {-130, 0}, {200, 170}), ui.buttons,
       &ButtonManager::CheatCodeVok);
  BackAndClose(ui, p, &ButtonManager::HideCredits);
}

void BuildSettings(GameUi& ui) {
  Page page = MakePage(ui, "SettingsCanvas", "Settings", kMenuCanvasOrder, {860, 1150});
  ui.game.settingsCanvas = page.canvas;
  engine::Transform& p = page.panel->transform();
  // The last member is the address of a pointer in Game, so the loop can fill a different field
  // for each row.
  struct Row {
    const char* caption;
    const char* name;
    ButtonManager::Relay relay;
    engine::ui::Text** label;
  };
  const Row rows[] = {
      {"Music", "Music Switch", &ButtonManager::ToggleMusic, &ui.game.musicButtonText},
      {"Sound effects", "Sound Switch", &ButtonManager::ToggleSoundEffects,
       &ui.game.soundEffectsButtonText},
      {"Ghost", "Ghost Switch", &ButtonManager::ToggleGhost, &ui.game.ghostButtonText},
  };
  // The rows land at -230, -400 and -570, and y leaves the loop at -740.
  float y = -230;
  for (const Row& r : rows) {
    Label(p, r.caption, r.caption, kTop, {-150, y}, {420, 110},
          {.size = 48, .alignment = engine::ui::TextAnchor::MiddleLeft, .outline = false});
    // "On" is only the first text. The label inside the pill is looked up by the name "Text" and
    // stored in Game, so that it can be rewritten when the setting changes; the lookup relies on
    // PillButton making a child of that name.
    engine::ui::Button& b =
        PillButton(p, r.name, "On", ButtonKind::Secondary, kTop, {230, y}, {260, 110});
    Bind(b, ui.buttons, r.relay);
    *r.label = b.transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>();
    y -= 170;
  }
  // With y at -740 after three rows, this pill sits at -720, and it moves down by itself when a
  // row is added. Its number kEditName is the one ServiceScreensView::Press answers with ShowName.
  Bind(PagePill(p, "Name Button", "Change name", y + 20), ui.buttons,
       &ButtonManager::ServiceScreenAction, services::ServiceScreens::kEditName);
  BackAndClose(ui, p, &ButtonManager::HideSettings);
}

void BuildStats(GameUi& ui) {
  Page page = MakePage(ui, "StatsCanvas", "Stats", kMenuCanvasOrder, {860, 900});
  ui.game.statsCanvas = page.canvas;
  engine::Transform& p = page.panel->transform();
  engine::ui::Image& well =
      Picture(p, "Well", Art("ui/panel_inset.svg", {128, 128}), kTop, {0, -190}, {740, 440});
  // Sliced with a border of 32, the 128-pixel art keeps its corners as drawn while only the parts
  // between them stretch to 740 by 440.
  well.type = engine::ui::ImageType::Sliced;
  well.border = {32, 32, 32, 32};
  // Captions and values share one line height, so "\n\n\n" lines them up.
  const LabelStyle column{.size = 44, .color = kSoftWhite, .outline = false};
  // Captions and values fill the same 640 by 400 rectangle, one aligned left and the other right,
  // so they read as two columns.
  LabelStyle captions = column;
  captions.alignment = engine::ui::TextAnchor::MiddleLeft;
  Label(well.transform(), "Captions", "Best distance\n\n\nTotal distance\n\n\nSquids saved",
        kCentre, {0, 0}, {640, 400}, captions);
  LabelStyle values = column;
  values.alignment = engine::ui::TextAnchor::MiddleRight;
  values.color = kLime;
  // Both texts are centred vertically and have seven lines. Whoever rewrites this one must keep
  // three line breaks between the values, or they slide away from their captions.
  ui.game.myStats =
      &Label(well.transform(), "My Stats", "0\n\n\n0\n\n\n0", kCentre, {0, 0}, {640, 400}, values);
  BackAndClose(ui, p, &ButtonManager::HideStats);
}

}  // namespace

// Each builder fills its own fields of Game and reads none that another sets, so no wiring depends
// on their sequence, though all four canvases share one sorting order.
void BuildMenuCanvases(GameUi& ui) {
  BuildMenu(ui);
  BuildCredits(ui);
  BuildSettings(ui);
  BuildStats(ui);
}

void BuildPopupCanvases(GameUi& ui) {
  // At order 70 it covers the menu at 60, from which the leaderboards and cloud saves are opened,
  // and the service screens at 69.
  Page error = MakePage(ui, "ErrorPopup", "Not signed in", kErrorPopupOrder, {820, 640},
                        "ui/panel_light.svg");
  ui.game.errorPopup = error.canvas;
  engine::Transform& e = error.panel->transform();
  Label(e, "Error Text",
        "Leaderboards and cloud saves need the online game service. Sign in, then try again.", kTop,
        {0, -180}, {700, 200}, {.size = 40, .color = kPanelInk, .bold = false, .outline = false});
  Bind(PillButton(e, "OK Button", "OK", ButtonKind::Primary, kBottom, {0, 56}, {420, 150}),
       ui.buttons, &ButtonManager::HideErrorPopup);

  Page pause = MakePage(ui, "PauseCanvas", "Paused", kPauseCanvasOrder, {820, 860});
  ui.game.pauseCanvas = pause.canvas;
  engine::Transform& p = pause.panel->transform();
  Bind(PillButton(p, "Resume Button", "Resume", ButtonKind::Primary, kTop, {0, -200}, {560, 187}),
       ui.buttons, &ButtonManager::ResumeGame);
  // The settings canvas has order 60 and this page 55, so settings open over the pause page, which
  // can stay up underneath.
  Bind(PagePill(p, "Pause Settings Button", "Settings", -430), ui.buttons,
       &ButtonManager::ShowSettings);
  Bind(PagePill(p, "Pause Home Button", "Home", -430 - kRowStep), ui.buttons,
       &ButtonManager::Frontend);
}

}  // namespace content
