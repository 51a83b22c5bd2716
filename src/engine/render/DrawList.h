// What one frame draws, as plain data: sorted quads and triangle batches in world units.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/render/SortingLayer.h"

namespace engine {

/// Textures the renderer makes in code rather than from art.
enum class BuiltinTexture {
  None,        ///< untextured (flat colour)
  SoftCircle,  ///< a round particle, opaque in the middle and fading to the rim
};

/// One vertex of a triangle batch: world position, colour, texture coordinate (0..1).
struct DrawVertex {
  Vector2 position;
  Color color;
  Vector2 uv;
};

/// One thing to draw. Quads are sprites placed by their pivot; geometry is a triangle batch.
struct DrawItem {
  enum class Kind { Quad, Geometry };
  Kind kind = Kind::Quad;
  SortingLayer layer = SortingLayer::Ground;
  int order = 0;                    ///< sorting order inside the layer
  unsigned long long sequence = 0;  ///< creation order of the renderer component
  const Sprite* sprite = nullptr;   ///< the art; alive for the frame
  BuiltinTexture builtin = BuiltinTexture::None;
  Color color = Color::White();
  // Quad
  Vector2 position;           ///< world position of the pivot
  Vector2 size;               ///< world size, positive
  Vector2 pivot{0.5f, 0.5f};  ///< pivot inside the quad, 0..1 from lower left, flips applied
  float rotation = 0;         ///< degrees, counter-clockwise
  bool flipX = false, flipY = false;
  bool snapToPixels = false;  ///< tiles: round edges to whole pixels so neighbours never gap
  // Geometry: a range of the list's vertices and indices
  int firstVertex = 0, vertexCount = 0;
  int firstIndex = 0, indexCount = 0;
};

/// The items of one frame. Renderer components append; Sort orders them back to front by
/// (layer, order, creation), keeping the order in which one component added its items.
class DrawList {
 public:
  void AddQuad(DrawItem item);
  /// Appends a triangle batch; indices are relative to the given vertices.
  void AddGeometry(DrawItem item, const std::vector<DrawVertex>& vertices,
                   const std::vector<int>& indices);
  void Sort();
  void Clear();

  const std::vector<DrawItem>& items() const { return items_; }
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<DrawItem> items_;
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
};

/// What a renderer component gets while collecting: the world rectangle in view (for
/// culling), the time for animations and the list to add to.
struct DrawContext {
  Rect view;
  float time = 0;
  DrawList& list;
};

}  // namespace engine
