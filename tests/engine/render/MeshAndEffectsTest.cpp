/*
 * Checks the renderers that produce their own vertices: meshes, particles and trails. World pairs
 * an engine with a camera and builds a draw list at the engine's current time. The particle and
 * trail tests run frames first, since those components change as time passes, and then read the
 * vertices back from the list. The expected values come from simple sums at 60 frames a second.
 * The mesh tests need no frames and compare geometry, colour and visibility straight after a
 * change.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

namespace {

using engine::Color;
using engine::DrawList;
using engine::Vector2;

// The camera belongs to the engine, which is declared first and so exists when the constructor
// body creates it.
struct World {
  enginetest::FakeEngine fe;
  engine::Camera* camera;
  World() { camera = &fe.engine.CreateObject("Main Camera").AddComponent<engine::Camera>(); }
  DrawList Build() {
    DrawList list;
    engine::Renderer::BuildDrawList(*camera, engine::Time::time(), list);
    return list;
  }
};

TEST(MeshRenderer, DrawsTheMeshThroughItsTransformInThePropertyBlockColour) {
  World w;
  auto& o = w.fe.engine.CreateObject("Pivot");
  o.transform().SetPosition({1, 2});
  o.transform().SetRotation(90);
  o.transform().SetLocalScale({2, 2, 1});
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->uv = {{0, 0}, {1, 0}, {0, 1}};
  mesh->triangles = {0, 1, 2};
  // Done after the vertices are filled in and before anything asks whether the mesh is visible.
  mesh->RecalculateBounds();
  o.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
  auto& r = o.AddComponent<engine::MeshRenderer>();
  auto material = std::make_shared<engine::Material>();
  material->color = {0, 0, 1, 1};
  r.material = material;
  EXPECT_EQ(r.EffectiveColor(), (Color{0, 0, 1, 1}));
  engine::MaterialPropertyBlock block;
  // The block's "_Color" takes the place of the material's blue for this renderer alone, so others
  // sharing the material keep its colour.
  block.SetColor("_Color", {1, 0, 0, 1});
  r.SetPropertyBlock(block);
  EXPECT_EQ(material->color, (Color{0, 0, 1, 1})) << "the shared material is untouched";

  DrawList list = w.Build();
  ASSERT_EQ(list.items().size(), 1u);
  EXPECT_EQ(list.items()[0].kind, engine::DrawItem::Kind::Geometry);
  ASSERT_EQ(list.vertices().size(), 3u);
  const auto& v = list.vertices();
  EXPECT_NEAR(v[1].position.x, 1, 1e-5f);  // (1, 0) turned a quarter, doubled, moved
  EXPECT_NEAR(v[1].position.y, 4, 1e-5f);
  // (0, 1) doubled is (0, 2), a quarter turn makes it (-2, 0), and the move by (1, 2) gives (-1,
  // 2).
  EXPECT_NEAR(v[2].position.x, -1, 1e-5f);
  EXPECT_NEAR(v[2].position.y, 2, 1e-5f);
  EXPECT_EQ(v[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(v[2].uv, (Vector2{0, 1}));
  EXPECT_TRUE(r.isVisible());

  // The view ends at x 5.4, so the mesh is far outside it. Visibility must follow the move at
  // once, before another list is built.
  o.transform().SetPosition({50, 2});
  EXPECT_FALSE(r.isVisible());
  EXPECT_TRUE(w.Build().items().empty());

  // Triangles naming a missing vertex are refused, with one log line however often drawn.
  o.transform().SetPosition({1, 2});
  // With three vertices the highest valid index is 2. The object had to come back into view first,
  // or the empty lists would say nothing about the bad index.
  mesh->triangles = {0, 1, 7};
  engine::LogCapture log;
  EXPECT_TRUE(w.Build().items().empty());
  EXPECT_TRUE(w.Build().items().empty());
  EXPECT_EQ(log.Count("RENDER: mesh"), 1);
}

TEST(MeshRenderer, IsVisibleExactlyWhenItsWorldBoundsOverlapTheView) {
  World w;
  w.camera->transform().SetPosition({0, 1000, -10});  // far up the world, as a long climb is
  auto& parent = w.fe.engine.CreateObject("Squid");
  // The limb hangs off a parent, and the loops turn, scale and move the parent, so the bounds have
  // to come through both transforms.
  auto& limb = w.fe.engine.CreateObject("Limb", &parent.transform());
  limb.transform().SetLocalPosition({0.5f, -0.25f, 0});
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->triangles = {0, 1, 2};
  limb.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
  auto& r = limb.AddComponent<engine::MeshRenderer>();
  // Read once, as the camera stays still from here on.
  const engine::Rect view = w.camera->ViewRect();
  int seen = 0, unseen = 0;
  // A limb-sized mesh and a speck well off its object's origin, across each edge of the view,
  // turned and stretched, in small steps.
  for (const auto& vertices :
       {std::vector<engine::Vector3>{{-0.2f, 0, 0}, {1.4f, 0.1f, 0}, {0.3f, 2.2f, 0}},
        std::vector<engine::Vector3>{{3, 0, 0}, {3.02f, 0, 0}, {3, 0.02f, 0}}}) {
    mesh->vertices = vertices;
    mesh->RecalculateBounds();
    for (float turn : {0.0f, 37.0f, 90.0f, 211.0f}) {
      // One plain scale, one that stretches and squashes, and one that mirrors, where a minimum
      // and maximum could change places.
      for (Vector2 scale : {Vector2{1, 1}, Vector2{2.5f, 0.4f}, Vector2{-1, 1}}) {
        parent.transform().SetRotation(turn);
        parent.transform().SetLocalScale({scale.x, scale.y, 1});
        // Goes from 4 units on one side of an edge to 4 on the other. With 4 edges, 4 turns, 3
        // scales and 2 shapes that makes about 77,000 checks.
        for (float d = -4; d <= 4; d += 0.01f) {
          for (Vector2 at : {Vector2{view.x + d, view.y + view.height / 2},
                             Vector2{view.x + view.width + d, view.y + view.height / 2},
                             Vector2{view.x + view.width / 2, view.y + d},
                             Vector2{view.x + view.width / 2, view.y + view.height + d}}) {
            parent.transform().SetPosition({at.x, at.y});
            const engine::Bounds b = r.WorldBounds();
            // Bounds that merely touch the edge of the view count as overlapping.
            const bool overlaps = b.max().x >= view.x && b.min().x <= view.x + view.width &&
                                  b.max().y >= view.y && b.min().y <= view.y + view.height;
            ASSERT_EQ(r.isVisible(), overlaps)
                << "turned " << turn << ", at " << at.x << ", " << at.y;
            (overlaps ? seen : unseen) += 1;
          }
        }
      }
    }
  }
  // Guards the loop itself: if nearly all positions fell on one side, a constant answer could
  // pass.
  EXPECT_GT(seen, 1000);
  EXPECT_GT(unseen, 1000);
}

TEST(ParticleSystem, BurstsFlyFallFadeAndEnd) {
  World w;
  auto& o = w.fe.engine.CreateObject("Crash");
  o.transform().SetPosition({0, 5});
  auto& ps = o.AddComponent<engine::ParticleSystem>();
  ps.burstCount = 30;
  // Equal ends leave nothing to chance: all 30 particles live one second, and with no starting
  // speed gravity alone moves them.
  ps.startLifetime = {1, 1};
  ps.startSpeed = {0, 0};
  ps.gravity = {0, -10};
  ps.startColor = {1, 1, 1, 1};
  ps.endColor = {1, 0, 0, 0};
  ps.destroyWhenDone = true;
  ps.SetSortingLayerByName("Foreground");
  w.fe.Frames(1);  // Start plays the burst
  EXPECT_EQ(ps.particleCount(), 30);
  DrawList list = w.Build();
  ASSERT_EQ(list.items().size(), 1u);
  EXPECT_EQ(list.items()[0].layer, engine::SortingLayer::Foreground);
  EXPECT_EQ(list.items()[0].builtin, engine::BuiltinTexture::SoftCircle);
  // Four corners for each particle, with the whole burst in a single draw item.
  EXPECT_EQ(list.vertices().size(), 4u * 30);
  EXPECT_GT(list.vertices()[0].color.a, 0.9f);

  w.fe.Frames(30);  // half a second of falling: y = 5 - 10/2 * 0.25 = 3.75 or so
  list = w.Build();
  const auto& v = list.vertices();
  // Corners 0 and 2 lie opposite each other, so their mean is the particle's centre whatever its
  // size.
  const float cy = (v[0].position.y + v[2].position.y) / 2;
  EXPECT_NEAR(cy, 3.75f, 0.2f);
  // Halfway through its life a particle is halfway between its colours: alpha and green have both
  // gone from 1 to 0.5.
  EXPECT_NEAR(v[0].color.a, 0.5f, 0.05f);
  EXPECT_NEAR(v[0].color.g, 0.5f, 0.05f);

  // Emitted about half a second after the burst, so these five outlive it by the same time.
  ps.Emit(5);
  EXPECT_EQ(ps.particleCount(), 35);
  // The system destroys its own object when done, after which ps would dangle. The handle can
  // still be asked, which is why it is checked before ps is used again.
  engine::Weak<engine::ParticleSystem> handle(ps);
  w.fe.Frames(31);  // the burst has died, the late five live on
  ASSERT_TRUE(handle);
  EXPECT_EQ(ps.particleCount(), 5);
  // The late five are now 71 frames old, past their 60-frame life.
  w.fe.Frames(40);
  EXPECT_FALSE(handle) << "gone once its last particle died";
  EXPECT_EQ(w.fe.engine.Find("Crash"), nullptr);
}

TEST(ParticleSystem, StreamsAtItsRateForItsDuration) {
  World w;
  auto& ps = w.fe.engine.CreateObject("Smoke").AddComponent<engine::ParticleSystem>();
  ps.burstCount = 0;
  ps.rateOverTime = 60;
  ps.duration = 0.5f;
  // Far longer than the test runs, so no particle dies and the count equals the number emitted: 60
  // a second for half a second is 30.
  ps.startLifetime = {10, 10};
  w.fe.Frames(61);
  EXPECT_NEAR(ps.particleCount(), 30, 1);
  EXPECT_FALSE(ps.isPlaying());
  // Playing ends with the emission, but the system stays alive while particles remain.
  EXPECT_TRUE(ps.IsAlive());
}

TEST(TrailRenderer, FollowsTheObjectTapersAndForgetsOldPoints) {
  World w;
  auto& o = w.fe.engine.CreateObject("Squid");
  auto& trail = o.AddComponent<engine::TrailRenderer>();
  trail.time = 0.5f;
  trail.startWidth = 1;
  trail.endWidth = 0;
  trail.minVertexDistance = 0.1f;
  for (int i = 0; i < 40; ++i) {
    // A step of 0.2 is over the minimum vertex distance of 0.1, so no frame's point is dropped for
    // being too close. The 40 frames last longer than the trail's half second, so the oldest
    // points must already be gone.
    o.transform().SetPosition({0, i * 0.2f});
    w.fe.Frames(1);
  }
  EXPECT_NEAR(trail.positionCount(), 0.5 * 60, 2) << "half a second of points";
  DrawList list = w.Build();
  ASSERT_EQ(list.items().size(), 1u);
  const auto& v = list.vertices();
  // Vertices come in left and right pairs from the tail to the head, so the last two are at the
  // object and the first two at the oldest point.
  const Vector2 headLeft = v[v.size() - 2].position, headRight = v.back().position;
  EXPECT_NEAR(Vector2::Distance(headLeft, headRight), 1, 0.01f) << "full width at the object";
  EXPECT_LT(Vector2::Distance(v[0].position, v[1].position), 0.1f) << "narrow at the tail";

  // This is where the loop left it, 39 * 0.2, so there is no further movement. The next 40 frames
  // outlast the half second for which points are kept.
  o.transform().SetPosition({0, 7.8f});  // stays put: the trail drains away
  w.fe.Frames(40);
  // The point at the object itself may stay, but one point makes no strip, so nothing is drawn.
  EXPECT_LE(trail.positionCount(), 1);
  EXPECT_TRUE(w.Build().items().empty());
}

}  // namespace
