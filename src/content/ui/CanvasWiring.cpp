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

engine::ui::Canvas& MakeCanvas(GameUi& ui, const char* name, int order) {
  engine::GameObject& o = ui.scene.CreateObject(name);
  o.AddComponent<engine::ui::RectTransform>().Stretch();
  auto& canvas = o.AddComponent<engine::ui::Canvas>();
  canvas.sortingOrder = order;
  return canvas;
}

void Bind(engine::ui::Button& control, ButtonManager& buttons, ButtonManager::Relay relay) {
  // The hidden code's controls stay silent: a click would give them away.
  const bool hidden =
      relay == &ButtonManager::CheatCodePellam || relay == &ButtonManager::CheatCodeVok;
  const bool addClick = !ButtonManager::PlaysClick(relay) && !hidden;
  control.onClick.AddListener([&buttons, relay, addClick] {
    if (addClick) buttons.Click();
    (buttons.*relay)();
  });
}

void Bind(engine::ui::Button& control, ButtonManager& buttons, ButtonManager::IndexRelay relay,
          int argument) {
  control.onClick.AddListener([&buttons, relay, argument] { (buttons.*relay)(argument); });
}

void AddSectorDecor(GameUi& ui, engine::ui::Slider& bar, engine::ui::Image*& skinIcon,
                    engine::Vector2 barSize) {
  using namespace ui_kit;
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

}  // namespace content
