#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "PhysicsTestSupport.h"
#include "ValidPolygons.h"
#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/SafePolygon.h"

using namespace engine;
using physicstest::Listener;
using physicstest::PhysicsFixture;

namespace {

// A U: the notch between the arms is outside the shape.
const std::vector<Vector2> kU = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

float Area(const std::vector<std::vector<Vector2>>& pieces) {
  float a = 0;
  for (const auto& p : pieces) a += SignedArea2(p) / 2;
  return a;
}

TEST(ConvexDecompositionTest, SplitsOutlinesIntoConvexPiecesCoveringTheSameArea) {
  struct Case {
    const char* name;
    std::vector<Vector2> outline;
    float area;
    bool simple;
    std::size_t minPieces, maxPieces;
  };
  std::vector<Vector2> circle;
  for (int i = 0; i < 20; ++i) circle.push_back({std::cos(i * kPi / 10), std::sin(i * kPi / 10)});
  std::vector<Vector2> clockwiseU(kU.rbegin(), kU.rend());
  const Case cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, true, 1, 1},
      {"U", kU, 7, true, 3, 4},
      {"clockwise U", clockwiseU, 7, true, 3, 4},
      {"20-gon over the 8-point limit", circle, SignedArea2(circle) / 2, true, 3, 4},
      {"square with repeated and collinear points",
       {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
       1,
       true,
       1,
       1},
      {"bow tie falls back to its hull", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 1, false, 1, 1},
      {"a line", {{0, 0}, {1, 0}, {2, 0}}, 0, true, 0, 0},
      {"too few", {{0, 0}, {1, 0}}, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConvexSplit split = SplitIntoConvex(c.outline, 8);
    EXPECT_EQ(split.simple, c.simple);
    EXPECT_GE(split.pieces.size(), c.minPieces);
    EXPECT_LE(split.pieces.size(), c.maxPieces);
    EXPECT_NEAR(Area(split.pieces), c.area, 1e-4f);
    for (const auto& piece : split.pieces) {
      EXPECT_GE(piece.size(), 3u);
      EXPECT_LE(piece.size(), 8u);
      EXPECT_GT(SignedArea2(piece), 0) << "counter-clockwise";
      EXPECT_EQ(ConvexHull(piece).size(), piece.size()) << "convex";
    }
  }
}

struct PolygonColliderTest : ::testing::Test, PhysicsFixture {};

TEST_F(PolygonColliderTest, AConcaveOutlineCollidesWhereItIsAndNotInItsNotch) {
  auto& cup = Make("cup", {10, 0});
  auto& poly = cup.AddComponent<PolygonCollider2D>();
  poly.SetPath(0, kU);
  Steps(1);
  EXPECT_GE(poly.pieceCount(), 3);
  EXPECT_EQ(Physics2D::OverlapPoint({10.5f, 2.5f}), &poly) << "left arm";
  EXPECT_EQ(Physics2D::OverlapPoint({12.5f, 2.5f}), &poly) << "right arm";
  EXPECT_EQ(Physics2D::OverlapPoint({11.5f, 2.5f}), nullptr) << "the notch";
  EXPECT_NEAR(poly.bounds().size.x, 3.0f, 1e-4f);
  // A ball dropped into the notch rests on the inner floor, not on the arms' tops.
  world.SetGravity({0, -10});
  auto& ball = Make("ball", {11.5f, 6});
  ball.AddComponent<Rigidbody2D>();
  ball.AddComponent<CircleCollider2D>().SetRadius(0.3f);
  auto& log = ball.AddComponent<Listener>();
  Steps(120);
  EXPECT_NEAR(ball.transform().position().y, 1.3f, 0.05f);
  EXPECT_EQ(log.log, std::vector<std::string>{"hit:cup"});
}

TEST_F(PolygonColliderTest, PathsRebuiltEveryStepOnAMovingBodyKeepOneContact) {
  // Like a tentacle tip: the outline changes each physics step while touching a wall.
  auto& wall = Make("wall", {0, 0});
  auto& wallBox = wall.AddComponent<CircleCollider2D>();
  wallBox.SetRadius(2);
  auto& tip = Make("tip", {2.5f, 0});
  auto& rb = tip.AddComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  auto& poly = tip.AddComponent<PolygonCollider2D>();
  auto& log = tip.AddComponent<Listener>();
  for (int i = 0; i < 60; ++i) {
    const float h = 0.5f + 0.01f * static_cast<float>(i % 7);  // the face on the wall stays
    poly.SetPoints({{-1, -h}, {0, -0.2f}, {1, -h}, {1, h}, {0, 0.2f}, {-1, h}});
    rb.SetVelocity({-1, 0});
    Steps(1);
  }
  EXPECT_EQ(log.log, std::vector<std::string>{"hit:wall"});
  LogCapture capture;
  poly.SetPoints({{0, 0}, {1, 0}});  // not a shape: no collision, no crash
  Steps(2);
  EXPECT_TRUE(capture.Contains("PHYSICS"));
}

}  // namespace

