/*
 * Collects one frame's draw items, with the vertices and indices of all triangle batches packed
 * into two shared arrays. Items refer to their batch by offsets, so Sort can move items without
 * touching the geometry.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::AddQuad(DrawItem item) {
  item.kind = DrawItem::Kind::Quad;
  items_.push_back(item);
}

void DrawList::AddGeometry(DrawItem item, const std::vector<DrawVertex>& vertices,
                           const std::vector<int>& indices) {
  if (vertices.empty() || indices.empty()) return;
  item.kind = DrawItem::Kind::Geometry;
  // Offsets are taken before the arrays grow: after a batch of 4 vertices and 6 indices, the next
  // gets firstVertex 4 and firstIndex 6.
  item.firstVertex = static_cast<int>(vertices_.size());
  item.vertexCount = static_cast<int>(vertices.size());
  item.firstIndex = static_cast<int>(indices_.size());
  item.indexCount = static_cast<int>(indices.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  items_.push_back(item);
}

void DrawList::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });
}

void DrawList::Clear() {
  items_.clear();
  vertices_.clear();
  indices_.clear();
}

}  // namespace engine
