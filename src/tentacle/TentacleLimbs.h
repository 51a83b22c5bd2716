// What the squid does to all of its tentacles at once: still them, colour them, choose their
// animation, set their mass.
#pragma once

#include <span>

#include "engine/core/Math.h"
#include "tentacle/Tentacle.h"

namespace engine {
class GameObject;
}

/// Sets the velocity of every body of the Tentacle on each object (pivot, segments and tip) to
/// (0, 0), so the limbs stop swinging when the squid stops. Null entries and objects without a
/// Tentacle are skipped. Main thread, outside the physics step.
void StillTentacles(std::span<engine::GameObject* const> tentacles);
/// Sets Color on the Tentacle of each object (recolours the meshes at once).
void ColorTentacles(std::span<engine::GameObject* const> tentacles, engine::Color color);
/// Sets Animation on the Tentacle of each object.
void AnimateTentacles(std::span<engine::GameObject* const> tentacles,
                      Tentacle::Animations animation);
/// Sets Mass (the total of each tentacle's four bodies, kilograms) on the Tentacle of each object.
void WeighTentacles(std::span<engine::GameObject* const> tentacles, float mass);
