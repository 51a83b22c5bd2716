// A plain climbing body that stands in for the squid until its controller arrives: it climbs
// while a finger is held, stops when it is lifted, and tells the streamer about water bands.
#pragma once

#include "engine/core/Component.h"

class TileManager;

namespace content {

class StandInSquid : public engine::Behaviour {
 public:
  /// World units per second while a finger is held.
  float speed = 15;
  TileManager* tileManager = nullptr;

  void FixedUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
};

/// Keeps the camera a few units above the squid, like the real follow camera will.
class StandInCameraFollow : public engine::Behaviour {
 public:
  engine::GameObject* target = nullptr;
  float offsetAmount = 5;
  void LateUpdate() override;
};

}  // namespace content
