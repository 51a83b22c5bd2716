// The shop as the player meets it: the upgrades and skins panels of the real game scene, their
// colours and labels, purchases, equipping, the way back, and damaged stored values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "common/HexToRGBA.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/UpgradeData.h"
#include "services/Analytics.h"
#include "tentacle/Tentacle.h"

namespace {

using runtest::GameFixture;

// These are the colours the shop uses for its states: cyan for what is owned or within reach, lime
// for a price the balance covers, red for one it does not, and grey for an entry with nothing left
// to sell. The uneven fractions are steps of 1/255, such as 163/255 for 0.6392157.
const engine::Color kCyan{0.6392157f, 0.9960785f, 1, 1};
const engine::Color kLime{0.8392157f, 1, 0, 1};
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Requires a child named "Text" under the button; TextOn instead reads the component on the object
// it is given.
engine::ui::Text& TextOf(engine::ui::Button* b) {
  return *b->transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>();
}
engine::ui::Image& IconOf(engine::ui::Button* b) {
  return *b->transform().Find("Icon")->gameObject().GetComponent<engine::ui::Image>();
}
engine::ui::Text& TextOn(engine::GameObject* o) {
  return *o->GetComponent<engine::ui::Text>();
}
engine::Color FrameColour(engine::GameObject* frame) {
  return frame->GetComponent<engine::ui::Image>()->color;
}
// Counts recent events, including those from earlier cases in the same test, so a test that loops
// compares counts from before and after.
int EventsNamed(const std::string& name) {
  int n = 0;
  for (const auto& e : Analytics::RecentEvents()) n += e.name == name ? 1 : 0;
  return n;
}

// Adds a way into the shop and short reads of the stored state. Coins and Level ask the game
// manager and not the labels, so a test can check that what was stored and what is displayed
// agree.
class Shop : public GameFixture {
 protected:
  /// A returning player at game over, with this balance, in the upgrades panel.
  void OpenFromGameOver(int coins) {
    // Levels and skins that a test needs are put in PlayerPrefs before this call. The balance is
    // written after Start but before the panel is shown, so the prices are coloured for it.
    Start();
    engine::PlayerPrefs::SetInt("Coins", coins);
    game->ForceGameOverSequence();
    game->ShowUpgradesPanel();
  }
  int Coins() const { return gm->LoadCoins(); }
  engine::ui::Button& ButtonAt(const char* name) {
    return *f.engine.Find(name)->GetComponent<engine::ui::Button>();
  }
  int Level(PowerupType p) const { return gm->LoadPowerupLevel(p); }
};

TEST_F(Shop, APurchaseTakesExactlyThePriceOnceAndNothingWithoutTheCoinsOrPastTheEnd) {
  struct Case {
    const char* name;
    int entry;
    int storedLevel;
    int coins;
    int coinsAfter;
    int levelAfter;
  };
  // Entry 0 has five levels, the first at 5 coins and the fifth at 8300; entry 3 has a single
  // level at 30000. A stored level is the number already bought, so a stored 5 leaves entry 0
  // nothing to sell.
  const Case cases[] = {
      {"one coin short", 0, 0, 4, 4, 0},
      {"exactly the price", 0, 0, 5, 0, 1},
      {"the last level, exactly", 0, 4, 8300, 0, 5},
      {"complete, however rich", 0, 5, 100000, 100000, 5},
      {"the single level of the laser", 3, 0, 30000, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PowerupType member = upgrade_catalogue::kShopEntries[c.entry].member;
    engine::PlayerPrefs::SetInt(PowerupTypeName(member), c.storedLevel);
    OpenFromGameOver(c.coins);
    // Events of earlier cases may still be listed, so only the difference counts: 1 for a sale and
    // 0 for a refusal.
    const int boughtBefore = EventsNamed("boughtUpgrade");
    game->SelectAndPopulateUpgradesPanel(c.entry);
    // The buy button is what the player presses, and a direct call must be as safe.
    game->upgradeBuyButton->Press();
    // Where the press succeeded it spent the whole balance, so this second attempt must be
    // refused. With 5 coins, the press leaves 0 coins and level 1, and the call may change
    // neither.
    game->BuyUpgrade(c.entry);
    EXPECT_EQ(Coins(), c.coinsAfter);
    EXPECT_EQ(Level(member), c.levelAfter);
    EXPECT_EQ(EventsNamed("boughtUpgrade") - boughtBefore, c.levelAfter - c.storedLevel);
    EXPECT_EQ(game->coinText->text, std::to_string(c.coinsAfter));
  }
  // The last case bought the laser, so the newest event has to describe that sale, including the
  // screen from which the shop was opened.
  const AnalyticsEvent last = Analytics::RecentEvents().back();
  EXPECT_EQ(last.params.at("boughtUpgrade"), AnalyticsValue("LazerPowerup"));
  EXPECT_EQ(last.params.at("levelBought"), AnalyticsValue(1));
  EXPECT_EQ(last.params.at("shopSource"), AnalyticsValue("gameover"));
}

TEST_F(Shop, WithNoCoinsEveryOpenEntryAndUnownedSkinIsRed) {
  OpenFromGameOver(0);
  for (engine::ui::Button* b : game->upgradeButtons) {
    EXPECT_EQ(TextOf(b).color, kRed) << TextOf(b).text;
    EXPECT_EQ(IconOf(b).color, kRed);
    // The button background repeats the state colour at a low opacity: 0.2 at rest, 0.3
    // highlighted and 0.4 selected.
    EXPECT_EQ(b->colors.normalColor, (engine::Color{1, 0, 0, 0.2f}));
    EXPECT_EQ(b->colors.highlightedColor, (engine::Color{1, 0, 0, 0.3f}));
    EXPECT_EQ(b->colors.selectedColor, (engine::Color{1, 0, 0, 0.4f}));
  }
  EXPECT_EQ(TextOf(game->upgradeButtons[0]).text, "5");
  // The panel opens with an entry already selected, here the first, so the detail area shows the
  // same price of 5 without a tap.
  EXPECT_EQ(TextOn(game->upgradePriceTextObject).text, "5");
  EXPECT_EQ(TextOn(game->upgradePriceTextObject).color, kRed);
  EXPECT_FALSE(game->upgradeBuyButton->interactable);
  EXPECT_EQ(FrameColour(game->selectedFrame), kRed);

  game->ShowSkins();
  // Counting starts at 1 because skin 0 is owned from the beginning and is not for sale.
  for (std::size_t k = 1; k < game->skinButtons.size(); ++k)
    EXPECT_EQ(TextOf(game->skinButtons[k]).color, kRed) << k;
  EXPECT_EQ(TextOf(game->skinButtons[0]).color, kCyan) << "the starting skin is owned";
}

TEST_F(Shop, TheLastPurchaseOfAnEntryTurnsItIntoMaxAndComplete) {
  struct Case {
    int entry;
    int storedLevel;
    int coins;
    const char* levelText;
  };
  // "Nuke" has one level; "Regenerate" offers its fifth of five.
  for (const Case c : {Case{3, 0, 30000, "Level 1/1"}, Case{0, 4, 8300, "Level 5/5"}}) {
    SCOPED_TRACE(c.levelText);
    engine::PlayerPrefs::SetInt(PowerupTypeName(upgrade_catalogue::kShopEntries[c.entry].member),
                                c.storedLevel);
    OpenFromGameOver(c.coins);
    game->SelectAndPopulateUpgradesPanel(c.entry);
    // The text names the level on offer, one above the stored level: a stored 4 reads "Level 5/5".
    EXPECT_EQ(game->upgradeLevelText->text, c.levelText);
    // The balance equals the price exactly, which has to count as affordable: lime price, cyan
    // frame and an active button.
    EXPECT_EQ(TextOn(game->upgradePriceTextObject).color, kLime);
    EXPECT_EQ(FrameColour(game->selectedFrame), kCyan);
    // An assertion, because the checks after the press make sense only if the purchase can go
    // through.
    ASSERT_TRUE(game->upgradeBuyButton->interactable);
    game->upgradeBuyButton->Press();

    engine::ui::Button* b = game->upgradeButtons[static_cast<std::size_t>(c.entry)];
    EXPECT_EQ(TextOf(b).text, "Max");
    EXPECT_EQ(TextOf(b).color, kGrey);
    EXPECT_EQ(game->upgradeLevelText->text, "Complete");
    EXPECT_EQ(game->upgradeDescriptionText->text, "All upgrade levels purchased.");
    EXPECT_FALSE(game->upgradeBuyButton->interactable);
    // With no price left to show, the price object is switched off as a whole and not just
    // emptied.
    EXPECT_FALSE(game->upgradePriceTextObject->activeSelf());
    EXPECT_EQ(FrameColour(game->selectedFrame), kGrey);
    EXPECT_EQ(Coins(), 0);
  }
}

TEST_F(Shop, DescriptionsFillInTheValueOfTheLevelOnOffer) {
  Start();
  struct Case {
    PowerupType member;
    // The level being offered, counted from 1, not the level already owned.
    int next;
    const char* text;
  };
  // The speed figures go 20, 17, 19 and so do not rise with the level, while defence goes from 2
  // at level 1 to 12 at level 5. Line breaks within a text are part of what is compared.
  const Case cases[] = {
      {PowerupType::SpeedUpgrade, 1, "- Permanently increase your speed by 20%."},
      {PowerupType::SpeedUpgrade, 2, "- Permanently increase your speed by 17%."},
      {PowerupType::SpeedUpgrade, 3, "- Permanently increase your speed by 19%."},
      {PowerupType::DefenseUpgrade, 1, "- Permanently take 2% less damage from hitting vehicles."},
      {PowerupType::DefenseUpgrade, 5, "- Permanently take 12% less damage from hitting vehicles."},
      {PowerupType::FrogsPowerup, 4, "- Spawn 16 baby squid.\n- Become invulnerable."},
      {PowerupType::BoostPowerup, 1, "- Multiply your speed by 2.\n- Become invulnerable."},
      {PowerupType::LazerPowerup, 1, "- Destroy all vehicles in the area."},
  };
  for (const Case& c : cases) {
    // The text with its gap comes from the catalogue entry of the same member. The search result
    // is dereferenced directly, so a member used in a case must be in the catalogue.
    const auto& entry = *std::find_if(upgrade_catalogue::kShopEntries.begin(),
                                      upgrade_catalogue::kShopEntries.end(),
                                      [&](const auto& e) { return e.member == c.member; });
    EXPECT_EQ(game->GetUpgradeDescription(std::string(entry.description), c.member, c.next),
              c.text);
  }
}

TEST_F(Shop, BuyingAndEquippingASkinMovesTheTick) {
  OpenFromGameOver(60);
  EXPECT_EQ(game->GetAvailableSkins(), 1) << "squidSkin1 at 50; the next costs 100";
  EXPECT_TRUE(game->newSkinNotification->activeSelf());
  game->ShowSkins();
  EXPECT_EQ(TextOf(game->skinButtons[0]).text, "\u2714");
  game->SelectAndPopulateSkinsPanel(1);
  // One button carries the skin through all its states: the first press buys it, the second equips
  // it, and then the button is locked as "Equipped".
  EXPECT_EQ(TextOf(game->skinBuyButton).text, "Buy");
  game->skinBuyButton->Press();

  engine::ui::Button* bought = game->skinButtons[1];
  // The skin costs 50 of the 60 coins.
  EXPECT_EQ(Coins(), 10);
  // An owned skin shows no price, and the tick belongs to the equipped skin alone, so the label is
  // empty between buying and equipping.
  EXPECT_EQ(TextOf(bought).text, "");
  // White leaves the sprite's own colours unchanged, so an owned skin appears as it is and not
  // tinted by a state colour.
  EXPECT_EQ(IconOf(bought).color, engine::Color::White());
  EXPECT_EQ(IconOf(bought).sprite, game->squidSkinIcons[1]);
  EXPECT_EQ(bought->colors.normalColor, (engine::Color{kCyan.r, kCyan.g, kCyan.b, 0.2f}));
  EXPECT_EQ(TextOf(game->skinBuyButton).text, "Equip");
  EXPECT_EQ(gm->LoadEquippedSkin(), "topdownSquid") << "bought, not yet worn";

  game->skinBuyButton->Press();
  EXPECT_EQ(gm->LoadEquippedSkin(), "squidSkin1");
  EXPECT_EQ(TextOf(bought).text, "\u2714");
  EXPECT_EQ(TextOf(game->skinButtons[0]).text, "");
  EXPECT_EQ(TextOf(game->skinBuyButton).text, "Equipped");
  EXPECT_FALSE(game->skinBuyButton->interactable);
  EXPECT_EQ(EventsNamed("boughtSkin"), 1);
  EXPECT_EQ(EventsNamed("equippedSkin"), 1);

  // A skin already owned cannot be bought twice, nor an unowned one worn for free.
  game->BuySkin(1);
  game->EquipSkin("squidSkin2");
  EXPECT_EQ(Coins(), 10);
  EXPECT_EQ(gm->LoadEquippedSkin(), "squidSkin1");
  // Ten coins do not reach the next skin at 100, so nothing new is on offer and the notification
  // has to go.
  game->UpdateNewSkinNotification();
  EXPECT_FALSE(game->newSkinNotification->activeSelf());
}

TEST_F(Shop, TheSkinCasesFillTheDetailArea) {
  // Owned skins are stored as one string of names separated by commas, without spaces.
  engine::PlayerPrefs::SetString("unlockedSkins", "topdownSquid,squidSkin1");
  engine::PlayerPrefs::SetString("equippedSkin", "squidSkin1");
  OpenFromGameOver(700);
  game->ShowSkins();
  struct Case {
    int skin;
    const char* button;
    bool interactable, priceShown;
    engine::Color priceColour, frame;
  };
  // With 700 coins the rows cover a skin that is owned, one that is worn, one that can be afforded
  // and one that cannot. The price of the two owned ones is hidden, and its colour is fully
  // transparent as well.
  const Case cases[] = {
      {0, "Equip", true, false, {0.5f, 0.5f, 0.5f, 0}, kCyan},
      {1, "Equipped", false, false, {0.5f, 0.5f, 0.5f, 0}, kCyan},
      {4, "Buy", true, true, kLime, kCyan},
      {5, "Buy", false, true, kRed, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    game->SelectAndPopulateSkinsPanel(c.skin);
    EXPECT_EQ(game->skinTitleText->text, game->upgradeData->skinNames[static_cast<size_t>(c.skin)]);
    EXPECT_EQ(TextOf(game->skinBuyButton).text, c.button);
    EXPECT_EQ(game->skinBuyButton->interactable, c.interactable);
    // Each selection has to replace the listener of the one before. If they piled up, a press
    // would act on earlier skins too, and the locked "Equipped" row would not be at 0.
    EXPECT_EQ(game->skinBuyButton->onClick.listenerCount(), c.interactable ? 1 : 0);
    EXPECT_EQ(game->skinPriceTextObject->activeSelf(), c.priceShown);
    EXPECT_EQ(TextOn(game->skinPriceTextObject).color, c.priceColour);
    EXPECT_EQ(FrameColour(game->selectedFrameSkins), c.frame);
  }
}

TEST_F(Shop, ThePlayButtonsSayPlayOnlyWhenTheShopCameFromTheFrontEnd) {
  OpenFromGameOver(0);
  EXPECT_EQ(TextOf(game->upgradeTryAgainButton).text, "Play again");
  game->ShowSkins();
  EXPECT_EQ(TextOf(game->skinTryAgainButton).text, "Play again");

  Start({}, true);
  // Coming in through the title has to replace the "gameover" source left by the first half, and
  // the labels follow the source on both panels.
  game->FrontendPlay();
  EXPECT_EQ(game->shopSource(), "frontend");
  EXPECT_EQ(TextOf(game->upgradeTryAgainButton).text, "Play");
  game->ShowSkins();
  EXPECT_EQ(TextOf(game->skinTryAgainButton).text, "Play");
  Tap(*game->skinTryAgainButton);
  EXPECT_EQ(SceneName(), "Loading");
}

TEST_F(Shop, GoingBackLeavesTheShopForTheScreenThatOpenedIt) {
  using Stack = std::vector<std::string>;
  // From game over: the skins panel replaced the upgrades panel without a push.
  OpenFromGameOver(0);
  game->ShowSkins();
  // The top entry remains "upgrades" while the skins panel is showing, so a single step back has
  // to leave the shop and hide both panels.
  EXPECT_EQ(game->canvasStack(), (Stack{"gameover", "upgrades"}));
  game->canvasGoBack();
  EXPECT_EQ(game->canvasStack(), Stack{"gameover"});
  EXPECT_TRUE(game->gameOverCanvas->enabled());
  EXPECT_FALSE(game->upgradesCanvas->enabled());
  EXPECT_FALSE(game->skinsCanvas->enabled());

  // From the front end, through the back button itself.
  Start({}, true);
  game->FrontendPlay();
  Tap(ButtonAt("Upgrades Back Button"));
  EXPECT_EQ(game->canvasStack(), Stack{"frontend"});
  EXPECT_TRUE(game->frontendCanvas->enabled());
  EXPECT_FALSE(game->upgradesCanvas->enabled());

  // The purchase placeholder closes and leaves the page below it as it was.
  game->FrontendPlay();
  Tap(ButtonAt("Upgrades Coins Button"));
  EXPECT_TRUE(game->iapCanvas->enabled());
  EXPECT_EQ(game->canvasStack(), (Stack{"frontend", "upgrades", "IAP"}));
  game->canvasGoBack();
  EXPECT_FALSE(game->iapCanvas->enabled());
  EXPECT_TRUE(game->upgradesCanvas->enabled());
  EXPECT_EQ(game->canvasStack(), (Stack{"frontend", "upgrades"}));

  game->ShowMenuCanvas(false);
  // Opening the placeholder over the menu hides the menu. Closing it takes only its own entry off
  // the stack, so "menu" is on top again.
  game->ShowIAP();
  // The menu canvas may be null, so the pointer is tested before it is asked for its state.
  EXPECT_FALSE(game->menuCanvas && game->menuCanvas->enabled());
  game->HideIAP("");
  EXPECT_EQ(game->canvasStack(), (Stack{"frontend", "upgrades", "menu"}));
  EXPECT_FALSE(game->iapCanvas->enabled());
}

TEST_F(Shop, DamagedStoredValuesShowTheLastLevelAndTheStartingSkinWithOneLogLine) {
  // One level lies above the table and one below zero. They are stored before the shop opens, so
  // the first read already meets them.
  engine::PlayerPrefs::SetInt("BoostPowerup", 99);
  engine::PlayerPrefs::SetInt("SpeedUpgrade", -4);
  engine::PlayerPrefs::SetString("equippedSkin", "goldenSquid");
  OpenFromGameOver(100000);
  game->SelectAndPopulateUpgradesPanel(1);
  // The entry is selected a second time so that the bad level is read again, yet the count below
  // allows one log line.
  game->SelectAndPopulateUpgradesPanel(1);
  EXPECT_EQ(TextOf(game->upgradeButtons[1]).text, "Max");
  EXPECT_EQ(game->upgradeLevelText->text, "Complete");
  game->BuyUpgrade(1);
  EXPECT_EQ(Coins(), 100000) << "nothing is sold past the table";
  EXPECT_EQ(quiet.Count("stored level 99 of BoostPowerup"), 1);

  // A negative level reads as the base one, and buying lands on level 1.
  game->SelectAndPopulateUpgradesPanel(5);
  EXPECT_EQ(game->upgradeLevelText->text, "Level 1/3");
  game->upgradeBuyButton->Press();
  // The stored -4 counts as 0 when the purchase is made, so the result is 1 and not -3.
  EXPECT_EQ(Level(PowerupType::SpeedUpgrade), 1);

  // Indices outside the tables read nothing outside them.
  game->SelectAndPopulateUpgradesPanel(42);
  game->SelectAndPopulateSkinsPanel(-3);
  game->BuySkin(99);
  game->BuyUpgrade(-1);

  game->ShowSkins();
  EXPECT_EQ(TextOf(game->skinButtons[0]).text, "\u2714");
  EXPECT_EQ(quiet.Count("equipped skin \"goldenSquid\""), 1);
  Start();
  // A new run falls back as well: the squid wears the starting skin instead of failing on the
  // unknown name.
  EXPECT_EQ(frog->ball->GetComponent<engine::SpriteRenderer>()->sprite->name(), "topdownSquid");
}

TEST_F(Shop, AnEquippedSkinDressesTheSquidFromTheNextRun) {
  OpenFromGameOver(300);
  game->ShowSkins();
  game->SelectAndPopulateSkinsPanel(3);
  // The first press buys the selected skin and the second equips it, since the same button changes
  // its role after the sale.
  game->skinBuyButton->Press();
  game->skinBuyButton->Press();
  EXPECT_NE(frog->ball->GetComponent<engine::SpriteRenderer>()->sprite->name(), "squidSkin3")
      << "this run keeps its look";

  // The skin is applied when a run is set up, so another Start is needed before the squid, its
  // tentacles and both distance icons can be checked.
  Start();
  EXPECT_EQ(frog->ball->GetComponent<engine::SpriteRenderer>()->sprite->name(), "squidSkin3");
  for (engine::GameObject* t : frog->tentacles)
    EXPECT_EQ(t->GetComponent<Tentacle>()->Color(), HexToRGBA("#00FF94"));
  // The icon's sprite name only has to contain the skin's name, unlike the squid's own sprite,
  // whose name must match exactly.
  EXPECT_NE(game->sectorDistanceIcon->sprite->name().find("squidSkin3"), std::string::npos);
  EXPECT_NE(game->gameOverSectorDistanceIcon->sprite->name().find("squidSkin3"), std::string::npos);
}

TEST_F(Shop, TheRewardGrantsCoinsOnceAndADenialOnlyReports) {
  OpenFromGameOver(10);
  game->DenyReward();
  EXPECT_EQ(Coins(), 10);
  game->GrantReward();
  // The grant adds 150 to the opening 10, and the denial before it must have added nothing.
  EXPECT_EQ(Coins(), 160);
  EXPECT_EQ(game->rewardMessage->text, "+150 coins");
  const auto events = Analytics::RecentEvents();
  // Checked with an assertion because size() - 2 is unsigned and would wrap to a huge index on a
  // shorter list.
  ASSERT_GE(events.size(), 2u);
  // The denial was sent first, so it is the second to last event and the grant is the last.
  EXPECT_EQ(events[events.size() - 2].params.at("gotReward"), AnalyticsValue(false));
  EXPECT_EQ(events.back().params.at("gotReward"), AnalyticsValue(true));
  EXPECT_EQ(events.back().params.at("rewardAmount"), AnalyticsValue(game->coinsThisTurn));
}

}  // namespace
