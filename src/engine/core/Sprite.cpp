#include "engine/core/Sprite.h"

namespace engine {

std::string Sprite::name() const {
  std::string n = art;
  if (auto slash = n.find_last_of('/'); slash != std::string::npos) n = n.substr(slash + 1);
  if (auto dot = n.find_last_of('.'); dot != std::string::npos) n = n.substr(0, dot);
  return n;
}

SpritePtr MakeSprite(std::string art, Vector2 size, Vector2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->art = std::move(art);
  s->size = size;
  s->pivot = pivot;
  return s;
}

}  // namespace engine
