#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ViewportMapping.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "player/Frog.h"
#include "progression/GameManager.h"
#include "progression/UpgradeData.h"
#include "run/Game.h"
#include "traffic/TrafficForecast.h"

namespace app {
namespace {

constexpr int kBotFinger = 99;
// Where the bot's climbing finger rests: clear of the in-run buttons along the edges.
constexpr engine::Vector2 kPlayFinger{engine::kReferenceWidth / 2, engine::kReferenceHeight * 0.4f};
// The buttons a player presses to keep playing, most urgent first.
// The review prompt comes first: it lies over game over until answered. The name prompt of a
// window's first sign-in lies over the front end; its OK keeps the name the service gave.
constexpr const char* kButtons[] = {
    "Not Now Button", "Name OK Button", "Continue Button", "Resume Button", "Shop Button",
    "Restart Button", "Got It Button",  "Play Button",     "Escape Button", "Next Button"};
constexpr int kFramesBetweenTaps = 30;
constexpr float kRow = 3;
// Lanes a vehicle body fills around its row's centre line, world units.
constexpr float kLaneHalfHeight = 1.0f;
// How far ahead the careful bot looks, and how long it will stand before it takes its chances
// (health drains while it waits; see WayIsClear).
constexpr int kRowsAhead = 1;
constexpr float kMargin = 0.05f;

}  // namespace

bool Autoplay::WayIsClear(engine::EngineContext& engine, float x, float y, float speed,
                          float radius, float waited, float health) {
  // Standing drains health as surely as a hit: the lower it is, the sooner the bot goes.
  const float patience = std::clamp((health - 4) / 8, 0.3f, 1.5f);
  if (waited > patience) return true;
  const float v = std::max(speed, 1.0f);
  const float firstRow = std::floor((y - radius) / kRow) * kRow + kRow / 2;
  for (int k = 0; k <= kRowsAhead; ++k) {
    const float rowY = firstRow + k * kRow;
    // The time the squid's body spends in this row's lanes if it climbs from now on.
    const float from = std::max(0.0f, (rowY - kLaneHalfHeight - radius - y) / v);
    const float to = (rowY + kLaneHalfHeight + radius - y) / v;
    if (to < 0) continue;
    if (traffic_forecast::AnyVehicleCovers(engine, x, radius + kMargin, rowY, from, to + kMargin)) {
      // Already in these lanes: getting out beats standing in them.
      return from == 0 && to < 0.25f;
    }
  }
  return true;
}

void Autoplay::Hold(bool hold) {
  if (hold == holding_) return;
  holding_ = hold;
  if (hold)
    engine::Input::InjectFingerDown(kPlayFinger, kBotFinger);
  else
    engine::Input::InjectFingerUp(kBotFinger);
}

std::optional<engine::Vector2> Autoplay::PressPoint(engine::EngineContext& engine,
                                                    const engine::ui::Button* button) {
  const engine::ui::EventSystem* events = engine::ui::EventSystem::Of(engine);
  auto* rect = button ? button->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!events || !rect) return std::nullopt;
  // Only what a finger there would really press: shown, on top and interactable.
  const engine::Rect r = rect->screenRect();
  const engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // A button still sliding in from beyond the screen is out of a finger's reach; a press
  // there would also make a recording no reader takes.
  const bool onScreen = centre.x >= 0 && centre.x <= engine::kReferenceWidth && centre.y >= 0 &&
                        centre.y <= engine::kReferenceHeight;
  if (!onScreen || events->ControlAt(centre) != button) return std::nullopt;
  return centre;
}

bool Autoplay::Press(engine::EngineContext& engine, const engine::ui::Button* button) {
  const auto centre = PressPoint(engine, button);
  if (!centre) return false;
  engine::Input::InjectFingerDown(*centre, kBotFinger);
  return true;
}

