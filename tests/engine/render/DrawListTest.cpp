/*
 * Builds draw lists from small scenes and checks what is in them, in what order and with what
 * geometry. Scene holds an engine with a camera, and its Build asks Renderer for a list directly,
 * without running a frame, so a change to an object must show in the very next list. TileScene
 * adds a grid, a tilemap and two tiles. The tilemap tests also read lastDrawnCells, which tells
 * the work done by the latest build.
 */
#include <gtest/gtest.h>

#include "../core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using engine::DrawItem;
using engine::DrawList;
using engine::SortingLayer;

// The engine owns the camera, and the pointer stays good because no test here destroys it. Sprites
// are placed at the origin unless told otherwise, which is inside the default view.
struct Scene {
  enginetest::FakeEngine fe;
  engine::Camera* camera = nullptr;
  Scene() { camera = &fe.engine.CreateObject("Main Camera").AddComponent<engine::Camera>(); }
  engine::SpriteRenderer& Sprite(const std::string& art, SortingLayer layer, int order,
                                 engine::Vector3 at = {}) {
    auto& o = fe.engine.CreateObject(art);
    o.transform().SetPosition(at);
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = engine::MakeSprite(art);
    r.sortingLayer = layer;
    r.sortingOrder = order;
    return r;
  }
  // The time reaches the renderer as a plain argument, so animation can be checked at chosen
  // moments without advancing the engine.
  DrawList Build(float time = 0) {
    DrawList list;
    engine::Renderer::BuildDrawList(*camera, time, list);
    return list;
  }
};

std::vector<std::string> Arts(const DrawList& list) {
  std::vector<std::string> out;
  // An item without a sprite still gets an entry, so it would show up in a comparison instead of
  // vanishing.
  for (const auto& i : list.items()) out.push_back(i.sprite ? i.sprite->art : "?");
  return out;
}

TEST(DrawList, SortsByLayerThenOrderThenCreation) {
  Scene s;
  // Created out of drawing order on purpose. The layer outranks the order within it: "fx" has
  // order -100 and still comes last, being in Foreground. "ground-b" and "ground-c" tie on both,
  // so the earlier one created is drawn first.
  s.Sprite("player", SortingLayer::Player, 0);
  s.Sprite("car-late", SortingLayer::Vehicles, 5);
  s.Sprite("fx", SortingLayer::Foreground, -100);
  s.Sprite("ground-b", SortingLayer::Ground, 0);
  s.Sprite("car-early", SortingLayer::Vehicles, -5);
  s.Sprite("ground-c", SortingLayer::Ground, 0);
  s.Sprite("overlay", SortingLayer::Overlays, 0);
  auto& byName = s.Sprite("road-thing", SortingLayer::Ground, 0);
  // The sprite began in Ground; under its new layer it must come after "overlay" and before the
  // vehicles.
  byName.SetSortingLayerByName("RoadObjects");
  EXPECT_EQ(Arts(s.Build()),
            (std::vector<std::string>{"ground-b", "ground-c", "overlay", "road-thing", "car-early",
                                      "car-late", "player", "fx"}));

  engine::LogCapture log;
  // An unknown name leaves the layer as it was and logs the name.
  byName.SetSortingLayerByName("Sky");
  EXPECT_EQ(byName.sortingLayer, SortingLayer::RoadObjects);
  EXPECT_TRUE(log.Contains("RENDER: no sorting layer named 'Sky'"));
}

TEST(DrawList, SkipsDisabledHiddenDestroyedAndOffscreenSprites) {
  Scene s;
  s.Sprite("shown", SortingLayer::Player, 0);
  s.Sprite("disabled", SortingLayer::Player, 0).SetEnabled(false);
  s.Sprite("inactive", SortingLayer::Player, 0).gameObject().SetActive(false);
  auto& doomed = s.Sprite("destroyed", SortingLayer::Player, 0);
  // The view reaches 9.6 up from the camera, so a sprite at y 40 is well outside.
  s.Sprite("far away", SortingLayer::Player, 0, {0, 40});
  s.Sprite("clear", SortingLayer::Player, 0).color.a = 0;
  s.fe.engine.Destroy(doomed.gameObject());  // gone from this frame's drawing already
  EXPECT_EQ(Arts(s.Build()), (std::vector<std::string>{"shown"}));
  // The view now covers y 30.4 to 49.6, which swaps the two: "far away" comes in and "shown" drops
  // out.
  s.camera->transform().SetPosition({0, 40, 0});
  EXPECT_EQ(Arts(s.Build()), (std::vector<std::string>{"far away"}));
}

TEST(DrawList, SpriteQuadsCarryScaleFlipsPivotAndRotation) {
  Scene s;
  auto& r = s.Sprite("squid", SortingLayer::Player, 0, {1, 2});
  r.sprite = engine::MakeSprite("squid", {2, 1}, {0.25f, 0});
  r.gameObject().transform().SetLocalScale({-1.5f, 2, 1});
  r.gameObject().transform().SetRotation(30);
  r.flipY = true;
  const DrawList list = s.Build();
  ASSERT_EQ(list.items().size(), 1u);
  const DrawItem& q = list.items()[0];
  // The size is the sprite's times the scale without its sign: 2 * 1.5 and 1 * 2.
  EXPECT_FLOAT_EQ(q.size.x, 3);
  EXPECT_FLOAT_EQ(q.size.y, 2);
  EXPECT_TRUE(q.flipX) << "negative scale mirrors";
  EXPECT_TRUE(q.flipY);
  // A flip mirrors the pivot too: x goes from 0.25 to 1 - 0.25, and y from 0 to 1 - 0.
  EXPECT_FLOAT_EQ(q.pivot.x, 0.75f);
  EXPECT_FLOAT_EQ(q.pivot.y, 1);
  EXPECT_FLOAT_EQ(q.rotation, 30);
  EXPECT_EQ(q.position, (engine::Vector2{1, 2}));
}

