// The shop: the upgrades and skins panels, the new-skin badge, the rewarded coins and the
// purchase placeholder. Every refresh reads coins, levels and skins from the store at that
// moment; the panels keep nothing but the selection.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "common/RunReport.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/GameManager.h"
#include "progression/UpgradeData.h"
#include "run/Game.h"
#include "run/GameUi.h"
#include "services/Analytics.h"

namespace {

constexpr const char* kArea = "SHOP";
constexpr engine::Color kCyan{0.6392157f, 0.9960785f, 1, 1};
constexpr engine::Color kLime{0.8392157f, 1, 0, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color kRewardColour{214 / 255.0f, 1, 2 / 255.0f, 1};
constexpr int kRewardCoins = 150;

engine::Color WithAlpha(engine::Color c, float a) {
  c.a = a;
  return c;
}

// Null for a missing button, child or component. SetText and SetColour accept null, so callers can
// chain these lookups without testing each step.
engine::ui::Text* ChildText(engine::ui::Button* button) {
  if (!button) return nullptr;
  engine::Transform* t = button->transform().Find("Text");
  return t ? t->gameObject().GetComponent<engine::ui::Text>() : nullptr;
}

engine::ui::Image* ChildIcon(engine::ui::Button* button) {
  if (!button) return nullptr;
  engine::Transform* t = button->transform().Find("Icon");
  return t ? t->gameObject().GetComponent<engine::ui::Image>() : nullptr;
}

engine::ui::Text* TextOn(engine::GameObject* object) {
  return object ? object->GetComponent<engine::ui::Text>() : nullptr;
}

void SetColour(engine::ui::Graphic* graphic, engine::Color c) {
  if (graphic) graphic->color = c;
}

void SetText(engine::ui::Text* text, const std::string& value) {
  if (text) text->text = value;
}

// The button's normal, highlighted and selected tints become c at 0.2, 0.3 and 0.4 alpha.
void Tint(engine::ui::Button* button, engine::Color c) {
  if (!button) return;
  button->colors.normalColor = WithAlpha(c, 0.2f);
  button->colors.highlightedColor = WithAlpha(c, 0.3f);
  button->colors.selectedColor = WithAlpha(c, 0.4f);
}

// With no frame or no button nothing happens, not even the recolouring, so the frame stays on the
// earlier selection.
void MoveFrameOnto(engine::GameObject* frame, engine::ui::Button* button, engine::Color c) {
  if (!frame || !button) return;
  auto* frameRect = frame->GetComponent<engine::ui::RectTransform>();
  auto* buttonRect = button->GetComponent<engine::ui::RectTransform>();
  if (frameRect && buttonRect) frameRect->SetPosition(buttonRect->position());
  SetColour(frame->GetComponent<engine::ui::Image>(), c);
}

// The panels are refilled many times, and listeners would pile up if the old ones stayed: one
// click would then run several purchases. An empty function just clears the button.
void ReplaceListener(engine::ui::Button* button, std::function<void()> listener) {
  if (!button) return;
  button->onClick.RemoveAllListeners();
  if (listener) button->onClick.AddListener(std::move(listener));
}

// Compares whole entries of a comma-separated list. A plain substring search would find "red"
// inside "darkred" and report a skin the player does not have.
bool OwnsSkin(const std::string& owned, std::string_view id) {
  std::size_t start = 0;
  // For "red,blue" the entries start at 0 and 4. The last one ends at the string's size, 8, so
  // start becomes 9 and the loop stops.
  while (start <= owned.size()) {
    std::size_t end = owned.find(',', start);
    if (end == std::string::npos) end = owned.size();
    if (std::string_view(owned).substr(start, end - start) == id) return true;
    start = end + 1;
  }
  return false;
}

// Which of `count` entries an outside index means; a bad one is logged and the nearest used.
int ClampIndex(int i, std::size_t count, const char* what) {
  // Converted to int before subtracting, so a count of 0 gives -1 instead of wrapping round to a
  // huge number.
  const int last = static_cast<int>(count) - 1;
  if (i >= 0 && i <= last) return i;
  engine::Log::Error(
      kArea, std::string("no ") + what + " " + std::to_string(i) + "; using the nearest one");
  // With 9 entries, 12 becomes 8 and -1 becomes 0. The upper bound is kept at 0 or more because
  // std::clamp needs ordered bounds; an empty list therefore still yields 0, and callers must rule
  // that case out before indexing.
  return std::clamp(i, 0, std::max(last, 0));
}

}  // namespace

// ---- upgrades ----

void Game::ShowUpgradesPanel() {
  // Each call adds an entry, so switching tabs goes through ShowUpgradesTab, which avoids a second
  // one.
  canvasStack_.push_back("upgrades");
  game_ui::Hide(gameOverCanvas);
  game_ui::Hide(frontendCanvas);
  game_ui::Hide(skinsCanvas);
  game_ui::Show(upgradesCanvas);
  // Coming from the front end there is no run to try again, hence the other wording.
  if (shopSource_ == "frontend") SetText(ChildText(upgradeTryAgainButton), "Play");
  UpdateNewSkinNotification();
  SelectAndPopulateUpgradesPanel(0);
}

void Game::ShowUpgradesTab() {
  // The panel counts as open when it is on top of the stack, which also holds while the skins tab
  // covers it. In that case only the canvases are swapped, and the earlier selection is kept
  // instead of going back to the first entry.
  if (canvasStack_.empty() || canvasStack_.back() != "upgrades") {
    ShowUpgradesPanel();
    return;
  }
  game_ui::Hide(skinsCanvas);
  game_ui::Show(upgradesCanvas);
  UpdateNewSkinNotification();
  SelectAndPopulateUpgradesPanel(selectedUpgrade_);
}

// Fills the panel from the stored level and coins, and wires the buy button to match. A purchase
// ends by calling this again, which moves the panel on to the following level.
void Game::SelectAndPopulateUpgradesPanel(int i) {
  GameManager* gm = GameManager::instance;
  if (!upgradeData || !gm) return;
  RecolorUpgradeButtons();
  i = ClampIndex(i, UpgradeData::kEntries, "upgrade");
  selectedUpgrade_ = i;
  const PowerupType member = upgradeData->GetUpgradeFromOrder(i);
  const LevelTable& table = upgradeData->GetUpgradeList(i);
  const int rows = static_cast<int>(table.size());
  // A level is a row index, and row 0 is the state before any purchase. With 6 rows, level 4
  // offers row 5, while level 5 gives next = 6 and the table is complete.
  const int next = upgradeData->GetLevel(member) + 1;
  const bool complete = next >= rows;
  // Column 1 of a row holds the price and column 0 the effect's value. A complete table has no
  // next row to read, hence the 0.
  const int price = complete ? 0 : table[static_cast<std::size_t>(next)][1];

  engine::ui::Button* button = i < static_cast<int>(upgradeButtons.size())
                                   ? upgradeButtons[static_cast<std::size_t>(i)]
                                   : nullptr;
  if (button) button->Select();
  // Cleared before the cases below, so a finished or unaffordable upgrade leaves no earlier
  // entry's purchase on the button.
  ReplaceListener(upgradeBuyButton, nullptr);
  engine::ui::Text* priceText = TextOn(upgradePriceTextObject);
  SetText(priceText, std::to_string(price));
  const auto& names = upgradeData->upgradeNames[static_cast<std::size_t>(i)];
  SetText(upgradeTitleText, names[0]);

  engine::Color frame = kCyan;
  if (complete) {
    if (upgradePriceTextObject) upgradePriceTextObject->SetActive(false);
    SetText(upgradeDescriptionText, "All upgrade levels purchased.");
    SetText(upgradeLevelText, "Complete");
    if (upgradeBuyButton) upgradeBuyButton->interactable = false;
    SetColour(priceText, kGrey);
    frame = kGrey;
  } else {
    if (upgradePriceTextObject) upgradePriceTextObject->SetActive(true);
    SetText(upgradeDescriptionText, GetUpgradeDescription(names[1], member, next));
    // Row 0 is not bought, so 6 rows read as "Level 1/5" up to "Level 5/5".
    SetText(upgradeLevelText, "Level " + std::to_string(next) + "/" + std::to_string(rows - 1));
    // Having exactly the price is enough, the same test that UpgradeTransaction makes.
    if (gm->LoadCoins() < price) {
      SetColour(priceText, kRed);
      if (upgradeBuyButton) upgradeBuyButton->interactable = false;
      frame = kRed;
    } else {
      SetColour(priceText, kLime);
      if (upgradeBuyButton) upgradeBuyButton->interactable = true;
      // The index is captured by value, so the click buys the entry shown when the listener was
      // set.
      ReplaceListener(upgradeBuyButton, [this, i] { BuyUpgrade(i); });
    }
  }
  MoveFrameOnto(selectedFrame, button, frame);
  UpdateCoinText();
}

// Every button is redone, not just the selected one, since spending on one upgrade can put others
// out of reach. Grey means finished, red too dear and cyan affordable.
void Game::RecolorUpgradeButtons() {
  GameManager* gm = GameManager::instance;
  if (!upgradeData || !gm) return;
  const int coins = gm->LoadCoins();
  // The shorter of the two lengths, so neither spare buttons nor entries without a button are
  // indexed out of range.
  const std::size_t count = std::min<std::size_t>(upgradeButtons.size(), UpgradeData::kEntries);
  for (std::size_t k = 0; k < count; ++k) {
    const int entry = static_cast<int>(k);
    const LevelTable& table = upgradeData->GetUpgradeList(entry);
    const int next = upgradeData->GetLevel(upgradeData->GetUpgradeFromOrder(entry)) + 1;
    engine::Color c = kGrey;
    std::string label = "Max";
    if (next < static_cast<int>(table.size())) {
      const int price = table[static_cast<std::size_t>(next)][1];
      label = std::to_string(price);
      c = coins < price ? kRed : kCyan;
    }
    engine::ui::Button* button = upgradeButtons[k];
    engine::ui::Text* text = ChildText(button);
    SetText(text, label);
    SetColour(text, c);
    SetColour(ChildIcon(button), c);
    Tint(button, c);
  }
}

// Puts the coming level's effect in place of each {x} in the text. Where no figure applies, x
// stays empty and the placeholder simply disappears.
std::string Game::GetUpgradeDescription(const std::string& descriptionText,
                                        PowerupType thisPowerupName, int thisNextLevel) const {
  const LevelTable* table = upgradeData ? upgradeData->GetTable(thisPowerupName) : nullptr;
  std::string x;
  if (table && !table->empty()) {
    const int next = UpgradeData::ClampLevel(*table, thisNextLevel);
    const auto v = [&](int n) { return (*table)[static_cast<std::size_t>(n)][0]; };
    switch (thisPowerupName) {
      case PowerupType::TimePowerup:
      case PowerupType::BoostPowerup:
      case PowerupType::ShakedownPowerup:
      case PowerupType::CheckpointCoinUpgrade:
      case PowerupType::PowerupMagnetUpgrade:
      case PowerupType::CoinValueUpgrade:
        x = std::to_string(v(next));
        break;
      case PowerupType::FrogsPowerup:
        // The text shows four times the table's value: a 3 reads as 12.
        x = std::to_string(v(next) * 4);
        break;
      case PowerupType::SpeedUpgrade:
        // The gain is relative to the row before, so it needs one, and that row's value must not
        // be zero as it is the divisor.
        if (next > 0 && v(next - 1) != 0) {
          // The cast keeps the division from being done in integers: 100 followed by 110 gives 10,
          // where integer division would give 0.
          const double gain = (static_cast<double>(v(next)) / v(next - 1) - 1) * 100;
          // The default rounding mode rounds halves to even.
          x = std::to_string(static_cast<long long>(std::nearbyint(gain)));
        }
        break;
      case PowerupType::DefenseUpgrade:
        // The table holds the share of damage still taken, and the text shows the share removed: a
        // value of 80 reads as 20, with a contact costing 1.6 health instead of 2.
        x = std::to_string(100 - v(next));
        break;
      case PowerupType::LazerPowerup:
      case PowerupType::CoinPowerup:
        break;
    }
  }
  std::string out = descriptionText;
  for (std::size_t at = out.find("{x}"); at != std::string::npos; at = out.find("{x}", at)) {
    out.replace(at, 3, x);
    // Carries on after the inserted text, so the search never looks inside what it has just put
    // in.
    at += x.size();
  }
  return out;
}

void Game::BuyUpgrade(int buttonNumber) {
  PlayClick();
  if (upgradeData) {
    const int i = ClampIndex(buttonNumber, UpgradeData::kEntries, "upgrade");
    UpgradeTransaction(upgradeData->GetUpgradeFromOrder(i), upgradeData->GetUpgradeList(i), i);
  }
  // The coins may have dropped, so a skin that was affordable before the purchase might no longer
  // earn the badge.
  UpdateNewSkinNotification();
}

// Checks level and balance again from the store instead of relying on the button's state, and
// leaves without changing anything if the table is complete or the coins fall short.
void Game::UpgradeTransaction(PowerupType upgradeName, const LevelTable& listData, int i) {
  GameManager* gm = GameManager::instance;
  if (!gm || !upgradeData) return;
  const int coins = gm->LoadCoins();
  const int next = upgradeData->GetLevel(upgradeName) + 1;
  if (next >= static_cast<int>(listData.size())) return;
  const int price = listData[static_cast<std::size_t>(next)][1];
  if (coins < price) return;
  gm->DecreaseCoins(price);
  gm->IncreasePowerupLevel(upgradeName);
  // Comes after both the charge and the level change, because the panel reads them afresh; earlier
  // it would offer the level just bought.
  SelectAndPopulateUpgradesPanel(i);
  UpdateCoinText();
  // next was worked out before the level went up, so it names the level just reached.
  if (auto* report = gameObject().engine().GetService<RunReport>())
    report->AddPurchase(std::string(PowerupTypeName(upgradeName)), next, price);
  Analytics::CustomEvent("boughtUpgrade", {{"boughtUpgrade", PowerupTypeName(upgradeName)},
                                           {"levelBought", next},
                                           {"shopSource", shopSource_}});
}

// ---- skins ----

void Game::ShowSkins() {
  // Nothing is pushed on canvasStack_ here. A shop opened on the upgrades panel keeps that entry
  // on top, which is how ShowUpgradesTab knows it can switch back in place.
  game_ui::Hide(gameOverCanvas);
  game_ui::Hide(frontendCanvas);
  game_ui::Show(skinsCanvas);
  game_ui::Hide(upgradesCanvas);
  if (shopSource_ == "frontend") SetText(ChildText(skinTryAgainButton), "Play");
  SelectAndPopulateSkinsPanel(0);
}

void Game::SelectAndPopulateSkinsPanel(int i) {
  GameManager* gm = GameManager::instance;
  // ClampIndex returns 0 even for an empty list, so an empty one has to be turned away before it
  // is indexed.
  if (!upgradeData || !gm || upgradeData->skins.empty()) return;
  i = ClampIndex(i, upgradeData->skins.size(), "skin");
  selectedSkin_ = i;
  const auto& [id, price] = upgradeData->skins[static_cast<std::size_t>(i)];
  // Display names may be fewer than skins; one without a name is shown by its id.
  const std::string name = static_cast<std::size_t>(i) < upgradeData->skinNames.size()
                               ? upgradeData->skinNames[static_cast<std::size_t>(i)]
                               : id;
  ReplaceListener(skinBuyButton, nullptr);
  engine::ui::Button* button =
      i < static_cast<int>(skinButtons.size()) ? skinButtons[static_cast<std::size_t>(i)] : nullptr;
  if (button) button->Select();

  const bool owned = OwnsSkin(gm->LoadSkins(), id);
  // A worn skin counts as equipped only if it is also in the owned list.
  const bool equipped = owned && id == gm->LoadWornSkin();
  engine::ui::Text* priceText = TextOn(skinPriceTextObject);
  engine::ui::Text* buyText = ChildText(skinBuyButton);
  SetText(skinTitleText, name);
  engine::Color frame = kCyan;
  if (owned) {
    if (skinPriceTextObject) skinPriceTextObject->SetActive(false);
    SetColour(priceText, WithAlpha(kGrey, 0));
    SetText(buyText, equipped ? "Equipped" : "Equip");
    // The worn skin's button is disabled and has no listener, as there is nothing left to do with
    // it.
    if (skinBuyButton) skinBuyButton->interactable = !equipped;
    if (!equipped) {
      // The listener runs long after this call, so it holds its own copy of the id rather than a
      // reference into the skin list.
      const std::string skin = id;
      ReplaceListener(skinBuyButton, [this, skin, i] {
        EquipSkin(skin);
        // Refilled after the change, so the button turns from "Equip" to "Equipped" and the tick
        // moves to this skin.
        SelectAndPopulateSkinsPanel(i);
        Analytics::CustomEvent("equippedSkin", {{"equippedSkin", skin}});
      });
    }
  } else {
    if (skinPriceTextObject) skinPriceTextObject->SetActive(true);
    SetText(priceText, std::to_string(price));
    SetText(buyText, "Buy");
    const bool affordable = gm->LoadCoins() >= price;
    SetColour(priceText, affordable ? kLime : kRed);
    if (skinBuyButton) skinBuyButton->interactable = affordable;
    if (affordable) ReplaceListener(skinBuyButton, [this, i] { BuySkin(i); });
    if (!affordable) frame = kRed;
  }
  MoveFrameOnto(selectedFrameSkins, button, frame);
  RecolorSkinButtons();
  UpdateCoinText();
}

void Game::RecolorSkinButtons() {
  GameManager* gm = GameManager::instance;
  if (!upgradeData || !gm) return;
  const std::string owned = gm->LoadSkins();
  const std::string worn = gm->LoadWornSkin();
  const int coins = gm->LoadCoins();
  // Buttons and skins are matched by position, and the extras of the longer list are left alone.
  const std::size_t count = std::min(skinButtons.size(), upgradeData->skins.size());
  for (std::size_t k = 0; k < count; ++k) {
    const auto& [id, price] = upgradeData->skins[k];
    engine::ui::Button* button = skinButtons[k];
    engine::ui::Text* text = ChildText(button);
    engine::ui::Image* icon = ChildIcon(button);
    if (OwnsSkin(owned, id)) {
      SetColour(icon, engine::Color::White());
      // The icon list has to be in the same order as the skin list, since the same index is used
      // for both.
      if (icon && k < squidSkinIcons.size()) icon->sprite = squidSkinIcons[k];
      SetColour(text, kCyan);
      Tint(button, kCyan);
      // An owned skin needs no price: the worn one gets a tick and the others a blank.
      SetText(text, id == worn ? "\u2714" : "");
    } else {
      const engine::Color c = coins < price ? kRed : kCyan;
      SetColour(icon, c);
      SetColour(text, c);
      Tint(button, c);
      SetText(text, std::to_string(price));
    }
  }
}

void Game::BuySkin(int i) {
  PlayClick();
  GameManager* gm = GameManager::instance;
  if (!gm || !upgradeData || upgradeData->skins.empty()) return;
  i = ClampIndex(i, upgradeData->skins.size(), "skin");
  const auto& [id, price] = upgradeData->skins[static_cast<std::size_t>(i)];
  if (gm->LoadCoins() < price) return;
  // A second purchase of an owned skin would take the coins for nothing.
  if (OwnsSkin(gm->LoadSkins(), id)) return;
  gm->SetSkins(id);
  gm->DecreaseCoins(price);
  UpdateCoinText();
  if (auto* report = gameObject().engine().GetService<RunReport>())
    report->AddPurchase(id, 0, price);
  Analytics::CustomEvent("boughtSkin", {{"boughtSkin", id}, {"shopSource", shopSource_}});
  // Refilled now that the skin is owned, which turns "Buy" into "Equip"; buying does not put the
  // skin on.
  SelectAndPopulateSkinsPanel(i);
}

void Game::EquipSkin(const std::string& name) {
  PlayClick();
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  // Only what the player owns can be worn.
  if (!OwnsSkin(gm->LoadSkins(), name)) return;
  gm->SetEquippedSkin(name);
}

int Game::GetAvailableSkins() const {
  const GameManager* gm = GameManager::instance;
  if (!gm || !upgradeData) return 0;
  const std::string owned = gm->LoadSkins();
  const int coins = gm->LoadCoins();
  return static_cast<int>(std::count_if(
      upgradeData->skins.begin(), upgradeData->skins.end(),
      [&](const auto& skin) { return !OwnsSkin(owned, skin.first) && skin.second <= coins; }));
}

void Game::UpdateNewSkinNotification() {
  // Shown only while some skin is both unowned and affordable, so it has to be worked out again
  // whenever the balance or the owned list changes.
  if (newSkinNotification) newSkinNotification->SetActive(GetAvailableSkins() > 0);
}

// ---- reward and purchases ----

void Game::GrantReward() {
  // Goes straight to the stored balance and not through Game::IncreaseCoins, so the reward is not
  // counted in coinsThisTurn or in the run record's earnings.
  if (GameManager::instance) GameManager::instance->IncreaseCoins(kRewardCoins);
  UpdateCoinText();
  if (rewardMessage) {
    std::string text = "+";  // appended: g++ 12 warns falsely on "literal" + std::string
    text += std::to_string(kRewardCoins);
    text += " coins";
    rewardMessage->text = text;
    rewardMessage->color = kRewardColour;
  }
  // Disabled once the coins are paid, so another press cannot claim them again while it stays that
  // way.
  if (rewardAdButton) rewardAdButton->interactable = false;
  Analytics::CustomEvent("rewardAd", {{"gotReward", true}, {"rewardAmount", coinsThisTurn}});
}

void Game::DenyReward() {
  Analytics::CustomEvent("rewardAd", {{"gotReward", false}, {"rewardAmount", coinsThisTurn}});
}

void Game::ShowIAP() {
  canvasStack_.push_back("IAP");
  game_ui::Hide(menuCanvas);
  game_ui::Show(iapCanvas);
}
