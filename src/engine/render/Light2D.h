// The scene's global 2D light: a colour that tints the world and glows around the view centre.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class EngineContext;

/// A global light. The renderer uses the light enabled longest ago that is still active: it
/// multiplies the world layers by a tint derived from the colour (blended toward white so the
/// art stays readable; black darkens) and adds a soft glow of the colour around the centre of
/// the view. The interface is not lit. Where the object sits does not matter. Main thread only.
class Light2D : public Behaviour {
 public:
  Color color = Color::White();
  /// 0 switches the light's effect off; 1 is the normal strength.
  float intensity = 1;

  /// The light in use in this engine, or nullptr (the world is then drawn unlit).
  static Light2D* global(EngineContext& engine);

  /// The multiply colour for the world layers under a light of this colour and intensity.
  static Color WorldTint(Color lightColor, float intensity);
  /// The additive glow colour (alpha = strength) at the centre of the view.
  static Color GlowColor(Color lightColor, float intensity);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
