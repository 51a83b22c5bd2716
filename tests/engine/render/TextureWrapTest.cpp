/*
 * Checks that triangles whose texture coordinates leave 0..1 are cut at the whole numbers, so that
 * a piece samples within one repeat. The first test calls the cutting function directly and ties
 * position to texture coordinate by a factor of 10, which lets it work out from an output vertex
 * which repeat it came from. The second sends one tall quad through a mesh renderer with three
 * materials and reads from the draw list whether cutting took place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureWrap.h"

namespace {

using engine::DrawVertex;
using engine::Vector2;

// Adds up half the absolute cross product of each index triple, so winding does not matter. A gap
// between the pieces lowers the sum and an overlap raises it, which is why the test compares it
// with the uncut triangle.
float Area(const std::vector<DrawVertex>& v, const std::vector<int>& idx) {
  float sum = 0;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    sum += std::fabs(0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)));
  }
  return sum;
}

TEST(TextureWrap, CutsTrianglesAtEachRepeatAndKeepsTheTextureWhereItWas) {
  struct Case {
    const char* name;
    Vector2 a, b, c;  // texture coordinates; positions are the same values times 10
    // A lower bound, since a cut polygon may be split into triangles in more than one way. In
    // "along three repeats" v runs from 0.5 to 2.5 and crosses 1 and 2, which leaves three bands
    // and so at least three triangles.
    std::size_t minTriangles;
  };
  const Case cases[] = {
      {"inside one repeat", {0.1f, 0.2f}, {0.9f, 0.2f}, {0.1f, 0.9f}, 1},
      {"inside a later repeat", {1.2f, 2.1f}, {1.8f, 2.1f}, {1.2f, 2.9f}, 1},
      {"along three repeats", {0, 0.5f}, {1, 0.5f}, {0, 2.5f}, 3},
      {"below zero and across", {-0.5f, -0.5f}, {1.5f, -0.5f}, {0.5f, 1.5f}, 4},
      {"ending on a whole number", {0, 0}, {1, 0}, {0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DrawVertex> in;
    for (Vector2 uv : {c.a, c.b, c.c}) in.push_back({uv * 10, engine::Color::White(), uv});
    std::vector<DrawVertex> out;
    std::vector<int> idx;
    engine::RepeatTextureCoordinates(in, {0, 1, 2}, out, idx);
    ASSERT_EQ(idx.size() % 3, 0u);
    EXPECT_GE(idx.size() / 3, c.minTriangles);
    EXPECT_NEAR(Area(out, idx), Area(in, {0, 1, 2}), 1e-3f) << "covers the same ground once";
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      // Each piece sits inside one repeat: its coordinates are the original ones less the same
      // whole numbers at all three corners.
      const DrawVertex& first = out[idx[t]];
      // The whole numbers taken off this piece. A corner at position (5, 15) with uv (0.5, 0.5)
      // gives (0.5, 1.5) - (0.5, 0.5) = (0, 1).
      const Vector2 cell = first.position / 10 - first.uv;
      EXPECT_NEAR(cell.x, std::round(cell.x), 1e-4f);
      EXPECT_NEAR(cell.y, std::round(cell.y), 1e-4f);
      for (int k = 0; k < 3; ++k) {
        const DrawVertex& v = out[idx[t + k]];
        EXPECT_GE(v.uv.x, 0);
        // The upper bound is inclusive: a corner on a cut has to read 1, not 0, for the piece
        // below it, or the texture would run backwards across that piece.
        EXPECT_LE(v.uv.x, 1);
        EXPECT_GE(v.uv.y, 0);
        EXPECT_LE(v.uv.y, 1);
        const Vector2 d = v.position / 10 - v.uv - cell;
        EXPECT_NEAR(d.x, 0, 1e-4f);
        EXPECT_NEAR(d.y, 0, 1e-4f);
      }
    }
  }
}

TEST(TextureWrap, MeshRendererRepeatsOnlyForARepeatingTexturedMaterial) {
  enginetest::FakeEngine fe;
  auto& cam = fe.engine.CreateObject("Main Camera").AddComponent<engine::Camera>();
  auto& o = fe.engine.CreateObject("Limb");
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}, {0, 3, 0}};
  mesh->uv = {{0, 0}, {1, 0}, {1, 3}, {0, 3}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  mesh->RecalculateBounds();
  o.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
  auto& r = o.AddComponent<engine::MeshRenderer>();
  struct Case {
    bool texture;
    engine::TextureWrapMode mode;
    bool repeats;
  };
  for (const Case& c : {Case{true, engine::TextureWrapMode::Repeat, true},
                        Case{true, engine::TextureWrapMode::Clamp, false},
                        Case{false, engine::TextureWrapMode::Repeat, false}}) {
    auto material = std::make_shared<engine::Material>();
    if (c.texture) material->texture = engine::MakeSprite("squid/tentacle_rings.svg", {2, 2});
    material->wrapMode = c.mode;
    // The object and its mesh are shared by the cases; only the material is swapped before the
    // draw list is built again.
    r.material = material;
    engine::DrawList list;
    engine::Renderer::BuildDrawList(cam, 0, list);
    ASSERT_EQ(list.items().size(), 1u);
    float top = 0;
    for (const DrawVertex& v : list.vertices()) top = std::max(top, v.uv.y);
    // The quad's v runs to 3. Cut into repeats it never passes 1; left alone it reaches the list
    // as 3, also for a clamped texture.
    EXPECT_EQ(top, c.repeats ? 1.0f : 3.0f);
    // An uncut quad keeps its 4 vertices, so more than 4 means that pieces were made.
    EXPECT_EQ(list.vertices().size() > 4, c.repeats);
  }
}

}  // namespace
