// What the canvases of the game scene are made with: their root objects, their controls'
// relays and the pieces more than one canvas shows.
#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "run/ButtonManager.h"
#include "run/SectorBadges.h"

namespace content {

// The order ranks this canvas against the others; the stretched rectangle makes it cover the
// screen.
engine::ui::Canvas& MakeCanvas(GameUi& ui, const char* name, int order) {
  engine::GameObject& o = ui.scene.CreateObject(name);
  o.AddComponent<engine::ui::RectTransform>().Stretch();
  auto& canvas = o.AddComponent<engine::ui::Canvas>();
  canvas.sortingOrder = order;
  return canvas;
}

// The dim cover takes the pointer, so a press beside the panel doesn't reach the canvas
// underneath. The title is 200 narrower than the panel: 900 wide leaves it 700, with 100 free on
// each side. Only the exact light panel path switches to dark, unoutlined lettering.
Page MakePage(GameUi& ui, const char* name, const std::string& title, int order,
              engine::Vector2 size, const std::string& art) {
  using namespace ui_kit;
  engine::ui::Canvas& canvas = MakeCanvas(ui, name, order);
  Cover(canvas.transform(), "Dim", kDim).raycastTarget = true;
  engine::ui::Image& panel = Panel(canvas.transform(), "Panel", art, kCentre, {}, size);
  const bool light = art == "ui/panel_light.svg";
  Label(panel.transform(), "Title", title, kTop, {0, -60}, {size.x - 200, 96},
        {.size = 70, .color = light ? kPanelInk : kWhite, .outline = !light});
  return {&canvas, &panel};
}

void Bind(engine::ui::Button& control, ButtonManager& buttons, ButtonManager::Relay relay) {
  // The hidden code's controls stay silent: a click would give them away.
  const bool hidden =
      relay == &ButtonManager::CheatCodePellam || relay == &ButtonManager::CheatCodeVok;
  // Some relays play the click themselves; adding it here as well would sound it twice.
  const bool addClick = !ButtonManager::PlaysClick(relay) && !hidden;
  // Holds the manager by reference, so the ButtonManager must outlive the control. Relay and flag
  // are copied.
  control.onClick.AddListener([&buttons, relay, addClick] {
    if (addClick) buttons.Click();
    (buttons.*relay)();
  });
}

void Bind(engine::ui::Button& control, ButtonManager& buttons, ButtonManager::IndexRelay relay,
          int argument) {
  // Copies the index, so controls made in a loop each keep their own. No click is added here: an
  // index relay has to play its own.
  control.onClick.AddListener([&buttons, relay, argument] { (buttons.*relay)(argument); });
}

// Builds the bar with a badge at each end and the skin icon as its handle. `skinIcon` is an
// output: it is overwritten with the new picture, which belongs to the bar's object tree, so the
// caller must not delete it.
engine::ui::Slider& SectorBar(GameUi& ui, engine::Transform& parent, const std::string& name,
                              const std::string& fillAreaName, engine::Color fillColor,
                              engine::Vector2 anchor, engine::Vector2 position,
                              engine::ui::Image*& skinIcon) {
  using namespace ui_kit;
  const BarArt art{.frame = "ui/sector_frame.svg",
                   .track = "ui/sector_track.svg",
                   .fill = "ui/sector_fill.svg",
                   .frameSize = {528, 48},
                   .trackSize = {512, 32},
                   .frameSlice = 24,
                   .slice = 16};
  const engine::Vector2 barSize = art.frameSize;
  engine::ui::Slider& bar = Bar(parent, name, art, fillAreaName, fillColor, anchor, position);
  engine::Transform& t = bar.transform();
  auto& badges = bar.gameObject().AddComponent<SectorBadges>();
  badges.tileManager = ui.tileManager;
  // The order counts: the current badge starts on entry 0, the city, and the next one on entry 1,
  // the wastes.
  badges.badges = {Art("ui/sector_city.svg", {88, 88}), Art("ui/sector_wastes.svg", {88, 88}),
                   Art("ui/sector_utopia.svg", {88, 88}), Art("ui/sector_sea.svg", {88, 88})};
  // 528 / 2 + 40 = 304 from the middle. A badge 88 wide then begins at 260, just over the frame's
  // end at 264.
  const float edge = barSize.x / 2 + 40;
  badges.current = &Picture(t, "Sector Badge", badges.badges[0], kCentre, {-edge, 0}, {88, 88});
  badges.next = &Picture(t, "Next Sector Badge", badges.badges[1], kCentre, {edge, 0}, {88, 88});

  // The icon rides between the badges at the bar's ends, never over them.
  engine::ui::RectTransform& slide = engine::ui::MakeRect(t, "Handle Slide Area");
  slide.Stretch(kSkinIconInset, 0, kSkinIconInset, 0);
  skinIcon = &Picture(slide.transform(), "Skin Icon", SkinIcons().front(), kCentre, {}, {68, 68});
  // The slider stretches its handle over the slide area's height; this makes it 68 square.
  skinIcon->GetComponent<engine::ui::RectTransform>()->sizeDelta = {68, 68 - barSize.y};
  // The size above works out as 68 - 48 = 20, which the stretch over the 48 high bar brings back
  // to 68. As the handle, the icon moves with the bar's value.
  bar.handleRect = skinIcon->GetComponent<engine::ui::RectTransform>();
  return bar;
}

}  // namespace content
