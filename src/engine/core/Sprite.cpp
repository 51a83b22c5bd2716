#include "engine/core/Sprite.h"

#include <string_view>

namespace engine {

std::string Sprite::name() const {
  // Cut as a view first: a short name is then made without touching the heap.
  std::string_view n = art;
  if (auto slash = n.find_last_of('/'); slash != std::string_view::npos) n = n.substr(slash + 1);
  if (auto dot = n.find_last_of('.'); dot != std::string_view::npos) n = n.substr(0, dot);
  return std::string(n);
}

SpritePtr MakeSprite(std::string art, Vector2 size, Vector2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->art = std::move(art);
  s->size = size;
  s->pivot = pivot;
  return s;
}

}  // namespace engine
