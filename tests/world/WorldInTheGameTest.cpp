/*
 * Loads the game scene with a fixed seed, runs one frame, then checks that each 3-unit cell
 * touched by the camera's view holds a tile on one of three tilemaps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/FreshStoreTest.h"
#include "GameSceneTestSupport.h"
#include "engine/core/Random.h"

namespace {

class WorldInTheGame : public testsupport::FreshStoreTest {};

TEST_F(WorldInTheGame, TheFirstFrameHasGroundUnderEveryCellInView) {
  engine::Random::InitState(1);
  worldtest::GameScene game;
  game.f.Frames(1);
  const engine::Rect view = game.camera->ViewRect();
  ASSERT_GT(view.height, 19.0f);
  // Flooring keeps cells left of or below the origin right: x = -1 gives column -1, where a bare
  // cast would give 0. Both end cells count, so partly visible ones are checked too.
  const int firstColumn = static_cast<int>(std::floor(view.x / 3));
  const int lastColumn = static_cast<int>(std::floor((view.x + view.width) / 3));
  const int firstRow = static_cast<int>(std::floor(view.y / 3));
  const int lastRow = static_cast<int>(std::floor((view.y + view.height) / 3));
  EXPECT_GE(lastRow, 5) << "the view reaches five rows above the squid's";
  for (int y = firstRow; y <= lastRow; ++y) {
    for (int x = firstColumn; x <= lastColumn; ++x) {
      const engine::Vector3Int cell{x, y, 0};
      // Ground, checkpoint ground or the wall.
      EXPECT_TRUE(game.maps[0]->HasTile(cell) || game.maps[1]->HasTile(cell) ||
                  game.maps[2]->HasTile(cell))
          << "cell " << x << "," << y;
    }
  }
}

}  // namespace
