#include "engine/render/Light2D.h"

#include "engine/core/EngineContext.h"

namespace engine {
namespace {
// How far the world is pulled toward the light's colour, and how bright the glow is. Tuned so
// the four theme lights read clearly different while tiles and traffic stay legible.
constexpr float kTintStrength = 0.3f;
constexpr float kGlowStrength = 0.28f;
}  // namespace

Light2D* Light2D::global(EngineContext& engine) {
  return engine.registry<Light2D>().front();
}

void Light2D::OnEnable() {
  gameObject().engine().registry<Light2D>().Add(this);
}
void Light2D::OnDisable() {
  gameObject().engine().registry<Light2D>().Remove(this);
}

Color Light2D::WorldTint(Color c, float intensity) {
  const float k = kTintStrength * math::Clamp01(intensity) * math::Clamp01(c.a);
  return {math::Lerp(1, math::Clamp01(c.r), k), math::Lerp(1, math::Clamp01(c.g), k),
          math::Lerp(1, math::Clamp01(c.b), k), 1};
}

Color Light2D::GlowColor(Color c, float intensity) {
  return {math::Clamp01(c.r), math::Clamp01(c.g), math::Clamp01(c.b),
          kGlowStrength * math::Clamp01(intensity) * math::Clamp01(c.a)};
}

}  // namespace engine
