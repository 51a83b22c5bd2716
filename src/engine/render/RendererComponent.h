// The base of everything that draws into the world: sorting layer, order and visibility.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/SortingLayer.h"

namespace engine {

/// A component that adds draw items to the frame while it is active and enabled. Items sort by
/// sortingLayer, then sortingOrder, then the order in which the components were created.
/// Subclasses that override OnEnable or OnDisable must call these: while enabled the component
/// is in its engine's registry<RendererComponent>(), which the renderer draws. Main thread only.
class RendererComponent : public Behaviour {
 public:
  RendererComponent();

  SortingLayer sortingLayer = SortingLayer::Ground;
  /// Higher draws later (in front) inside the layer.
  int sortingOrder = 0;

  /// Sets the layer by its name ("Foreground"); an unknown name is logged and ignored.
  void SetSortingLayerByName(std::string_view name);
  /// Creation order; ties in layer and order draw in this order.
  unsigned long long sequence() const { return sequence_; }

  /// Adds this frame's items. Called by the renderer during Render for enabled components of
  /// active objects that are not being destroyed.
  virtual void Collect(DrawContext& context) = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// A draw item with this component's layer, order and sequence filled in.
  DrawItem BaseItem() const;

 private:
  unsigned long long sequence_;
};

}  // namespace engine
