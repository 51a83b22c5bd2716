// What every canvas of the game scene is made with: its root object and its controls' relays.
#include "content/GameCanvases.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "run/ButtonManager.h"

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

}  // namespace content
