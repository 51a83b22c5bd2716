#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "TentacleTestSupport.h"
#include "engine/render/MeshRenderer.h"

using engine::Vector2;
using tentacletest::StillSetup;
using tentacletest::TentacleFixture;
using Layout = Tentacle::UVsLayout;

namespace {

constexpr Layout kLayouts[] = {Layout::solidColor, Layout::stretchy, Layout::tiled};

Vector2 Turn(Vector2 p, Vector2 about, float degrees) {
  const float r = degrees * engine::kDeg2Rad;
  const Vector2 d = p - about;
  return about +
         Vector2{d.x * std::cos(r) - d.y * std::sin(r), d.x * std::sin(r) + d.y * std::cos(r)};
}

float SignedArea(Vector2 a, Vector2 b, Vector2 c) {
  return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

#define EXPECT_NEAR_V(a, b, tol)    \
  do {                              \
    EXPECT_NEAR((a).x, (b).x, tol); \
    EXPECT_NEAR((a).y, (b).y, tol); \
  } while (0)

// A straight tentacle with its bodies at (0, 0), (0, 1), (0, 2) and (0, 3).
struct Straight : TentacleFixture {
  Tentacle* t = nullptr;
  Straight(content::TentacleSetup s) {
    t = &Build(s);
    Hold(*t);
    Place(*t, {Vector2{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    Steps(1);
  }
};

TEST(TentacleMesh, CountsCapsAndTrianglesForEachLayoutAndSegmentCount) {
  struct Case {
    int s, pc, tc;
  };
  // The defaults, caps of every size class (odd and even, steps that divide 180 and that do not),
  // the shortest centre line, and odd vertex counts (a degenerate last triangle).
  const Case cases[] = {{12, 0, 4}, {12, 2, 4}, {12, 6, 4}, {2, 0, 0},
                        {5, 1, 3},  {7, 3, 0},  {4, 0, 5},  {20, 7, 7}};
  for (Layout layout : kLayouts) {
    for (const Case& c : cases) {
      SCOPED_TRACE("layout " + std::to_string(static_cast<int>(layout)) + ", s " +
                   std::to_string(c.s) + ", pc " + std::to_string(c.pc) + ", tc " +
                   std::to_string(c.tc));
      content::TentacleSetup setup = StillSetup();
      setup.smoothness = c.s;
      setup.pivotCapSmoothness = c.pc;
      setup.tipCapSmoothness = c.tc;
      setup.textureType = layout;
      Straight w(setup);
      const engine::Mesh& mesh = TentacleFixture::MeshOf(*w.t);
      const int n = c.tc + 2 * c.s + c.pc, h = (c.pc + 1) / 2, r0 = n - c.pc - 1 + h;
      const int m = n % 2 == 0 ? 3 * (n - 2) : 3 * (n - 1);
      ASSERT_EQ(static_cast<int>(mesh.vertices.size()), n);
      ASSERT_EQ(static_cast<int>(mesh.uv.size()), n);
      ASSERT_EQ(static_cast<int>(mesh.triangles.size()), m);
      EXPECT_EQ(mesh.name, "Tentacle's Mesh");
      const std::vector<Vector2> v = TentacleFixture::Outline(*w.t);

      // The pivot end spans the full width (shape 1), left then right.
      EXPECT_NEAR_V(v[h], Vector2(-1.2f, 0), 1e-4f);
      EXPECT_NEAR_V(v[r0], Vector2(1.2f, 0), 1e-4f);
      // Tip cap: the last left vertex turned about the tip, 180 + k * step degrees.
      const Vector2 tip{0, 3};
      for (int k = 1; k <= c.tc; ++k) {
        const float angle = static_cast<float>(180 + k * (180 / (c.tc + 1)));
        EXPECT_NEAR_V(v[h + c.s + c.tc - k], Turn(v[h + c.s - 1], tip, angle), 1e-4f);
      }
      // Pivot cap: R0 turned about the pivot, behind it.
      for (int k = 1; k <= c.pc; ++k) {
        const int index = k <= h ? h - k : n - (k - h);
        const float angle = static_cast<float>(180 + k * (180 / (c.pc + 1)));
        EXPECT_NEAR_V(v[index], Turn(v[r0], {0, 0}, angle), 1e-4f);
        EXPECT_LT(v[index].y, 0) << "the pivot cap lies behind the pivot";
      }

      // The triangles tile the outline exactly once, all clockwise.
      double outline = 0, covered = 0;
      for (int i = 0; i < n; ++i) {
        const Vector2 a = v[i], b = v[(i + 1) % n];
        outline += 0.5 * (a.x * b.y - b.x * a.y);
      }
      for (int i = 0; i < m; i += 3) {
        for (int k = 0; k < 3; ++k) ASSERT_LT(mesh.triangles[i + k], n);
        const float area =
            SignedArea(v[mesh.triangles[i]], v[mesh.triangles[i + 1]], v[mesh.triangles[i + 2]]);
        if (std::fabs(area) < 1e-6f) {
          EXPECT_TRUE(n % 2 == 1 && i == m - 3) << "only the last triangle of an odd outline";
          continue;
        }
        EXPECT_LT(area, 0) << "triangle " << i / 3 << " winds clockwise";
        covered += area;
      }
      EXPECT_LT(outline, 0) << "the outline runs clockwise";
      EXPECT_NEAR(covered, outline, 1e-3);

      // Texture coordinates: (0.5, 0.5) everywhere, or across 0..1 and along by 2 x width.
      if (layout == Layout::solidColor) {
        for (const Vector2& uv : mesh.uv) EXPECT_EQ(uv, (Vector2{0.5f, 0.5f}));
      } else {
        EXPECT_EQ(mesh.uv[h], (Vector2{0, 0}));
        EXPECT_EQ(mesh.uv[r0], (Vector2{1, 0}));
        for (int i = 1; i < c.s; ++i) {
          EXPECT_EQ(mesh.uv[h + i].x, 0);
          EXPECT_EQ(mesh.uv[h + n - 1 - c.pc - i].x, 1);
          EXPECT_GT(mesh.uv[h + i].y, mesh.uv[h + i - 1].y);
        }
        EXPECT_NEAR(mesh.uv[h + c.s - 1].y, 3 / (2 * 1.2f), 1e-5f);  // length / (2 w)
      }
    }
  }
}

TEST(TentacleMesh, CountsChangedAfterSetUpGiveTheMeshALimbBuiltWithThemHas) {
  // What the build keeps between frames (weights, cap turns, triangles) must follow new counts;
  // the bounds are always the box of the vertices just placed.
  struct Counts {
    int s, pc, tc;
  };
  const Counts from{12, 2, 4}, to[] = {{7, 3, 5}, {12, 0, 1}, {20, 2, 4}};
  const std::array<Vector2, 4> bent = {Vector2{0, 0}, {0.5f, 1}, {-0.3f, 2}, {1, 3}};
  const auto meshOf = [&bent](Counts built, const Counts* changed) {
    content::TentacleSetup setup = StillSetup();
    setup.smoothness = built.s;
    setup.pivotCapSmoothness = built.pc;
    setup.tipCapSmoothness = built.tc;
    Straight w(setup);
    TentacleFixture::Place(*w.t, bent);
    w.Steps(1);
    if (changed) {
      w.t->smoothness = changed->s;
      w.t->pivotCapSmoothness = changed->pc;
      w.t->tipCapSmoothness = changed->tc;
      w.Steps(1);
    }
    return TentacleFixture::MeshOf(*w.t);
  };
  for (const Counts& c : to) {
    SCOPED_TRACE("s " + std::to_string(c.s) + ", pc " + std::to_string(c.pc) + ", tc " +
                 std::to_string(c.tc));
    const engine::Mesh changed = meshOf(from, &c), fresh = meshOf(c, nullptr);
    EXPECT_EQ(changed.vertices, fresh.vertices);
    EXPECT_EQ(changed.triangles, fresh.triangles);
    engine::Mesh box = changed;
    box.RecalculateBounds();
    EXPECT_EQ(changed.bounds.center, box.bounds.center);
    EXPECT_EQ(changed.bounds.size, box.bounds.size);
  }
}

TEST(TentacleMesh, SolidAndStretchyUploadCoordinatesOnceTiledFollowsTheLength) {
  struct Case {
    Layout layout;
    bool uploadsAgain;
    float tipV;  // along-coordinate at the tip end once stretched to twice the rest length
  };
  const Case cases[] = {
      {Layout::solidColor, false, 0.5f},
      {Layout::stretchy, false, 1.25f},  // keeps the first frame's repeats: it stretches
      {Layout::tiled, true, 2.5f},       // repeats twice as often
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    content::TentacleSetup setup = StillSetup();
    setup.textureType = c.layout;
    Straight w(setup);
    TentacleFixture::Place(*w.t, {Vector2{0, 0}, {0, 2}, {0, 4}, {0, 6}});
    w.Steps(1);
    engine::Mesh& mesh = *w.t->Pivot()->GetComponent<engine::MeshFilter>()->sharedMesh;
    EXPECT_NEAR(mesh.uv[11].y, c.tipV, 1e-5f);
    EXPECT_NEAR(TentacleFixture::Outline(*w.t)[11].y, 6, 1e-4f) << "the shape follows at once";
    mesh.uv.clear();
    w.Steps(1);
    EXPECT_EQ(!mesh.uv.empty(), c.uploadsAgain);
  }
}

TEST(TentacleMesh, ColorRecoloursTheRendererNotTheMaterial) {
  content::TentacleSetup setup = StillSetup();
  setup.color = {0, 1, 0, 1};
  Straight w(setup);
  const auto* renderer = w.t->Pivot()->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(renderer->EffectiveColor(), (engine::Color{0, 1, 0, 1})) << "the scene's colour";
  const engine::MaterialPtr material = renderer->material;
  w.t->SetColor({1, 0, 0, 1});
  EXPECT_EQ(w.t->Color(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(renderer->EffectiveColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(renderer->material, material);
  EXPECT_EQ(material->color, engine::Color::White());
}

TEST(TentacleMesh, OutOfViewItWaitsAndItsBoundsBringItBackWhenTheTipSwingsIn) {
  // The pivot is far from the tentacle's own object, so the tip must be measured in the pivot's
  // space (where the mesh lives) for the bounds to be right.
  Straight w(StillSetup());
  TentacleFixture::Place(*w.t, {Vector2{-6, 0}, {-6, 1}, {-6, 2}, {-6, 3}});
  w.Steps(1);
  const std::vector<Vector2> before = TentacleFixture::Outline(*w.t);
  EXPECT_NEAR(before[0].x, -7.2f, 1e-4f);

  w.LookAway();
  TentacleFixture::Place(*w.t, {Vector2{-6, 0}, {-6, 1}, {-2, 0}, {4, 0}});
  w.Steps(1);
  EXPECT_EQ(TentacleFixture::Outline(*w.t), before) << "not rebuilt out of view";
  const engine::Bounds b = TentacleFixture::MeshOf(*w.t).bounds;
  const float grow = 1.2f * 0.3f * 2.5f;
  EXPECT_NEAR(b.max().x, 10 + grow / 2, 1e-4f) << "the tip, in the pivot's space";
  EXPECT_NEAR(b.min().x, -1.2f - grow / 2, 1e-4f);

  // Only the tip's side comes into view: the view starts at x 3.7, the old mesh ends at -4.8.
  w.camera->transform().SetPosition({9.1f, 0, -10});
  w.Steps(1);
  const std::vector<Vector2> after = TentacleFixture::Outline(*w.t);
  EXPECT_NE(after, before);
  // The last left vertex sits the tip's half-width away from it: 1.2 x shape(11 / 12).
  EXPECT_NEAR(Vector2::Distance(after[11], {4, 0}), 1.2f * (1 - 0.7f * 11 / 12), 1e-4f)
      << "rebuilt up to the tip";
}

}  // namespace