// The sea tile has two pictures and runs at 2 a second, so it changes every half second. SetTile
// takes a tile's address, which is why the tiles are members that last through the test.
struct TileScene : Scene {
  engine::Tile city{"city", {engine::MakeSprite("city.svg")}};
  engine::Tile sea{"sea", {engine::MakeSprite("sea0.svg"), engine::MakeSprite("sea1.svg")}, 2.0f};
  engine::Tilemap* map = nullptr;
  engine::TilemapRenderer* renderer = nullptr;
  TileScene() {
    auto& grid = fe.engine.CreateObject("Grid");
    // The grid keeps its default cells, 3 units square, which the sums in the tests below rely on.
    grid.AddComponent<engine::Grid>();
    auto& o = fe.engine.CreateObject("Tilemap", &grid.transform());
    map = &o.AddComponent<engine::Tilemap>();
    renderer = &o.AddComponent<engine::TilemapRenderer>();
  }
};

TEST(TilemapRenderer, DrawsOnlyTheCellsInView) {
  TileScene s;
  // A wide band of rows: 41 columns x 101 rows, far more than the view holds.
  for (int y = -50; y <= 50; ++y) {
    for (int x = -20; x <= 20; ++x) s.map->SetTile({x, y, 0}, &s.city);
  }
  // View 10.8 x 19.2 centred on 0: x -5.4..5.4 is columns -2..1, y -9.6..9.6 rows -4..3.
  DrawList list = s.Build();
  EXPECT_EQ(s.renderer->lastDrawnCells(), 4 * 8);
  EXPECT_EQ(list.items().size(), 32u);
  // Row 50 ends at y 153, while the view's lower edge is at 301.5 - 9.6 = 291.9.
  s.camera->transform().SetPosition({1.5f, 301.5f, 0});  // beyond the rows: nothing
  s.Build();
  EXPECT_EQ(s.renderer->lastDrawnCells(), 0);

  // A sparse map far larger than the view is walked by its cells, with the same result.
  s.map->ClearAllTiles();
  s.map->SetTile({0, 0, 0}, &s.city);
  s.map->SetTile({1, 3, 0}, &s.city);
  // Column 500 begins at x 1500. With a half-height of 5000 the view reaches 5000 * 9 / 16 =
  // 2812.5 sideways, so all three cells are in it.
  s.map->SetTile({500, 0, 0}, &s.city);
  s.camera->transform().SetPosition({0, 0, 0});
  s.camera->orthographicSize = 5000;
  list = s.Build();
  EXPECT_EQ(s.renderer->lastDrawnCells(), 3);
  s.camera->orthographicSize = 9.6f;
  s.Build();
  // The far cell is out again. Cell (1, 3) covers y 9 to 12, so it still counts, with just its
  // lowest 0.6 below the view's top edge at 9.6.
  EXPECT_EQ(s.renderer->lastDrawnCells(), 2);
}

TEST(TilemapRenderer, TileAnchorMovesTilesWithinTheirCells) {
  TileScene s;
  s.map->transform().SetPosition({1.5f, 0, 0});
  s.map->SetTile({0, 0, 0}, &s.city);
  // The x anchor goes from the default half to 0, which moves the tile left by half a cell: 1.5 -
  // 1.5 = 0. The y anchor stays at a half, so y does not move.
  s.map->tileAnchor = {0, 0.5f};
  DrawList list = s.Build();
  ASSERT_EQ(list.items().size(), 1u);
  EXPECT_EQ(list.items()[0].position, (engine::Vector2{0, 0}))
      << "a tile anchored on its left edge is centred on the map's x";
}

TEST(TilemapRenderer, FillsCellsTintsAndAnimates) {
  TileScene s;
  s.map->transform().SetPosition({0.5f, 0, 0});
  // Map, renderer and tile each halve a different channel, so the expected grey appears only if
  // all three colours are multiplied together.
  s.map->color = {1, 0.5f, 1, 1};
  s.renderer->color = {0.5f, 1, 1, 1};
  s.renderer->sortingLayer = SortingLayer::Overlays;
  s.sea.color = {1, 1, 0.5f, 1};
  s.map->SetTile({1, -1, 0}, &s.sea);
  // At 2 pictures a second these times give steps 0, 1 and 2, and step 2 wraps round to the first
  // picture.
  for (float t : {0.0f, 0.6f, 1.1f}) {
    const DrawList list = s.Build(t);
    ASSERT_EQ(list.items().size(), 1u);
    const DrawItem& q = list.items()[0];
    EXPECT_EQ(q.sprite->art, static_cast<int>(t * 2) % 2 == 0 ? "sea0.svg" : "sea1.svg") << t;
    EXPECT_EQ(q.layer, SortingLayer::Overlays);
    // With the pivot at (0, 0), this is the cell's lower-left corner: 0.5 + 1 * 3 across and -1 *
    // 3 up.
    EXPECT_EQ(q.position, (engine::Vector2{3.5f, -3}));
    EXPECT_EQ(q.size, (engine::Vector2{3, 3}));
    EXPECT_EQ(q.pivot, (engine::Vector2{0, 0}));
    EXPECT_TRUE(q.snapToPixels);
    EXPECT_EQ(q.color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  }
}

}  // namespace
