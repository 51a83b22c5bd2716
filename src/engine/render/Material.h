// How a mesh is coloured: a base colour and an optional texture from the art set.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Sprite.h"

namespace engine {

/// How texture coordinates outside 0..1 are drawn.
enum class TextureWrapMode {
  Clamp,   ///< the edge of the texture stretches on
  Repeat,  ///< the texture repeats (mesh renderers cut their triangles at each repeat)
};

/// Shared by renderers; change per-renderer colours with a MaterialPropertyBlock instead.
struct Material {
  std::string name;
  /// The "_Color" of the material.
  Color color = Color::White();
  /// Drawn across the mesh by its texture coordinates; none draws flat colour.
  SpritePtr texture;
  /// Coordinates outside 0..1 clamp or repeat the texture.
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;
};

using MaterialPtr = std::shared_ptr<const Material>;

}  // namespace engine