std::optional<engine::Vector2> Autoplay::OfferedButton(engine::EngineContext& engine,
                                                       const char* name) {
  for (const auto& o : engine.objects()) {
    if (o->isDestroyed() || o->name != name || !o->activeInHierarchy()) continue;
    if (const auto centre = PressPoint(engine, o->GetComponent<engine::ui::Button>()))
      return centre;
  }
  return std::nullopt;
}

bool Autoplay::PressOfferedButton(engine::EngineContext& engine) {
  for (const char* name : kButtons) {
    if (const auto centre = OfferedButton(engine, name)) {
      engine::Input::InjectFingerDown(*centre, kBotFinger);
      return true;
    }
  }
  return false;
}

bool Autoplay::ShopStep(engine::EngineContext& engine) {
  engine::GameObject* prefab = engine.Find("GamePrefab");
  Game* game = prefab ? prefab->GetComponent<Game>() : nullptr;
  GameManager* gm = GameManager::instance;
  if (!game || !gm || !game->upgradeData || !game->upgradesCanvas ||
      !game->upgradesCanvas->enabled())
    return false;
  if (!boughtThisVisit_) {
    // The cheapest next level the balance covers, as the price labels show it.
    int cheapest = -1;
    int best = 0;
    for (int i = 0; i < UpgradeData::kEntries; ++i) {
      const LevelTable& table = game->upgradeData->GetUpgradeList(i);
      const std::size_t next = static_cast<std::size_t>(
          game->upgradeData->GetLevel(game->upgradeData->GetUpgradeFromOrder(i)) + 1);
      if (next >= table.size()) continue;
      const int price = table[next][1];
      if (price <= gm->LoadCoins() && (cheapest < 0 || price < best)) {
        cheapest = i;
        best = price;
      }
    }
    if (cheapest >= 0 && static_cast<std::size_t>(cheapest) < game->upgradeButtons.size()) {
      if (game->selectedUpgrade() != cheapest)
        return Press(engine, game->upgradeButtons[static_cast<std::size_t>(cheapest)]);
      boughtThisVisit_ = Press(engine, game->upgradeBuyButton);
      return boughtThisVisit_;
    }
  }
  return Press(engine, game->upgradeTryAgainButton);
}

void Autoplay::ProcessInput() {
  engine::Engine* e = engine();
  if (!e) return;
  if (pressing_) {
    engine::Input::InjectFingerUp(kBotFinger);
    pressing_ = false;
    framesToNextTap_ = kFramesBetweenTaps;
    return;
  }
  engine::GameObject* prefab = e->Find("GamePrefab");
  Game* game = prefab ? prefab->GetComponent<Game>() : nullptr;
  engine::GameObject* squid = e->Find("PlayerBall");
  // The pause after the sea and the pause page still count as playing, but what they wait
  // for is a press.
  const bool paused = OfferedButton(*e, "Continue Button") || OfferedButton(*e, "Resume Button");
  if (game && game->gamePlaying && squid && !paused) {
    boughtThisVisit_ = false;
    if (mode_ == Mode::Hold) {
      Hold(true);
      return;
    }
    const engine::Vector3 p = squid->transform().position();
    const Frog* frog = squid->GetComponent<Frog>();
    const auto* collider = squid->GetComponent<engine::Collider2D>();
    const float radius = collider ? collider->bounds().size.x / 2 : 0.9f;
    const float now = engine::Time::unscaledTime();
    const float waited = stoodSince_ < 0 ? 0 : now - stoodSince_;
    const bool go = WayIsClear(*e, p.x, p.y, frog ? frog->GetOriginalSpeed() : 15, radius, waited,
                               game->timeRemaining());
    if (go)
      stoodSince_ = -1;
    else if (stoodSince_ < 0)
      stoodSince_ = now;
    Hold(go);
    return;
  }
  // Between runs: let go, then press whatever the screen offers, one tap at a time.
  Hold(false);
  if (--framesToNextTap_ > 0) return;
  pressing_ = ShopStep(*e) || PressOfferedButton(*e);
  if (!pressing_) framesToNextTap_ = kFramesBetweenTaps;
}

}  // namespace app
