// The badges at the ends of a sector bar: the sector the squid is in and the one after it.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Sprite.h"

namespace engine::ui {
class Image;
}
class TileManager;

/// Reads the squid's row from the tile streamer each frame.
class SectorBadges : public engine::Behaviour {
 public:
  TileManager* tileManager = nullptr;
  engine::ui::Image* current = nullptr;
  engine::ui::Image* next = nullptr;
  /// City, wastes, utopia, sea.
  std::array<engine::SpritePtr, 4> badges;

  /// 0 to 3: the sector of the squid's row (3 is the sea).
  int Sector() const;
  void Update() override;
};
