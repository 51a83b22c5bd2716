// The squid as an editor would hold it: "PlayerBall" with its body, its controller, its eye and
// body animators, the shield, the boost trail, its sound sources, its skins and its tentacles;
// plus the crash burst and the laser area it spawns.
#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/core/Template.h"

namespace engine {
class AudioMixerGroup;
class GameObject;
class Scene;
}  // namespace engine
class Frog;
class UpgradeData;

namespace content {

/// The squid's sounds, from the game's clip catalogue. Any of them may be empty (silent).
struct SquidSounds {
  engine::AudioClipPtr crash;
  engine::AudioClipPtr checkpoint;
  engine::AudioClipPtr powerupPickup;
  engine::AudioClipPtr newSector;
  /// By index: 0 boost, 2 time, 3 shakedown, 4 laser, 5 baby squids (1 is unused).
  std::vector<engine::AudioClipPtr> powerupVoices;
  /// The mixer group every squid source plays through (the sound effects), or none.
  engine::AudioMixerGroup* group = nullptr;
};

/// What BuildSquid made; all of it belongs to the scene.
struct Squid {
  engine::GameObject* object = nullptr;          ///< "PlayerBall": body, collider, Frog
  Frog* frog = nullptr;                          ///< on object
  engine::GameObject* anchor = nullptr;          ///< "PlayerLegsAnchor", for Game.anchor
  engine::GameObject* rotationTarget = nullptr;  ///< "PlayerRotationTarget"
  std::vector<engine::GameObject*> tentacles;    ///< "PlayerTentacle 1" ...
};

/// Body sprite size and collider radius, world units.
inline constexpr engine::Vector2 kSquidBodySize{2, 2};
inline constexpr float kSquidRadius = 0.5f;

/// Builds the squid at `position` in `scene` (from inside a scene builder, on the main thread)
/// and wires its Frog: every field but gamePrefab and upgradeData, which the caller sets (they
/// are read at the squid's start). Parts, all named with "Player" so the squid's own contact
/// handler passes over them:
/// - "PlayerBall": dynamic Rigidbody2D (gravity 0, rotation frozen), CircleCollider2D, Frog,
///   TouchInput, the boost TrailRenderer (not emitting), five AudioSources;
/// - "PlayerBody" (child; Frog.ball and Frog.body): the skin's body sprite and an Animator
///   whose "squidMove" and "squidStop" start and end the swimming pulse;
/// - "PlayerEye" (child of the body; Frog.eye): an Animator whose "eyeDefault", "eyeMoving"
///   and "eyeOpen" show the matching eye art;
/// - "PlayerShield" (child; Frog.invincibleField): the four-frame shield loop;
/// - "PlayerRotationTarget" (root, rotation 0) and the legs anchor and tentacles of
///   AddSquidTentacles, coloured by the skin at the squid's start.
Squid BuildSquid(engine::Scene& scene, engine::Vector3 position, const SquidSounds& sounds = {},
                 int tentacleCount = 8);

/// The whole squid of a skin as one picture, as the rescued family wears it.
engine::SpritePtr FullSquidSprite(std::string_view skin);

/// The burst at a contact point: a hot star, sparks and chips of paint flung out, on the
/// Foreground layer; it removes itself when done.
engine::Template CrashParticleTemplate();

/// The laser area: a trigger named "Lazer" whose collider at scale 1 is one reference pixel of
/// the screen in world units, so the screen-size scale the squid gives it covers the view.
engine::Template LazerTemplate();

/// A baby squid for Game.pseudoFrog: "BabySquid", a dynamic body with a box collider, a
/// PseudoFrog and the picture of a small squid in a random skin.
engine::Template BabySquidTemplate();

/// Every picture the squid, its bursts and the baby squids draw, at the sizes they are drawn,
/// for the game scene to rasterize while it loads.
std::vector<engine::SpritePtr> SquidArt();

}  // namespace content
