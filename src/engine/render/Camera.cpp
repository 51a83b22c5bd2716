/*
 * Converts points between world, viewport and screen space, and keeps enabled cameras in the
 * engine's registry, from which main() takes the front one. Both viewport conversions start from
 * ViewRect, and the screen ones only scale their results by the reference size. They therefore
 * stay inverses of each other as long as orthographicSize is not zero.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Camera* Camera::main() {
  Engine* e = Engine::TryCurrent();
  return e ? main(*e) : nullptr;
}

Camera* Camera::main(EngineContext& engine) {
  // The registry lists enabled cameras in the order they were enabled.
  return engine.registry<Camera>().front();
}

void Camera::OnEnable() {
  gameObject().engine().registry<Camera>().Add(this);
}
void Camera::OnDisable() {
  gameObject().engine().registry<Camera>().Remove(this);
}

Rect Camera::ViewRect() const {
  const Vector3 c = transform().position();
  const Vector2 s = ViewSize();
  return {c.x - s.x / 2, c.y - s.y / 2, s.x, s.y};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Rect r = ViewRect();
  // With the default size and the camera at the origin, the view starts at (-5.4, -9.6), so world
  // (2.7, 0) becomes viewport (0.75, 0.5).
  return {(world.x - r.x) / r.width, (world.y - r.y) / r.height,
          world.z - transform().position().z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Rect r = ViewRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height,
          transform().position().z + viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth, v.y * pixelHeight, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint({screen.x / pixelWidth, screen.y / pixelHeight, screen.z});
}

}  // namespace engine
