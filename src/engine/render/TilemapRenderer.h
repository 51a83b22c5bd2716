// Draws the cells of the Tilemap on the same object that the camera can see.
#pragma once

#include "engine/render/RendererComponent.h"

namespace engine {

class Tilemap;

/// Draws each visible cell of its object's Tilemap, filling the cell with the tile's frame at
/// the current time (animated tiles play). Colour = tile colour x tilemap colour x `color`.
/// Cells outside the camera's view are skipped. Main thread only.
class TilemapRenderer : public RendererComponent {
 public:
  /// Extra tint on top of the tilemap's own colour.
  Color color = Color::White();

  /// Cells added in the last Collect (for tests and the frame-time overlay).
  int lastDrawnCells() const { return lastDrawnCells_; }
  void Collect(DrawContext& context) override;

 private:
  int lastDrawnCells_ = 0;
};

}  // namespace engine
