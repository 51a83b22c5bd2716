// A screen-wide layer of interface drawn over the world.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiTexture.h"

namespace engine {
class Renderer;
class ScreenPainter;
}  // namespace engine

namespace engine::ui {

class Graphic;

/// The root of an interface tree. While active and enabled it is drawn after the world and the
/// light, canvases with a lower sortingOrder first (equal orders in the order they were
/// enabled); inside it, parents before children and siblings in order. Its rectangle is the
/// whole 1080 x 1920 screen; a canvas below another is drawn on its own, not as part of the
/// outer tree. Disabling it hides its tree and takes it out of the event
/// system's reach without deactivating anything; its controls sleep until it is enabled again.
/// Registered in the engine's registry<Canvas>() while enabled. Main thread only.
class Canvas : public Behaviour {
 public:
  /// Higher draws later, on top; may change any time (takes effect by the next frame).
  int sortingOrder = 0;

  /// Order among canvases: sortingOrder, then when it was last put in the renderer's list.
  bool DrawsBefore(const Canvas& other) const;
  /// Visits the active objects of the tree in drawing order with their layout; returns early
  /// when visit returns false.
  void ForEachPlaced(const std::function<bool(GameObject&, const Placement&)>& visit) const;
  /// The canvas an object belongs to (its nearest ancestor with one), or nullptr.
  static Canvas* Of(const GameObject& object);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Renderer* renderer_ = nullptr;
  std::weak_ptr<void> rendererLife_;
  int overlay_ = 0;
  int registeredOrder_ = 0;
  unsigned long long sequence_ = 0;
  UiTexture white_;

  void Draw(ScreenPainter& painter);
  void Register();
  void Unregister();
};

}  // namespace engine::ui
