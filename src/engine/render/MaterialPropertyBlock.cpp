/*
 * Keeps named colours in a plain list searched from the front by exact name. SetColor overwrites
 * an existing entry before it would append, so it never adds a name twice.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

void MaterialPropertyBlock::SetColor(std::string_view name, Color color) {
  for (auto& [n, c] : colors_) {
    if (n == name) {
      c = color;
      return;
    }
  }
  colors_.emplace_back(std::string(name), color);
}

Color MaterialPropertyBlock::GetColor(std::string_view name, Color fallback) const {
  for (const auto& [n, c] : colors_) {
    if (n == name) return c;
  }
  return fallback;
}

bool MaterialPropertyBlock::HasColor(std::string_view name) const {
  for (const auto& [n, c] : colors_) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace engine
