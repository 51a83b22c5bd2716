// The shop's canvases: the upgrades panel, the skins panel and the purchase placeholder.
#include <string>

#include "common/PowerupType.h"
#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "progression/Skins.h"
#include "progression/UpgradeData.h"
#include "run/ButtonManager.h"
#include "run/Game.h"

namespace content {
namespace {

using namespace ui_kit;
using engine::Vector2;

// At 0.94 alpha the shop pages almost hide what is behind them, while the purchase placeholder
// uses 0.6 so that the page under it stays visible.
constexpr engine::Color kShopDim{0.05f, 0.035f, 0.12f, 0.94f};
// Half of the 1920-unit screen height that the full-screen art also uses.
constexpr float kScreenHalfHeight = 960;
constexpr Vector2 kRightMiddle{1, 0.5f};
// ShopArt and the skins grid both ask for icons at this size, so the two requests stay the same
// when it changes.
constexpr float kSkinIconSize = 168;
// Display names of the skins, in skin index order.
constexpr const char* kSkinNames[] = {"Classic", "Sunny",      "Night glow", "Mint", "Tiger",
                                      "Pearl",   "Sweetheart", "Deep sea",   "Robo"};
// Names are matched to skins by position alone. Adding a skin without a name stops the build here,
// but a wrong order would go unnoticed, so keep both lists in step.
static_assert(std::size(kSkinNames) == upgrade_catalogue::kSkins.size());

// A point given from the screen's top edge, as a position from its centre (for controls and
// frames that must share a pivot).
Vector2 FromTop(float x, float yFromTop) {
  // Positions grow upwards from the centre, hence the subtraction: 470 below the top edge becomes
  // 960 - 470 = 490, and 1028 becomes -68.
  return {x, kScreenHalfHeight - yFromTop};
}

// The page shown now, drawn like a primary button but not one.
void CurrentTab(engine::Transform& t, const char* label, Vector2 at) {
  engine::ui::Image& face = Picture(t, std::string(label) + " Tab",
                                    Art("ui/button_primary.svg", {384, 128}), kTop, at, {460, 130});
  // Slicing keeps the 64-pixel rounded ends in shape while the 384 x 128 art is drawn at 460 x
  // 130.
  face.type = engine::ui::ImageType::Sliced;
  face.border = {64, 64, 64, 64};
  Label(face.transform(), "Text", label, kCentre, {0, 10}, {440, 110},
        {.size = 50, .color = kButtonInk, .outline = false});
}

// The back button, the balance with its way to the purchase placeholder, and the two tabs.
void ShopHeader(GameUi& ui, engine::Transform& t, bool upgrades) {
  Game& g = ui.game;
  ButtonManager& bm = ui.buttons;
  engine::ui::Button& back = RoundButton(t, upgrades ? "Upgrades Back Button" : "Skins Back Button",
                                         "back", kTopLeft, {36, -40}, 120);
  // Each page closes through its own method, so the flag has to match the canvas the header is
  // built on.
  if (upgrades)
    Bind(back, bm, &ButtonManager::HideUpgradesPanel);
  else
    Bind(back, bm, &ButtonManager::HideSquidSkins);

  Well(t, "Balance", kTopRight, {-36, -52}, {420, 100});
  Picture(t, "Balance Coin", Art("ui/coin.svg", {72, 72}), kTopRight, {-368, -66}, {72, 72});
  // The header is built once for each shop page, so the balance labels are collected in a list.
  // Code that changes the balance has to write to each of them, or the other page shows an old
  // number.
  g.shopCoinTexts.push_back(
      &Label(t, "Balance Text", "0", kTopRight, {-156, -58}, {200, 88},
             {.size = 52, .alignment = engine::ui::TextAnchor::MiddleLeft, .outline = false}));
  engine::ui::Button& more =
      RoundButton(t, upgrades ? "Upgrades Coins Button" : "Skins Coins Button", "plus", kTopRight,
                  {-44, -60}, 84);
  Bind(more, bm, &ButtonManager::ShowIAP);

  // The current page gets a plain picture and the other page a real button in the same two places.
  // At 460 wide and centred on -240 and 240, the tabs leave a gap of 20 between them.
  if (upgrades) {
    CurrentTab(t, "Upgrades", {-240, -196});
    engine::ui::Button& skins = PillButton(t, "Skins Tab Button", "Skins", ButtonKind::Secondary,
                                           kTop, {240, -196}, {460, 130});
    Bind(skins, bm, &ButtonManager::ShowSquidSkins);
    engine::ui::Image& badge =
        Picture(skins.transform(), "New Skin Badge", Art("ui/badge_new.svg", {72, 72}), kTopRight,
                {10, 22}, {72, 72});
    // Only the upgrades page has this badge, because only there does a tab lead to the skins. As a
    // child of that tab button it moves and hides with it.
    g.newSkinNotification = &badge.gameObject();
  } else {
    engine::ui::Button& tab = PillButton(t, "Upgrades Tab Button", "Upgrades",
                                         ButtonKind::Secondary, kTop, {-240, -196}, {460, 130});
    Bind(tab, bm, &ButtonManager::ShowUpgradesTab);
    CurrentTab(t, "Skins", {240, -196});
  }
}

// One entry of a grid: a white tile the shop tints, an icon, and a label under it.
engine::ui::Button& Entry(engine::Transform& t, const std::string& name, engine::SpritePtr icon,
                          Vector2 centre, Vector2 size, float iconSize) {
  // Both grids are made of these tiles. The caller binds the press and keeps the pointer; the tile
  // itself knows nothing of its index.
  engine::ui::Button& b = engine::ui::MakeButton(t, name, Art("ui/shop_tile.svg", {160, 160}),
                                                 {40, 40, 40, 40}, "", 40);
  Place(*b.GetComponent<engine::ui::RectTransform>(), kCentre, centre, size);
  Picture(b.transform(), "Icon", std::move(icon), kTop, {0, -16}, {iconSize, iconSize});
  // The label is the child that MakeButton names "Text"; if that name is not found, the styling is
  // skipped without an error. The label is 12 narrower than the tile, so a 184-wide tile gives it
  // 172.
  if (engine::Transform* textObject = b.transform().Find("Text")) {
    auto* text = textObject->gameObject().GetComponent<engine::ui::Text>();
    Place(*text->GetComponent<engine::ui::RectTransform>(), kBottom, {0, 10}, {size.x - 12, 52});
    text->fontSize = 40;
    text->fontStyle = engine::ui::FontStyle::Bold;
    text->alignment = engine::ui::TextAnchor::MiddleCenter;
  }
  b.colors.pressedColor = {0.8f, 0.8f, 0.8f, 0.6f};
  // The scale of 0.75 tightens the outline's corners and brings its margin down from 16 to 12.
  AddSelectionOutline(b, OutlineShape::Rounded, 0.75f);
  return b;
}

// The frame starts in the middle of the screen. It is anchored to the centre just as the tiles
// are, so a tile's position can be given to the frame unchanged.
engine::GameObject& SelectionFrame(engine::Transform& t, const char* name, Vector2 size) {
  engine::ui::Image& frame =
      Picture(t, name, Art("ui/shop_frame.svg", {192, 192}), kCentre, {}, size);
  frame.type = engine::ui::ImageType::Sliced;
  frame.border = {48, 48, 48, 48};
  return frame.gameObject();
}

// A price: the coin and the number; the shop shows and hides the number's object, coin and all.
engine::GameObject& Price(engine::Transform& t, const char* name, Vector2 anchor, Vector2 at) {
  constexpr float kCoin = 72;
  constexpr float kGap = 14;
  engine::ui::RectTransform& row = engine::ui::MakeRect(t, name);
  // The row is the text's own rectangle, moved right to leave room for the coin, which hangs off
  // its left side. With at.x = 36 the row starts at 36 + 72 + 14 = 122, and the coin's offset of
  // -86 brings it back to 36.
  Place(row, anchor, {at.x + kCoin + kGap, at.y}, {300, 84});
  auto& rich = row.gameObject().AddComponent<engine::ui::RichText>();
  rich.fontSize = 60;
  rich.fontStyle = engine::ui::FontStyle::Bold;
  rich.alignment = engine::ui::TextAnchor::MiddleLeft;
  rich.raycastTarget = false;
  Picture(row.transform(), "Coin", Art("ui/coin.svg", {kCoin, kCoin}), {0, 0.5f},
          {-(kCoin + kGap), 0}, {kCoin, kCoin});
  return row.gameObject();
}

// Shared by both shop pages. It is anchored to the bottom of whatever transform is passed, so
// callers pass the canvas and not the detail box.
engine::ui::Button& TryAgain(GameUi& ui, engine::Transform& t, const char* name) {
  ButtonManager& bm = ui.buttons;
  engine::ui::Button& b =
      PillButton(t, name, "Play again", ButtonKind::Primary, kBottom, {0, 110}, {560, 187});
  Bind(b, bm, &ButtonManager::RestartGame);
  return b;
}

}  // namespace

// Icons come in catalogue order, so icon i belongs to skin i. The skin's id is part of the file
// name, and changing an id means renaming its art too.
std::vector<engine::SpritePtr> SkinIcons(float size) {
  std::vector<engine::SpritePtr> out;
  for (const auto& skin : upgrade_catalogue::kSkins)
    out.push_back(Art("ui/skins/icon_" + std::string(skin.id) + ".svg", {size, size}));
  return out;
}

// The order is that of kShopEntries. BuildUpgradesCanvas indexes the result without a bounds check
// up to UpgradeData::kEntries, so the catalogue must hold at least that many entries.
std::vector<engine::SpritePtr> UpgradeIcons() {
  std::vector<engine::SpritePtr> out;
  for (const auto& entry : upgrade_catalogue::kShopEntries)
    out.push_back(
        Art("ui/upgrades/icon_" + std::string(PowerupTypeName(entry.member)) + ".svg", {120, 120}));
  return out;
}

std::vector<engine::SpritePtr> ShopArt() {
  std::vector<engine::SpritePtr> out = UpgradeIcons();
  // The loop keeps the returned vector alive until it ends, so its sprites can be moved out.
  for (auto& icon : SkinIcons(kSkinIconSize)) out.push_back(std::move(icon));
  for (const char* file : {"ui/shop_tile.svg", "ui/shop_frame.svg", "ui/badge_new.svg",
                           "ui/buttons/round_plus.svg", "ui/buttons/round_back.svg"})
    out.push_back(Art(file, {160, 160}));
  return out;
}

// Game receives plain pointers into this canvas, so they hold only while the canvas exists. Call
// this once per Game: the buttons and balance labels are appended to lists, and a second call
// would leave the first set in them.
void BuildUpgradesCanvas(GameUi& ui) {
  Game& g = ui.game;
  ButtonManager& bm = ui.buttons;
  engine::ui::Canvas& canvas = MakeCanvas(ui, "UpgradesCanvas", kShopCanvasOrder);
  engine::Transform& t = canvas.transform();
  g.upgradesCanvas = &canvas;
  Cover(t, "Dim", kShopDim);
  ShopHeader(ui, t, true);

  // Two rows of five; the frame goes under the tiles so their labels stay on top.
  constexpr Vector2 kCell{184, 224};
  // The extra 24 makes the frame show 12 beyond the tile on each side.
  g.selectedFrame = &SelectionFrame(t, "Selected Frame", {kCell.x + 24, kCell.y + 24});
  const std::vector<engine::SpritePtr> icons = UpgradeIcons();
  for (int i = 0; i < UpgradeData::kEntries; ++i) {
    // Columns run from -2 to 2 around the centre: i = 0 gives -400, i = 7 gives 0 and i = 9 gives
    // 400. A step of 200 leaves 16 between tiles 184 wide.
    const float x = static_cast<float>(i % 5 - 2) * 200;
    const float y = i < 5 ? 470 : 714;
    engine::ui::Button& b = Entry(t, "Upgrade Button " + std::to_string(i),
                                  icons[static_cast<std::size_t>(i)], FromTop(x, y), kCell, 120);
    // The bound number is also the button's place in upgradeButtons, which holds because the loop
    // appends in index order.
    Bind(b, bm, &ButtonManager::SelectUpgrade, i);
    g.upgradeButtons.push_back(&b);
  }

  // The second row of tiles ends at 714 + 112 = 826 from the top, which leaves 46 above this box.
  engine::ui::Image& detail = Well(t, "Upgrade Detail", kTop, {0, -872}, {980, 470});
  engine::Transform& d = detail.transform();
  g.upgradeTitleText = &Label(d, "Upgrade Title", "", kTopLeft, {36, -26}, {560, 74},
                              {.size = 58, .alignment = engine::ui::TextAnchor::MiddleLeft});
  g.upgradeLevelText = &Label(d, "Upgrade Level", "", kTopRight, {-36, -32}, {340, 64},
                              {.size = 40,
                               .color = kCyan,
                               .alignment = engine::ui::TextAnchor::MiddleRight,
                               .outline = false});
  g.upgradeDescriptionText = &Label(d, "Upgrade Description", "", kTopLeft, {36, -118}, {908, 170},
                                    {.size = 40,
                                     .color = {0.85f, 0.82f, 0.96f, 1},
                                     .alignment = engine::ui::TextAnchor::UpperLeft,
                                     .bold = false,
                                     .outline = false});
  // The object is kept rather than its text, so that hiding it takes the coin along.
  g.upgradePriceTextObject = &Price(d, "Upgrade Price", kBottomLeft, {36, 36});
  g.upgradeBuyButton =
      &PillButton(d, "Buy Button", "Buy", ButtonKind::Primary, kBottomRight, {-30, 26}, {340, 124});
  g.upgradeTryAgainButton = &TryAgain(ui, t, "Upgrades Play Button");
}

// Follows the same steps as the upgrades page, again with the frame made before the tiles. The
// same rule applies: one call per Game, since the skin buttons are appended.
void BuildSkinsCanvas(GameUi& ui) {
  Game& g = ui.game;
  ButtonManager& bm = ui.buttons;
  engine::ui::Canvas& canvas = MakeCanvas(ui, "SkinsCanvas", kShopCanvasOrder);
  engine::Transform& t = canvas.transform();
  g.skinsCanvas = &canvas;
  Cover(t, "Dim", kShopDim);
  ShopHeader(ui, t, false);

  constexpr Vector2 kCell{270, 252};
  g.selectedFrameSkins = &SelectionFrame(t, "Selected Frame Skins", {kCell.x + 24, kCell.y + 24});
  const std::vector<engine::SpritePtr> icons = SkinIcons(kSkinIconSize);
  // Copied and not moved, because the loop below still reads the local list.
  g.squidSkinIcons = icons;
  for (std::size_t i = 0; i < upgrade_catalogue::kSkins.size(); ++i) {
    // The column becomes an int before 1 is taken away; in std::size_t, 0 - 1 would wrap to a huge
    // number. The columns are -300, 0 and 300.
    const float x = static_cast<float>(static_cast<int>(i % 3) - 1) * 300;
    // The whole-number division picks the row: skins 0 to 2 sit at 484, 3 to 5 at 756 and 6 to 8
    // at 1028. The last row ends at 1154, which is 36 above the detail box.
    const float y = 484 + static_cast<float>(i / 3) * 272;
    engine::ui::Button& b =
        Entry(t, "Skin Button " + std::to_string(i), icons[i], FromTop(x, y), kCell, kSkinIconSize);
    const int skin = static_cast<int>(i);
    Bind(b, bm, &ButtonManager::SelectSkin, skin);
    g.skinButtons.push_back(&b);
  }
  // Without upgrade data the names are not stored and the canvas is still built. Using assign
  // replaces earlier names instead of adding to them.
  if (g.upgradeData) g.upgradeData->skinNames.assign(std::begin(kSkinNames), std::end(kSkinNames));

  engine::ui::Image& detail = Well(t, "Skin Detail", kTop, {0, -1190}, {980, 290});
  engine::Transform& d = detail.transform();
  g.skinTitleText = &Label(d, "Skin Title", "", kTopLeft, {36, -30}, {540, 80},
                           {.size = 60, .alignment = engine::ui::TextAnchor::MiddleLeft});
  g.skinPriceTextObject = &Price(d, "Skin Price", kBottomLeft, {36, 40});
  g.skinBuyButton = &PillButton(d, "Skin Buy Button", "Buy", ButtonKind::Primary, kRightMiddle,
                                {-30, 0}, {340, 124});
  g.skinTryAgainButton = &TryAgain(ui, t, "Skins Play Button");
}

// Game gets only the canvas pointer, since the words and the picture are fixed here. The one
// control is the OK button, which closes the placeholder.
void BuildIapCanvas(GameUi& ui) {
  Game& g = ui.game;
  ButtonManager& bm = ui.buttons;
  engine::ui::Canvas& canvas = MakeCanvas(ui, "IAPCanvas", kIapCanvasOrder);
  engine::Transform& t = canvas.transform();
  g.iapCanvas = &canvas;
  Cover(t, "Dim", {0.02f, 0.02f, 0.08f, 0.6f});
  engine::ui::Image& panel = Panel(t, "IAP Panel", "ui/panel_light.svg", kCentre, {}, {860, 700});
  engine::Transform& p = panel.transform();
  Picture(p, "IAP Coin", Art("ui/coin.svg", {150, 150}), kTop, {0, -60}, {150, 150});
  Label(p, "IAP Title", "Coin packs", kTop, {0, -220}, {780, 80},
        {.size = 60, .color = kPanelInk, .outline = false});
  Label(p, "IAP Text", "Purchases are not available in this version. Coins come from playing.",
        kTop, {0, -310}, {760, 150},
        {.size = 40, .color = kPanelInk, .bold = false, .outline = false});
  engine::ui::Button& ok =
      PillButton(p, "IAP Back Button", "OK", ButtonKind::Primary, kBottom, {0, 40}, {420, 140});
  Bind(ok, bm, &ButtonManager::HideIAP);
}

}  // namespace content
