/*
 * Turns a sprite and its object's transform into one quad on the draw list, or into nothing when
 * there is no sprite, alpha, area or overlap with the view.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

Vector2 SpriteRenderer::WorldSize() const {
  if (!sprite) return {};
  const Vector3 s = transform().lossyScale();
  return {std::fabs(sprite->size.x * s.x), std::fabs(sprite->size.y * s.y)};
}

void SpriteRenderer::Collect(DrawContext& context) {
  if (!sprite || color.a <= 0) return;
  const Vector2 size = WorldSize();
  if (size.x <= 0 || size.y <= 0) return;
  const Vector3 p = transform().position();
  // Cheap cull with the quad's bounding circle, whatever its rotation and pivot.
  const float reach = size.Magnitude();
  const Rect& v = context.view;
  if (p.x + reach < v.x || p.x - reach > v.x + v.width || p.y + reach < v.y ||
      p.y - reach > v.y + v.height)
    return;
  const Vector3 scale = transform().lossyScale();
  DrawItem item = BaseItem();
  item.sprite = sprite.get();
  item.color = color;
  item.position = {p.x, p.y};
  item.size = size;
  item.rotation = transform().rotation();
  // A flip and a negative scale cancel out: flipX with a scale of -1 draws unmirrored.
  item.flipX = flipX != (scale.x < 0);
  item.flipY = flipY != (scale.y < 0);
  // The pivot is mirrored along with the art, so 0.2 becomes 0.8 and the same point of the art
  // stays on the object's position.
  item.pivot = {item.flipX ? 1 - sprite->pivot.x : sprite->pivot.x,
                item.flipY ? 1 - sprite->pivot.y : sprite->pivot.y};
  context.list.AddQuad(item);
}

}  // namespace engine
