// Draws the MeshFilter's mesh of its object as triangles.
#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/ComponentCache.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class MeshFilter;

/// Draws its object's MeshFilter mesh through the object's transform, in the material's colour
/// (or the property block's "_Color") and texture, repeated if the material says so. Meshes whose
/// triangles name missing vertices are not drawn (logged once). Main thread only.
class MeshRenderer : public RendererComponent {
 public:
  MaterialPtr material;

  /// Copies the block; its "_Color" wins over the material's colour from now on.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
  /// The colour the mesh is drawn in.
  Color EffectiveColor() const;

  /// The mesh's bounds in world space (the box around its transformed corners).
  Bounds WorldBounds() const;
  /// Enabled, with a mesh whose world bounds overlap the main camera's view.
  bool isVisible() const;

  void Collect(DrawContext& context) override;

 private:
  MaterialPropertyBlock block_;
  // Asked for several times a frame by each limb.
  mutable ComponentCache<MeshFilter> filter_;
  const Mesh* warnedMesh_ = nullptr;
  std::vector<DrawVertex> scratch_;
  std::vector<DrawVertex> wrapped_;
  std::vector<int> wrappedIndices_;
};

}  // namespace engine
