/*
 * Drives the squid from the finger and reports water bands to the tile manager by the name of the
 * trigger it touches, while the camera trails behind.
 */
#include "content/StandInSquid.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "world/TileManager.h"

namespace content {

void StandInSquid::FixedUpdate() {
  auto* body = GetComponent<engine::Rigidbody2D>();
  // Without a body there is nothing to move.
  if (!body) return;
  // Replaces the whole velocity, so a sideways push from a collision lasts no longer than a step.
  body->SetVelocity({0, engine::Input::IsFingerHeld() ? speed : 0.0f});
}

void StandInSquid::OnTriggerEnter2D(engine::Collider2D& other) {
  const std::string& name = other.gameObject().name;
  if (!tileManager || name.find("TransitionTriggerTilemap") == std::string::npos) return;
  // "city" ahead of a band means the sea.
  if (tileManager->GetNextThemeTransitionTrigger() == Theme::city) tileManager->sea = true;
  tileManager->StartTransitionLighting();
}

// Uses the same name test as the enter handler, so lighting starts and ends on the same objects.
void StandInSquid::OnTriggerExit2D(engine::Collider2D& other) {
  if (tileManager && other.gameObject().name.find("TransitionTriggerTilemap") != std::string::npos)
    tileManager->EndTransitionLighting();
}

// Runs after the frame's updates; z stays the camera's own.
void StandInCameraFollow::LateUpdate() {
  if (!target) return;
  const engine::Vector3 p = target->transform().position();
  const engine::Vector3 c = transform().position();
  transform().SetPosition({p.x, p.y + offsetAmount, c.z});
}

}  // namespace content
