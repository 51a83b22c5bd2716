/*
 * Keeps a drawing component in its engine's registry while it is enabled and stamps its items with
 * the values the draw order is sorted by. The constructor takes the next sequence number, and
 * BaseItem copies it with the current layer and order into a fresh item.
 */
#include "engine/render/RendererComponent.h"

#include <atomic>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Only orders draws that tie on layer and order, so one count for every engine is enough.
unsigned long long NextSequence() {
  // Atomic, so no two callers get the same number; the first gets 1.
  static std::atomic<unsigned long long> next{1};
  return next++;
}
}  // namespace

RendererComponent::RendererComponent() : sequence_(NextSequence()) {}

void RendererComponent::SetSortingLayerByName(std::string_view name) {
  if (auto layer = SortingLayerFromName(name)) {
    sortingLayer = *layer;
  } else {
    Log::Warning("RENDER", "no sorting layer named '" + std::string(name) +
                               "'; use Ground, Overlays, RoadObjects, Vehicles, Player or "
                               "Foreground");
  }
}

void RendererComponent::OnEnable() {
  gameObject().engine().registry<RendererComponent>().Add(this);
}

void RendererComponent::OnDisable() {
  gameObject().engine().registry<RendererComponent>().Remove(this);
}

DrawItem RendererComponent::BaseItem() const {
  DrawItem item;
  item.layer = sortingLayer;
  item.order = sortingOrder;
  item.sequence = sequence_;
  return item;
}

}  // namespace engine
