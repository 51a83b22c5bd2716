// The real "Game" scene run headless, for tests of the world as the game shows it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "../engine/core/EngineTestSupport.h"
#include "content/scenes/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/tilemap/Tilemap.h"
#include "progression/GameManager.h"
#include "world/TileManager.h"

namespace worldtest {

/// The game scene, with no window, no sound and no finger: nothing moves unless the
/// test moves the squid. Needs a fresh preference store (the scene makes the game manager).
struct GameScene {
  /// The world's tilemaps by scene name, back to front as the world picture draws them.
  static constexpr std::array<const char*, 8> kTilemaps = {"GroundTilemap",
                                                           "CheckpointTriggerTilemap",
                                                           "WallColliderTilemap",
                                                           "CheckpointOverlayTilemap",
                                                           "TransitionTriggerTilemap",
                                                           "SeaTilemap",
                                                           "BridgeTilemap",
                                                           "SeaSquidTilemap"};

  enginetest::FakeEngine f;
  engine::GameObject* squid = nullptr;
  TileManager* tm = nullptr;
  engine::Camera* camera = nullptr;
  std::array<engine::Tilemap*, kTilemaps.size()> maps{};

  GameScene() {
    f.engine.AddService(std::make_unique<engine::PhysicsWorld>());
    content::RegisterScenes(f.engine.scenes());
    f.engine.scenes().LoadImmediately("Game");
    // A later load of the game scene, so the squid stays out on the world (the front end
    // would put it away).
    if (GameManager::instance) GameManager::instance->frontendSeen = true;
    squid = f.engine.Find("PlayerBall");
    if (engine::GameObject* o = f.engine.Find("TileManager")) tm = o->GetComponent<TileManager>();
    if (engine::GameObject* o = f.engine.Find("Main Camera"))
      camera = o->GetComponent<engine::Camera>();
    for (std::size_t i = 0; i < kTilemaps.size(); ++i) {
      if (engine::GameObject* o = f.engine.Find(kTilemaps[i]))
        maps[i] = o->GetComponent<engine::Tilemap>();
    }
    EXPECT_TRUE(squid && tm && camera);
    for (const engine::Tilemap* map : maps) EXPECT_NE(map, nullptr);
  }

  /// Puts the squid on the middle of column 0 of `row` (its body follows before the next step).
  void PlaceSquidOnRow(int row) { squid->transform().SetPosition({1.5f, row * 3.0f + 1.5f, 0}); }
};

}  // namespace worldtest
