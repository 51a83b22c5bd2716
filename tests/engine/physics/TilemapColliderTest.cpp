#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tilemap.h"

using namespace engine;
using physicstest::Listener;
using physicstest::PhysicsFixture;

namespace {

struct TilemapColliderTest : ::testing::Test, PhysicsFixture {
  Tile band;
  Tile other;
  Tilemap* map = nullptr;
  TilemapCollider2D* collider = nullptr;
  Listener* bandLog = nullptr;

  // A trigger band of rows [firstRow, lastRow] and columns [-3, 3] on a 3-unit grid.
  void MakeBand(int firstRow, int lastRow, bool trigger = true) {
    band.name = "band";
    other.name = "other";
    auto& o = Make("TriggerTilemap");
    o.AddComponent<Grid>();
    map = &o.AddComponent<Tilemap>();
    collider = &o.AddComponent<TilemapCollider2D>();
    collider->SetIsTrigger(trigger);
    bandLog = &o.AddComponent<Listener>();
    for (int y = firstRow; y <= lastRow; ++y) SetRow(y, &band);
  }
  void SetRow(int y, const Tile* tile) {
    for (int x = -3; x <= 3; ++x) map->SetTile({x, y, 0}, tile);
  }
  // A dynamic, weightless ball like the squid.
  GameObject& Squid(Vector2 at, Vector2 velocity) {
    auto& o = Make("PlayerBall", at);
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetVelocity(velocity);
    o.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    return o;
  }
};

TEST_F(TilemapColliderTest, OneBoxPerOccupiedCellFollowingChanges) {
  MakeBand(0, 2);
  EXPECT_EQ(collider->shapeCount(), 0) << "cells drawn after the collider wait for the step";
  Steps(1);
  EXPECT_EQ(collider->shapeCount(), 21);
  map->SetTile({0, 1, 0}, nullptr);
  map->SetTile({9, 9, 0}, &band);
  Steps(1);  // changes are applied before the step
  EXPECT_EQ(collider->shapeCount(), 21);
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 4.5f}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({28.5f, 28.5f}), collider);
  EXPECT_EQ(Physics2D::OverlapPoint({-7.5f, 7.5f}), collider);
  const Bounds b = collider->bounds();
  EXPECT_NEAR(b.min().x, -9.0f, 1e-4f);
  EXPECT_NEAR(b.max().y, 30.0f, 1e-4f);
}

// Standing inside a band while the rows around and under the squid are redrawn: the cells
// that end each frame as they started must not cost an exit and a fresh enter.
TEST_F(TilemapColliderTest, StandingInsideABandWhileRowsAreRedrawnGivesNoExtraEnterOrExit) {
  MakeBand(10, 20);
  auto& squid = Squid({0.5f, 48.0f}, {0, 0});  // on the line between rows 15 and 16
  auto& squidLog = squid.AddComponent<Listener>();
  Steps(2);
  ASSERT_EQ(squidLog.log, std::vector<std::string>{"enter:TriggerTilemap"});
  for (int frame = 0; frame < 40; ++frame) {
    map->ClearAllTiles();  // the whole band cleared and drawn again in one frame
    for (int y = 10; y <= 20; ++y) SetRow(y, &band);
    for (int y = 10; y <= 20; ++y) SetRow(y, &band);  // the same tile again: no change at all
    SetRow(15, nullptr);                              // under the squid, cleared and set again
    SetRow(15, &band);
    SetRow(16, frame % 2 ? &other : &band);   // under the squid, a different tile
    if (frame % 3 == 0) SetRow(12, nullptr);  // away from the squid, gone for a whole step
    if (frame % 3 == 0) SetRow(21, &band);    // and a row added at the edge
    Steps(1);
  }
  EXPECT_EQ(squidLog.log, std::vector<std::string>{"enter:TriggerTilemap"});
  EXPECT_EQ(bandLog->log, std::vector<std::string>{"enter:PlayerBall"});
  // Clearing every cell under it for a step is a real exit.
  SetRow(15, nullptr);
  SetRow(16, nullptr);
  Steps(1);
  EXPECT_EQ(squidLog.log,
            (std::vector<std::string>{"enter:TriggerTilemap", "exit:TriggerTilemap"}));
}

TEST_F(TilemapColliderTest, MovingThroughA33RowBandEntersOnceAndLeavesOnce) {
  MakeBand(0, 32);
  auto& squid = Squid({0.5f, -5.0f}, {0, 15});  // the squid's base speed
  auto& squidLog = squid.AddComponent<Listener>();
  for (int frame = 0; frame < 420; ++frame) {
    // Meanwhile the streamer redraws rows behind the squid, unchanged.
    const int row = static_cast<int>(squid.transform().position().y / 3) - 3;
    if (row >= 0 && row <= 32) SetRow(row, &band);
    Steps(1);
  }
  ASSERT_GT(squid.transform().position().y, 100.0f);
  EXPECT_EQ(squidLog.log,
            (std::vector<std::string>{"enter:TriggerTilemap", "exit:TriggerTilemap"}));
  EXPECT_EQ(bandLog->log, (std::vector<std::string>{"enter:PlayerBall", "exit:PlayerBall"}));
}

// Cells stay where the map is drawn when the map moves, whether they sit on bodies of their
// own (one per row) or on the map's Rigidbody2D, and rows come and go with their cells.
TEST_F(TilemapColliderTest, CellsFollowTheMapWithOrWithoutABodyAndRowsComeAndGo) {
  for (const bool withBody : {false, true}) {
    SCOPED_TRACE(withBody ? "on a static Rigidbody2D" : "on row bodies");
    MakeBand(0, 2);
    if (withBody)
      map->gameObject().AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Static);
    Steps(1);
    const int bodies = world.bodyCount();
    EXPECT_EQ(collider->shapeCount(), 21);
    map->gameObject().transform().SetPosition({30, 0});
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 4.5f}), nullptr) << "not left behind";
    EXPECT_EQ(Physics2D::OverlapPoint({31.5f, 4.5f}), collider);
    SetRow(1, nullptr);
    Steps(1);
    EXPECT_EQ(collider->shapeCount(), 14);
    EXPECT_EQ(Physics2D::OverlapPoint({31.5f, 4.5f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({31.5f, 7.5f}), collider);
    EXPECT_EQ(world.bodyCount(), withBody ? bodies : bodies - 1) << "an empty row keeps no body";
    SetRow(5, &band);
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({31.5f, 16.5f}), collider) << "a new row where it is drawn";
    Destroy(map->gameObject());
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({31.5f, 7.5f}), nullptr);
  }
}

TEST_F(TilemapColliderTest, SolidCellsStopABody) {
  MakeBand(3, 3, /*trigger=*/false);
  auto& squid = Squid({0.5f, 0}, {0, 10});
  auto& squidLog = squid.AddComponent<Listener>();
  Steps(60);
  EXPECT_EQ(squidLog.log, std::vector<std::string>{"hit:TriggerTilemap"});
  EXPECT_LT(squid.transform().position().y, 8.6f);
}

}  // namespace
