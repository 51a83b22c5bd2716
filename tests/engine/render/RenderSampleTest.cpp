// A living sample: a street of tiles from the art set, squids, a tentacle-like mesh, a splash
// of particles and a trail under each theme light, rendered offscreen. The pictures are written
// to $SQUID_SAMPLE_DIR (or the temp folder) as render-sample-<light>.png for people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../core/EngineTestSupport.h"
#include "content/art/TileArt.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using engine::Color;
using engine::Vector3;

// Tiles made from the art table: one per variant of a field.
struct TileSet {
  // Owns the tiles that Field hands out as raw pointers, so the set must live as long as a tilemap
  // uses them. Each tile is allocated on its own, so growing the vector doesn't move it.
  std::vector<std::unique_ptr<engine::Tile>> tiles;
  // Returns one tile for each still variant, then one for each animation. An unknown name gives an
  // empty list, which callers must check before indexing.
  std::vector<const engine::Tile*> Field(const std::string& name) {
    std::vector<const engine::Tile*> out;
    const content::TileArtField* f = content::FindTileArt(name);
    if (!f) return out;
    for (const auto& v : f->variants) {
      auto t = std::make_unique<engine::Tile>();
      t->name = v.file;
      t->frames = {engine::MakeSprite(v.file, {3, 3})};
      // The raw pointer is taken before the move on the next line, which leaves t empty.
      out.push_back(t.get());
      tiles.push_back(std::move(t));
    }
    for (const auto& anim : f->animations) {
      auto t = std::make_unique<engine::Tile>();
      // All pictures of an animation go into a single tile, unlike variants, which become separate
      // tiles.
      for (const auto& frame : anim) t->frames.push_back(engine::MakeSprite(frame, {3, 3}));
      t->framesPerSecond = f->framesPerSecond;
      out.push_back(t.get());
      tiles.push_back(std::move(t));
    }
    return out;
  }
};

// A tapered limb: the kind of mesh the squid's tentacles rebuild every frame.
engine::MeshPtr TaperedLimb() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "limb";
  const int n = 12;
  // Walks the outline once around: down the right side, then back up the left. With n = 12,
  // vertices 0 to 11 run from root to tip and 12 to 23 from tip to root, because k counts
  // backwards on the second side.
  for (int side : {1, -1}) {
    for (int i = 0; i < n; ++i) {
      const int k = side > 0 ? i : n - 1 - i;
      const float t = static_cast<float>(k) / (n - 1);
      const float x = std::sin(t * 3.0f) * 0.8f;
      // The half width shrinks from 0.5 at the root (t = 0) to 0.15 at the tip (t = 1), around a
      // centre line that sways with the sine and hangs 5 units down.
      mesh->vertices.push_back({x + side * 0.5f * (1 - 0.7f * t), -t * 5, 0});
    }
  }
  const int count = 2 * n;
  // Fills the outline with a strip of quads, two triangles each. Vertex k on the right faces
  // vertex count - 1 - k on the left. For count = 24, k runs from 0 to 10, and k = 0 gives the
  // triangles 0, 22, 23 and 0, 1, 22.
  for (int k = 0; 6 * k < 3 * (count - 2); ++k) {
    for (int idx : {k, count - 2 - k, count - 1 - k, k, k + 1, count - 2 - k})
      mesh->triangles.push_back(idx);
  }
  // Must follow the last vertex, since the bounds are taken from the vertices present at the call.
  mesh->RecalculateBounds();
  return mesh;
}

