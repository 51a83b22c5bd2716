#include "engine/render/RendererComponent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::vector<RendererComponent*>& Registry() {
  static std::vector<RendererComponent*> all;  // kept sorted by sequence
  return all;
}
unsigned long long NextSequence() {
  static unsigned long long next = 1;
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

std::vector<RendererComponent*> RendererComponent::All() {
  std::vector<RendererComponent*> out;
  out.reserve(Registry().size());
  for (RendererComponent* r : Registry()) {
    if (!r->gameObject().isDestroyed()) out.push_back(r);
  }
  return out;
}

void RendererComponent::OnEnable() {
  auto& all = Registry();
  auto it = std::upper_bound(all.begin(), all.end(), this, [](const auto* a, const auto* b) {
    return a->sequence_ < b->sequence_;
  });
  all.insert(it, this);
}

void RendererComponent::OnDisable() {
  std::erase(Registry(), this);
}

DrawItem RendererComponent::BaseItem() const {
  DrawItem item;
  item.layer = sortingLayer;
  item.order = sortingOrder;
  item.sequence = sequence_;
  return item;
}

}  // namespace engine
