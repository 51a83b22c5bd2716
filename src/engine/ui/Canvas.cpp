/*
 * Draws a tree of interface objects and keeps its place in the renderer's overlay list up to date.
 * OnEnable registers the canvas, OnDisable takes it out, and LateUpdate does both again when the
 * renderer or the sort order has changed; the renderer then reaches Draw through the registered
 * callback. Drawing and ForEachPlaced share one recursive walk, so anything that searches the tree
 * sees the same order and layout as the painting.
 */
#include "engine/ui/Canvas.h"

#include <tuple>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiPlatform.h"

namespace engine::ui {
namespace {

// Each call gives a higher number, so two registered canvases with equal sort orders still never
// tie.
unsigned long long NextSequence() {
  static unsigned long long next = 0;
  return ++next;
}

bool Visit(GameObject& o, const Placement& parent, bool isRoot,
           const std::function<bool(GameObject&, const Placement&)>& visit) {
  // A skipped object returns true so that its siblings are still visited; false means stop and is
  // passed up through every level.
  if (!o.activeSelf() || o.isDestroyed()) return true;
  // A canvas inside another draws itself, in its own sort order.
  if (!isRoot && o.GetComponent<Canvas>()) return true;
  // The root takes the given placement as its own. Each child is laid out from its parent's
  // result, so parents have to come first.
  const Placement here = isRoot ? parent : RectTransform::Place(o, parent);
  if (!visit(o, here)) return false;
  for (Transform* child : o.transform().children()) {
    if (!Visit(child->gameObject(), here, false, visit)) return false;
  }
  return true;
}

}  // namespace

bool Canvas::DrawsBefore(const Canvas& other) const {
  // Compares the sort order first: (0, 7) comes before (1, 2), and (1, 2) before (1, 5).
  return std::tie(sortingOrder, sequence_) < std::tie(other.sortingOrder, other.sequence_);
}

void Canvas::ForEachPlaced(const std::function<bool(GameObject&, const Placement&)>& visit) const {
  Visit(gameObject(), RectTransform::Screen(), true, visit);
}

Canvas* Canvas::Of(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

void Canvas::OnEnable() {
  gameObject().engine().registry<Canvas>().Add(this);
  Register();
  // Its controls slept while it was hidden.
  for (Selectable* s : gameObject().GetComponentsInChildren<Selectable>()) s->Wake();
}

void Canvas::OnDisable() {
  gameObject().engine().registry<Canvas>().Remove(this);
  Unregister();
}

void Canvas::LateUpdate() {
  // Follows a changed sort order, or a renderer made after the canvas.
  Renderer* r = FindRenderer(gameObject().engine());
  // The expired token also catches a new renderer that happens to sit at the old one's address.
  // With no renderer the token is empty and counts as expired, so the search repeats on each
  // LateUpdate.
  if (r != renderer_ || rendererLife_.expired() || sortingOrder != registeredOrder_) {
    Unregister();
    Register();
  }
}

void Canvas::Register() {
  sequence_ = NextSequence();
  registeredOrder_ = sortingOrder;
  renderer_ = FindRenderer(gameObject().engine());
  if (!renderer_) return;
  rendererLife_ = renderer_->painter().LifeToken();
  // The callback holds a bare pointer to this canvas, so the overlay must be removed before the
  // canvas goes away.
  overlay_ = renderer_->AddOverlay(sortingOrder, [this](ScreenPainter& p) { Draw(p); });
}

void Canvas::Unregister() {
  // After the renderer is gone its pointer must not be followed; there is then nothing left to
  // remove.
  if (renderer_ && !rendererLife_.expired()) renderer_->RemoveOverlay(overlay_);
  renderer_ = nullptr;
  rendererLife_.reset();
  overlay_ = 0;
}

void Canvas::Draw(ScreenPainter& painter) {
  if (!painter.drawsPixels() || !isActiveAndEnabled()) return;
  // One white pixel for flat shapes drawn as triangles.
  if (!white_.IdFor(painter)) white_.Make(painter, engine::Image(1, 1, 0xFFFFFFFFu));
  PaintContext context{painter, painter.PixelsPerReference(), white_.IdFor(painter)};
  ForEachPlaced([&context](GameObject& o, const Placement& p) {
    // Several graphics on one object paint in component order, the later ones on top.
    for (const auto& c : o.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (g && g->enabled()) g->Paint(context, p);
    }
    return true;
  });
}

}  // namespace engine::ui
