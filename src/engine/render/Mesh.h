// Triangle meshes for the MeshRenderer: vertices in the local space of the drawing object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace engine {

/// Vertices (local space of the object whose MeshRenderer draws it; z is ignored), texture
/// coordinates (0..1 from the lower left, one per vertex, optional) and triangles (three
/// vertex indices each). Either winding draws. Shared through MeshFilter::sharedMesh.
/// Main thread only.
class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  /// Local-space box used to decide visibility; RecalculateBounds or set it yourself.
  Bounds bounds;

  /// Hint that the mesh changes every frame (kept for the game's code; drawing is the same).
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  /// bounds = the box around the vertices (empty box at the origin without vertices).
  void RecalculateBounds();
  void Clear();

 private:
  bool dynamic_ = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