namespace {

TEST_F(PolygonColliderTest, CrossingOutlinesSetEveryStepAreReportedOnceAProcess) {
  PolygonCollider2D::ResetWarningsForTests();
  // Two limbs, as a squid has eight, each curling into a bow tie a little larger every step.
  auto& first = Make("limb 1").AddComponent<PolygonCollider2D>();
  auto& second = Make("limb 2", {5, 0}).AddComponent<PolygonCollider2D>();
  LogCapture log;
  for (int i = 0; i < 5; ++i) {
    const float s = 1 + 0.1f * static_cast<float>(i);
    for (PolygonCollider2D* poly : {&first, &second})
      poly->SetPath(0, {{0, 0}, {s, s}, {s, 0}, {0, s}});
    Steps(1);
    EXPECT_EQ(first.pieceCount(), 1) << "its hull";
    EXPECT_EQ(second.pieceCount(), 1) << "its hull";
  }
  EXPECT_EQ(log.Count("crosses itself"), 1);
}

TEST(SafePolygonTest, GivesWhatBox2DsSetGivesForWellFormedPolygons) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> angle(0, 6.2831853f), unit(-1, 1);
  for (int round = 0; round < 500; ++round) {
    // Points on an ellipse, well apart, in shuffled order: convex, no three in a line.
    const int n = 3 + round % 6;
    const Vector2 centre{unit(random) * 50, unit(random) * 50};
    const float rx = 0.2f + std::fabs(unit(random)) * 3, ry = 0.2f + std::fabs(unit(random)) * 3;
    const float start = angle(random);
    std::vector<Vector2> pts;
    for (int k = 0; k < n; ++k) {
      const float a = start + 6.2831853f * (static_cast<float>(k) + 0.3f * unit(random)) /
                                  static_cast<float>(n);
      pts.push_back(centre + Vector2{std::cos(a) * rx, std::sin(a) * ry});
    }
    std::shuffle(pts.begin(), pts.end(), random);
    b2Vec2 v[b2_maxPolygonVertices];
    for (int k = 0; k < n; ++k)
      v[k].Set(pts[static_cast<std::size_t>(k)].x, pts[static_cast<std::size_t>(k)].y);
    b2PolygonShape theirs, ours;
    theirs.Set(v, n);
    ASSERT_TRUE(FitPolygon(pts.data(), n, ours)) << "round " << round;
    ASSERT_EQ(ours.m_count, theirs.m_count) << "round " << round;
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(ours.m_vertices[k].x, theirs.m_vertices[k].x) << "round " << round;
      EXPECT_EQ(ours.m_vertices[k].y, theirs.m_vertices[k].y) << "round " << round;
      EXPECT_EQ(ours.m_normals[k].x, theirs.m_normals[k].x) << "round " << round;
      EXPECT_EQ(ours.m_normals[k].y, theirs.m_normals[k].y) << "round " << round;
    }
    EXPECT_EQ(ours.m_centroid.x, theirs.m_centroid.x) << "round " << round;
    EXPECT_EQ(ours.m_centroid.y, theirs.m_centroid.y) << "round " << round;
  }
}

