// Draws one sprite at its object's transform.
#pragma once

#include "engine/core/Sprite.h"
#include "engine/render/RendererComponent.h"

namespace engine {

/// Draws `sprite` with its pivot at the object's world position, turned by the world rotation
/// and sized by sprite size x world scale. A negative scale mirrors like flipX / flipY.
/// Main thread only.
class SpriteRenderer : public RendererComponent {
 public:
  SpritePtr sprite;
  /// Multiplied into the art; alpha fades it.
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  /// World-space size of the drawn sprite (zero without a sprite).
  Vector2 WorldSize() const;
  void Collect(DrawContext& context) override;
};

}  // namespace engine
