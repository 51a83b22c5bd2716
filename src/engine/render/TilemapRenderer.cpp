/*
 * Turns the tiles of the map on the same object into quads for the part of the world in view.
 * Collect works out the range of cells under the view, then visits either that range or the stored
 * cells, whichever is fewer. Both walks go by rising y and then rising x, and both hand their
 * tiles to one local function that picks the frame, mixes the colours and adds the quad.
 */
#include "engine/render/TilemapRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tilemap/Tilemap.h"

namespace engine {
namespace {
Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void TilemapRenderer::Collect(DrawContext& context) {
  lastDrawnCells_ = 0;
  const Tilemap* map = GetComponent<Tilemap>();
  if (!map || map->tileCount() == 0) return;
  const Vector2 cell = map->cellSize();
  // The size is a divisor below, so a map with a zero or negative cell size draws nothing.
  if (cell.x <= 0 || cell.y <= 0) return;
  const Rect& v = context.view;
  // The corner where cell (0, 0) is drawn, anchor shift included, so that the range below matches
  // where tiles appear and not just where their cells lie.
  const Vector3 lo = map->CellToWorld({0, 0, 0}) + Vector3(map->AnchorShift());
  // Rounds down for negative values too: a view starting 4 units left of the corner with 3-unit
  // cells gives -2, where a plain cast would give -1 and lose a column.
  const int x0 = static_cast<int>(std::floor((v.x - lo.x) / cell.x));
  const int y0 = static_cast<int>(std::floor((v.y - lo.y) / cell.y));
  const int x1 = static_cast<int>(std::floor((v.x + v.width - lo.x) / cell.x));
  const int y1 = static_cast<int>(std::floor((v.y + v.height - lo.y) / cell.y));
  const Color tint = Multiply(map->color, color);

  auto add = [&](Vector3Int c, const Tile* tile) {
    const SpritePtr& frame = tile->FrameAt(context.time);
    // A tile without a frame adds no quad and is not counted.
    if (!frame) return;
    DrawItem item = BaseItem();
    item.sprite = frame.get();
    item.color = Multiply(tile->color, tint);
    item.position = {lo.x + c.x * cell.x, lo.y + c.y * cell.y};
    item.size = cell;
    item.pivot = {0, 0};
    item.snapToPixels = true;
    context.list.AddQuad(item);
    ++lastDrawnCells_;
  };

  // Walk whichever is smaller: the cells in view, or the cells the map holds.
  const long long inView = static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1);
  if (inView <= map->tileCount()) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (const Tile* t = map->GetTile({x, y, 0})) add({x, y, 0}, t);
      }
    }
  } else {
    // Hash order is arbitrary; sort so the draw order (and any overlap) is stable.
    std::vector<std::pair<Vector3Int, const Tile*>> visible;
    for (const auto& [c, t] : map->cells()) {
      if (t && c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1) visible.emplace_back(c, t);
    }
    std::sort(visible.begin(), visible.end(), [](const auto& a, const auto& b) {
      return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
    });
    for (const auto& [c, t] : visible) add(c, t);
  }
}

}  // namespace engine
