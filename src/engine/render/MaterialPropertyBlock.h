// Per-renderer overrides of material values, so one material can show many colours.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Named colour overrides; "_Color" replaces the material's colour. A plain value: set it on a
/// renderer with MeshRenderer::SetPropertyBlock, which copies it.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view name, Color color);
  /// The colour under name, or fallback.
  Color GetColor(std::string_view name, Color fallback = Color::White()) const;
  bool HasColor(std::string_view name) const;
  void Clear() { colors_.clear(); }
  bool isEmpty() const { return colors_.empty(); }

 private:
  std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace engine
