/*
 * Routes fingers, pointer hover and keys to the controls on the active canvases. A finger goes
 * through a raycast to the topmost graphic and up to its control, which is then remembered in
 * presses_ until the finger lifts. Keys work on the controls of the topmost canvas that has usable
 * ones, moving the selection or submitting it. keyboardMode_ joins the two paths: a key turns it
 * on, a press on a control turns it off and drops the selection. Controls are remembered through
 * handles that are read afresh and checked for null on each event.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiPlatform.h"

namespace engine::ui {
namespace {

Vector2 Direction(NavigationKey key) {
  switch (key) {
    case NavigationKey::Up:
      return {0, 1};
    case NavigationKey::Down:
      return {0, -1};
    case NavigationKey::Left:
      return {-1, 0};
    case NavigationKey::Right:
      return {1, 0};
    // Submit has no direction; Navigate deals with it before asking for one.
    default:
      return {};
  }
}

Vector2 Centre(const Selectable& s) {
  const RectTransform* t = s.GetComponent<RectTransform>();
  if (!t) return {};
  const Rect r = t->screenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// The control a graphic belongs to: the nearest Selectable on it or above it in its canvas.
Selectable* ControlOf(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    if (auto* s = t->gameObject().GetComponent<Selectable>()) return s;
    // Checked after the Selectable, so a control on the canvas object itself still counts while
    // nothing above the canvas does.
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

EventSystem::EventSystem(EngineContext& engine) : engine_(engine), input_(FindInput(engine)) {
  if (input_) {
    input_->SetUiHandler(this);
  } else {
    Log::Warning("UI", "event system without an Input: controls get no fingers or keys");
  }
}

EventSystem::~EventSystem() {
  if (Engine* e = engine()) e->RemoveSystem(*this);
  // Compares with the engine's present Input before using the pointer, so one that has been
  // replaced is not touched. The handler is cleared only if it is still this object, which leaves
  // a successor in place.
  if (input_ && FindInput(engine_) == input_ && input_->uiHandler() == this)
    input_->SetUiHandler(nullptr);
}

EventSystem* EventSystem::Of(EngineContext& engine) {
  return engine.GetService<EventSystem>();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  selected_ = object;
}

const std::vector<Canvas*>& EventSystem::CanvasesTopFirst() const {
  // The list is a reused member: the returned reference is overwritten by the next call, so a
  // caller must not ask again while looping over it.
  std::vector<Canvas*>& out = topFirst_;
  out.clear();
  for (Canvas* c : engine_.registry<Canvas>().items()) {
    if (c->isActiveAndEnabled()) out.push_back(c);
  }
  // The arguments are swapped on purpose: the canvas drawn last sorts first.
  std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return b->DrawsBefore(*a); });
  return out;
}

Graphic* EventSystem::RaycastGraphic(Vector2 screen) const {
  for (Canvas* canvas : CanvasesTopFirst()) {
    Graphic* top = nullptr;
    canvas->ForEachPlaced([&](GameObject& o, const Placement& p) {
      for (const auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        // The walk is in drawing order, so the last hit is the one on top, and the search cannot
        // stop at the first.
        if (g && g->enabled() && g->raycastTarget && p.Contains(screen)) top = g;
      }
      return true;
    });
    if (top) return top;
  }
  return nullptr;
}

Selectable* EventSystem::ControlAt(Vector2 screen) const {
  Graphic* g = RaycastGraphic(screen);
  if (!g) return nullptr;
  Selectable* s = ControlOf(g->gameObject());
  // Only the topmost graphic is asked. If it has no control, or one that is not interactable, it
  // blocks whatever lies beneath and the result is null.
  return s && s->IsInteractable() ? s : nullptr;
}

void EventSystem::RefreshPressed(Selectable* control) {
  if (!control) return;
  // Several fingers can hold one control, so it stays pressed while at least one of them is
  // inside. presses_ must be up to date before this is called.
  const bool pressed = std::any_of(presses_.begin(), presses_.end(), [control](const Press& p) {
    return p.control.Get() == control && p.inside;
  });
  control->SetPressed(pressed);
}

bool EventSystem::FingerDown(const Finger& finger) {
  Selectable* control = ControlAt(finger.screenPosition);
  // A finger that hits no control leaves the selection and the keyboard mode as they were, and no
  // press is recorded.
  if (!control) return false;
  // The pointer takes over: an outline left from the keys would point somewhere else.
  keyboardMode_ = false;
  selected_ = nullptr;
  presses_.push_back({finger.index, control, true});
  RefreshPressed(control);
  control->OnPointerDown(finger.screenPosition);
  return true;
}

void EventSystem::FingerMoved(const Finger& finger) {
  for (Press& p : presses_) {
    if (p.finger != finger.index) continue;
    Selectable* control = p.control.Get();
    if (!control) continue;
    const RectTransform* t = control->GetComponent<RectTransform>();
    // Tests the control's own rectangle and not the topmost graphic, so something drawn over it
    // does not end the press. Sliding out releases the look and sliding back in restores it.
    p.inside = t && t->placement().Contains(finger.screenPosition);
    RefreshPressed(control);
    // Drags are passed on even when the finger has left the rectangle.
    if (control->IsInteractable()) control->OnDrag(finger.screenPosition);
  }
}

void EventSystem::FingerUp(const Finger& finger, bool cancelled) {
  auto it = std::find_if(presses_.begin(), presses_.end(),
                         [&finger](const Press& p) { return p.finger == finger.index; });
  if (it == presses_.end()) return;
  Selectable* control = it->control.Get();
  // The control is read before the erase makes the iterator invalid, and the erase comes before
  // the refresh so that this finger no longer counts as holding it.
  presses_.erase(it);
  if (!control) return;
  RefreshPressed(control);
  // A click needs the finger lifted over the control it went down on.
  if (!cancelled && ControlAt(finger.screenPosition) == control) control->OnPointerClick();
}

void EventSystem::PointerMoved(Vector2 screen) {
  Selectable* now = ControlAt(screen);
  Selectable* before = hovered_.Get();
  // Returning here means SetHovered is called only when the control under the pointer changes.
  if (now == before) return;
  if (before) before->SetHovered(false);
  if (now) now->SetHovered(true);
  hovered_ = now;
}

Selectable* EventSystem::SelectedControl() const {
  GameObject* o = selected_.Get();
  if (!o || o->isDestroyed() || !o->activeInHierarchy()) return nullptr;
  Selectable* s = o->GetComponent<Selectable>();
  // A control that is merely not interactable stays selected; Navigate checks for that itself
  // before using it.
  if (!s || !s->isActiveAndEnabled()) return nullptr;
  const Canvas* canvas = Canvas::Of(*o);
  if (!canvas || !canvas->isActiveAndEnabled()) return nullptr;
  return s;
}

std::vector<Selectable*> EventSystem::Navigable() const {
  std::vector<Selectable*> out;
  for (Canvas* canvas : CanvasesTopFirst()) {
    canvas->ForEachPlaced([&out](GameObject& o, const Placement&) {
      for (const auto& c : o.components()) {
        auto* s = dynamic_cast<Selectable*>(c.get());
        if (s && s->navigable && s->IsInteractable()) out.push_back(s);
      }
      return true;
    });
    // Stops at the first canvas that offers a control, so keys cannot reach the ones beneath, for
    // instance under an open dialog.
    if (!out.empty()) break;
  }
  return out;
}

Selectable* EventSystem::SelectedOnTop(const std::vector<Selectable*>& navigable) const {
  Selectable* current = SelectedControl();
  if (!current || navigable.empty()) return current;
  // Everything in the list comes from one canvas, so its first entry stands for all. A selection
  // on a different canvas counts as none.
  const Canvas* top = Canvas::Of(navigable.front()->gameObject());
  return Canvas::Of(current->gameObject()) == top ? current : nullptr;
}

void EventSystem::ProcessInput() {
  if (!keyboardMode_) return;
  const std::vector<Selectable*> all = Navigable();
  // In keyboard mode a lost or covered selection is replaced by the first usable control in
  // drawing order.
  if (!all.empty() && !SelectedOnTop(all)) SetSelectedGameObject(&all.front()->gameObject());
}

bool EventSystem::Navigate(NavigationKey key) {
  keyboardMode_ = true;
  const std::vector<Selectable*> all = Navigable();
  Selectable* current = SelectedOnTop(all);
  if (key == NavigationKey::Submit) {
    if (!current && !all.empty()) {
      // Nothing to see pressed yet: show what Enter would press, and press it next time.
      SetSelectedGameObject(&all.front()->gameObject());
      return true;
    }
    // False reports that there was nothing to press.
    if (!current || !current->IsInteractable()) return false;
    current->OnSubmit();
    return true;
  }
  if (!current) {
    // The first key press selects something to start from.
    if (all.empty()) return false;
    SetSelectedGameObject(&all.front()->gameObject());
    return true;
  }
  // The selected control gets the key first; if OnMove takes it, the selection stays where it is.
  if (current->IsInteractable() && current->OnMove(key)) return true;
  const Vector2 dir = Direction(key), from = Centre(*current);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : all) {
    if (s == current) continue;
    const Vector2 d = Centre(*s) - from;
    const float along = Vector2::Dot(dir, d);
    // Leaves out controls level with or behind the current one. What remains has a distance above
    // zero, which the division below needs.
    if (along <= 0) continue;
    // Near and straight ahead beats far or off to the side.
    const float score = along / d.SqrMagnitude();
    // Going right, a control at (100, 0) from here scores 100 / 10000 = 0.01, while (200, 0) and
    // (100, 100) both score 0.005. On a tie the earlier one is kept.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  // With nothing in that direction the selection stays, and the key still counts as used.
  if (best) SetSelectedGameObject(&best->gameObject());
  return true;
}

}  // namespace engine::ui
