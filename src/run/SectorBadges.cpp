/*
 * Picks the badges for the current and the following sector from the player's row every frame.
 */
#include "run/SectorBadges.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "world/TileManager.h"

int SectorBadges::Sector() const {
  // Also keeps the division below from dividing by zero.
  if (!tileManager || tileManager->GetThresholdNumber() <= 0) return 0;
  const int sector = tileManager->GetPlayerLocation() / tileManager->GetThresholdNumber();
  return std::clamp(sector, 0, static_cast<int>(badges.size()) - 1);
}

void SectorBadges::Update() {
  const int s = Sector();
  const int last = static_cast<int>(badges.size()) - 1;
  if (current) current->sprite = badges[static_cast<std::size_t>(s)];
  // In the last sector both images show the same badge.
  if (next) next->sprite = badges[static_cast<std::size_t>(std::min(s + 1, last))];
}
