/*
 * Looks up the object's own rigid body at start and destroys the object on its first collision,
 * whatever it hits.
 */
#include "traffic/Bullet.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

void Bullet::Start() {
  rb2D = GetComponent<engine::Rigidbody2D>();
}

void Bullet::OnCollisionEnter2D(const engine::Collision2D&) {
  engine::Destroy(gameObject());
}
