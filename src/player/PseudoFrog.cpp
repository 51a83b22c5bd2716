/*
 * Drives a swimmer that climbs at a fixed speed and wears out on what it hits. Start takes the
 * speed from the player's Frog and tells the physics which collider pairs to ignore. Update then
 * renews the velocity each frame and counts down the pause that OnCollisionEnter2D sets after a
 * counted contact. When the health is used up, the object destroys itself.
 */
#include "player/PseudoFrog.h"

#include <string_view>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/Frog.h"
#include "run/Game.h"

namespace {

constexpr int kCollisionFrames = 3;

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

void PseudoFrog::Start() {
  const Frog* frog = nullptr;
  if (engine::GameObject* prefab = gameObject().engine().Find("GamePrefab")) {
    if (const Game* game = prefab->GetComponent<Game>(); game && game->player) {
      frog = game->player->GetComponent<Frog>();
    }
  }
  // The integer range leaves out its upper end, so the factor is 1 or 2: a base speed of 15 gives
  // 15 or 30. If no Frog is found the speed is 0 and the swimmer stays put.
  speed_ =
      (frog ? frog->GetOriginalSpeed() : 0.0f) * static_cast<float>(engine::Random::Range(1, 3));
  rb2D_ = GetComponent<engine::Rigidbody2D>();
  for (const char* name :
       {"LeftCollider", "RightCollider", "TopCollider", "BottomCollider", "PlayerBall"}) {
    IgnoreCollider(name);
  }
  // The squid's limbs are part of the squid the babies swim through.
  if (frog) {
    for (engine::GameObject* t : frog->tentacles) {
      if (t) IgnoreCollider(t->name);
    }
  }
  // A swarm starts on a few spots and its fast ones overtake its slow ones: they swim through
  // each other. Each newcomer pairs itself with those already there.
  for (PseudoFrog* other : gameObject().engine().FindObjectsOfType<PseudoFrog>()) {
    if (other != this) Ignore(other->gameObject());
  }
}

void PseudoFrog::IgnoreCollider(const std::string& name) {
  if (engine::GameObject* other = gameObject().engine().Find(name)) Ignore(*other);
}

void PseudoFrog::Ignore(engine::GameObject& other) {
  // Ignoring works on pairs of colliders, so two here and three there take six calls.
  for (auto* mine : gameObject().GetComponentsInChildren<engine::Collider2D>(true)) {
    for (auto* theirs : other.GetComponentsInChildren<engine::Collider2D>(true)) {
      engine::Physics2D::IgnoreCollision(*mine, *theirs);
    }
  }
}

void PseudoFrog::Update() {
  // Renewed each frame so that a collision cannot slow it for long or push it sideways.
  if (rb2D_) rb2D_->SetVelocity({0, speed_});
  if (collisionTimer_ > 0) --collisionTimer_;
}

void PseudoFrog::OnCollisionEnter2D(const engine::Collision2D& collision) {
  const std::string_view name =
      collision.gameObject ? std::string_view(collision.gameObject->name) : std::string_view();
  // Contacts during the pause are dropped whole, without a burst or loss of health. "owerup"
  // matches both "Powerup" and "powerup".
  if (Contains(name, "Collider") || Contains(name, "Player") || Contains(name, "owerup") ||
      collisionTimer_ != 0) {
    return;
  }
  if (carCrashParticle && collision.contactCount() > 0) {
    const engine::Vector2 at = collision.GetContact(0).point;
    engine::Instantiate(carCrashParticle, {at.x, at.y, 0}, 0);
  }
  // Health starts at 10, so the tenth counted contact destroys the object.
  --health_;
  if (health_ <= 0) {
    engine::Destroy(gameObject());
  } else {
    collisionTimer_ = kCollisionFrames;
  }
}