TEST(RenderSample, StreetOfTilesWithSpritesMeshParticlesAndThemeLights) {
  // Without the art table Field would return empty lists and the street couldn't be laid, so the
  // test is skipped rather than failed.
  if (!content::FindTileArt("roadMiddleLines")) GTEST_SKIP() << "no tile art table";
  enginetest::FakeEngine fe;
  auto& renderer = fe.engine.AddService(std::make_unique<engine::Renderer>(engine::RendererSettings{
      engine::RenderBackend::Offscreen, 1080, 1920, "sample", false, "software", 0}));
  auto& cam = fe.engine.CreateObject("Main Camera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<engine::Camera>();

  TileSet set;
  auto& grid = fe.engine.CreateObject("Grid");
  grid.AddComponent<engine::Grid>();
  auto& ground = fe.engine.CreateObject("Tilemap", &grid.transform());
  auto& map = ground.AddComponent<engine::Tilemap>();
  ground.AddComponent<engine::TilemapRenderer>();
  auto& over = fe.engine.CreateObject("TransitionTriggerTilemap", &grid.transform());
  auto& overMap = over.AddComponent<engine::Tilemap>();
  // A second map on a layer of its own, so that the checkpoint's upper part can share a cell with
  // the ground tile below it.
  over.AddComponent<engine::TilemapRenderer>().sortingLayer = engine::SortingLayer::Overlays;
  // Rows bottom to top: a block, a road, a checkpoint, water with the sea's edge, land.
  const char* rows[] = {"buildingMiddles", "landBottom",     "roadTop",    "roadMiddleLines",
                        "roadBottomLine",  "landTop",        "landSingle", "checkpointTile",
                        "seaAnimated",     "dirt_landMiddle"};
  for (int r = 0; r < 10; ++r) {
    const auto tiles = set.Field(rows[r]);
    ASSERT_FALSE(tiles.empty()) << rows[r];
    for (int x = -3; x <= 2; ++x) {
      // Shifting the start by 7 for each row varies which variants appear. The sum is negative for
      // r = 0 and x < 0, but it is converted to unsigned before the remainder, so the index still
      // stays below tiles.size().
      map.SetTile({x, r - 5, 0}, tiles[static_cast<std::size_t>((x + 7 * r) % tiles.size())]);
    }
  }
  const auto checkpoint = set.Field("checkpointOver");
  // Cell row 2 is where the loop above put "checkpointTile": it is rows[7], and 7 - 5 = 2.
  for (int x = -3; x <= 2; ++x) overMap.SetTile({x, 2, 0}, checkpoint[0]);

  // Squids on the player layer, one mirrored and turned, one fading.
  struct Pose {
    Vector3 at;
    float rotation, scaleX, alpha;
  } poses[] = {{{0, -6.5f}, 0, 1, 1}, {{-3, 1}, 35, -1, 1}, {{3.2f, 5}, -90, 1, 0.5f}};
  for (const auto& p : poses) {
    auto& o = fe.engine.CreateObject("Squid");
    o.transform().SetPosition(p.at);
    o.transform().SetRotation(p.rotation);
    // A scaleX of -1 mirrors the second squid, which is also turned, so the picture shows both at
    // once.
    o.transform().SetLocalScale({p.scaleX, 1, 1});
    auto& s = o.AddComponent<engine::SpriteRenderer>();
    s.sprite = engine::MakeSprite("tiles/squids/sea_topdownSquid_0.svg", {3, 3});
    s.sortingLayer = engine::SortingLayer::Player;
    s.color.a = p.alpha;
  }
  auto& limb = fe.engine.CreateObject("Tentacle");
  limb.transform().SetPosition({1.2f, -6.5f});
  limb.AddComponent<engine::MeshFilter>().sharedMesh = TaperedLimb();
  auto& limbRenderer = limb.AddComponent<engine::MeshRenderer>();
  limbRenderer.material = std::make_shared<engine::Material>();
  // The colour is set through a property block on this renderer, so the material itself is left as
  // it was made.
  engine::MaterialPropertyBlock block;
  block.SetColor("_Color", {1, 0.44f, 0.66f, 1});
  limbRenderer.SetPropertyBlock(block);
  limbRenderer.sortingLayer = engine::SortingLayer::Player;
  EXPECT_TRUE(limbRenderer.isVisible());

  auto& splash = fe.engine.CreateObject("Crash");
  splash.transform().SetPosition({-1.5f, -2});
  auto& ps = splash.AddComponent<engine::ParticleSystem>();
  ps.burstCount = 60;
  ps.startColor = {1, 0.85f, 0.3f, 1};
  ps.endColor = {1, 0.2f, 0.1f, 0};
  ps.SetSortingLayerByName("Foreground");
  // Long enough for the burst to outlast the twelve frames below; otherwise particleCount() would
  // be zero and the pictures would show no splash.
  ps.startLifetime = {5, 5};

  auto& runner = fe.engine.CreateObject("Boost");
  auto& trail = runner.AddComponent<engine::TrailRenderer>();
  trail.time = 2;
  trail.startColor = {0.6f, 1, 1, 0.9f};
  trail.sortingLayer = engine::SortingLayer::Vehicles;
  // The trail is built from where its object has been, so every step needs a frame of its own. The
  // runner climbs from y = -8 to -2.5 while swaying sideways, and the same frames let the particle
  // burst start.
  for (int i = 0; i < 12; ++i) {
    runner.transform().SetPosition({2.5f + std::sin(i * 0.5f), -8 + i * 0.5f});
    fe.Frames(1);
  }
  EXPECT_GT(ps.particleCount(), 0);
  EXPECT_GT(trail.positionCount(), 5);

  auto& light = fe.engine.CreateObject("Light2D").AddComponent<engine::Light2D>();
  const char* dir = std::getenv("SQUID_SAMPLE_DIR");
  const std::filesystem::path out = dir ? dir : std::filesystem::temp_directory_path().string();
  struct Theme {
    const char* name;
    Color color;
  } themes[] = {{"city", {0x32 / 255.0f, 0, 0xE6 / 255.0f, 1}},
                {"dirt", {1, 0xB5 / 255.0f, 0, 1}},
                {"alien", {0xA3 / 255.0f, 1, 1, 1}},
                {"band", {0, 0, 0, 1}}};
  std::vector<double> means;
  // The scene stays still and only the light's colour changes, so the four pictures can be
  // compared. RenderComplete must leave no texture pending, or a picture could lack some of its
  // art.
  for (const auto& t : themes) {
    light.color = t.color;
    renderer.RenderComplete();
    EXPECT_EQ(renderer.stats().pendingTextures, 0);
    EXPECT_EQ(renderer.stats().drawn, renderer.stats().items) << "every item had its art";
    const engine::Image img = renderer.ReadPixels();
    ASSERT_EQ(img.width, 1080);
    double sum = 0;
    // Adds red, green and blue of every pixel; divided by the pixel count this gives a mean
    // brightness between 0 and 765.
    for (std::uint32_t p : img.pixels) sum += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
    means.push_back(sum / img.pixels.size());
    EXPECT_TRUE(
        engine::WritePng(img, (out / (std::string("render-sample-") + t.name + ".png")).string()));
  }
  // means follows the order of themes, so index 3 is "band" and index 0 is "city".
  EXPECT_LT(means[3], means[0]) << "the band is the darkest light";
}

}  // namespace