TEST(SafePolygonTest, CornersInConvexOrderGiveTheSortedHullsShapeBitForBit) {
  // Corners round an ellipse, in order or not, squeezed towards a line, towards a weld, far out,
  // or broken: whichever way FitPolygon takes, it must give what the plain hull gives, and a
  // polygon Box2D accepts.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-1, 1);
  enum Kind { inOrder, backwards, star, shuffled, nearlyStraight, nearlyWelded, farOut, broken };
  const auto outline = [&](Kind kind, int n) {
    const float rx = 0.05f + std::fabs(unit(random)), ry = 0.05f + std::fabs(unit(random));
    const Vector2 centre = Vector2{unit(random), unit(random)} * (kind == farOut ? 3e4f : 2.0f);
    const float start = unit(random) * kPi;
    std::vector<Vector2> pts;
    for (int k = 0; k < n; ++k) {
      // A star visits every second corner; 2 and n share no factor for odd n.
      const int at = kind == star ? (2 * k) % n : k;
      const float a = start + 2 * kPi * static_cast<float>(at) / static_cast<float>(n);
      pts.push_back(centre + Vector2{std::cos(a) * rx, std::sin(a) * ry});
    }
    if (kind == backwards) std::reverse(pts.begin(), pts.end());
    if (kind == shuffled) std::shuffle(pts.begin(), pts.end(), random);
    const auto k = static_cast<std::size_t>(random() % static_cast<unsigned>(n));
    const Vector2 next = pts[(k + 1) % pts.size()], prev = pts[(k + pts.size() - 1) % pts.size()];
    // A few rounding steps off the line through its neighbours: the hull's tests and any
    // shortcut's can disagree about such a corner.
    const Vector2 along = next - prev;
    const float tiny = std::ldexp(1.0f, -22 - static_cast<int>(random() % 8)) * along.Magnitude();
    if (kind == nearlyStraight)
      pts[k] = prev + along * (0.5f + 0.4f * unit(random)) +
               Vector2{-along.y, along.x}.Normalized() * (tiny * unit(random));
    if (kind == nearlyWelded)
      pts[k] = next + Vector2{unit(random), unit(random)}.Normalized() *
                          (kPolygonWeld * (1 + unit(random) * 1e-3f));
    // Not a number, or so far out that the hull's products overflow.
    const float wild[] = {NAN, INFINITY, -1.7e38f, 3e9f};
    if (kind == broken) pts[k].y = wild[random() % 4];
    return pts;
  };
  const auto bits = [](const b2PolygonShape& p) {
    std::vector<float> v{static_cast<float>(p.m_count), p.m_centroid.x, p.m_centroid.y};
    for (int i = 0; i < b2_maxPolygonVertices; ++i)
      v.insert(v.end(), {p.m_vertices[i].x, p.m_vertices[i].y, p.m_normals[i].x, p.m_normals[i].y});
    return v;
  };
  // A sliver reaching far out: measured from its far corner, its area rounds away.
  const Vector2 sliver[] = {{13312511, 13323019}, {-5.2e-9f, -5.2e-9f}, {0.0867647f, 0}};
  b2PolygonShape thin;
  EXPECT_TRUE(!FitPolygon(sliver, 3, thin) || physicstest::SoundPolygon(thin));
  int fitted = 0;
  for (int round = 0; round < 8000; ++round) {
    const auto kind = static_cast<Kind>(round % 8);
    std::vector<Vector2> pts =
        outline(kind, kind == star ? 5 + 2 * (round / 8 % 2) : 3 + round / 8 % 6);
    b2PolygonShape direct, hull;
    for (b2PolygonShape* p : {&direct, &hull}) {
      std::fill(p->m_vertices, p->m_vertices + b2_maxPolygonVertices, b2Vec2(7, 7));
      std::fill(p->m_normals, p->m_normals + b2_maxPolygonVertices, b2Vec2(7, 7));
    }
    const int n = static_cast<int>(pts.size());
    const bool fits = FitPolygonByHull(pts.data(), n, hull);
    ASSERT_EQ(FitPolygon(pts.data(), n, direct), fits) << "round " << round;
    // memcmp-like: NaN-free here, and equal floats of either zero sign would hide a difference.
    const std::vector<float> a = bits(direct), b = bits(hull);
    ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float))) << "round " << round;
    EXPECT_TRUE(!fits || physicstest::SoundPolygon(direct)) << "round " << round;
    fitted += fits;
  }
  EXPECT_GT(fitted, 4000);
}

TEST_F(PolygonColliderTest, RandomOutlinesNeverHandBox2DAnInvalidPolygon) {
  auto& limb = Make("limb", {2, 1});
  auto& rb = limb.AddComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  auto& poly = limb.AddComponent<PolygonCollider2D>();
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1, 1);
  LogCapture quiet;  // crossing and degenerate outlines are reported; that is not the point here
  for (int round = 0; round < 3000; ++round) {
    const int n = 3 + round % 14;
    const Vector2 dir = Vector2{unit(random), unit(random)}.Normalized();
    std::vector<Vector2> outline;
    for (int k = 0; k < n; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      switch (round % 4) {
        case 0:  // anywhere
          outline.push_back({unit(random) * 2, unit(random) * 2});
          break;
        case 1:  // nearly on one line, the input that trips Box2D's own hull
          outline.push_back(dir * (unit(random) * 2) +
                            Vector2{-dir.y, dir.x} * (unit(random) * 1e-4f));
          break;
        case 2:  // a tiny circle, corners closer than Box2D's slop
          outline.push_back(Vector2{std::cos(t * 6.2831853f), std::sin(t * 6.2831853f)} *
                            (0.001f + std::fabs(unit(random)) * 0.01f));
          break;
        default:  // a circle of many corners, a few nearly coincident
          outline.push_back(Vector2{std::cos(t * 6.2831853f), std::sin(t * 6.2831853f)} +
                            Vector2{unit(random), unit(random)} * (k % 3 == 0 ? 1e-5f : 0.0f));
          break;
      }
    }
    poly.SetPoints(outline);
    Steps(1);
    ASSERT_EQ(physicstest::InvalidPolygon(poly), "") << "round " << round;
  }
}

}  // namespace
