// A physics world with a camera looking at the origin, and tentacles built as the scene builds
// them, placed and held where a test wants them.
#pragma once

#include <array>
#include <vector>

#include "../engine/physics/PhysicsTestSupport.h"
#include "content/prefabs/TentacleTemplate.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "tentacle/Tentacle.h"

namespace tentacletest {

/// A tentacle that moves only when told: pinned, no animation, no gravity, springs that hold.
inline content::TentacleSetup StillSetup() {
  content::TentacleSetup s;
  s.length = 3;
  s.width = 1.2f;
  s.tipShape = 0.3f;
  s.animation = Tentacle::Animations::none;
  s.drag = 0;
  s.stiffness = 0;  // rods
  s.mass = 4;       // 1 kg a body
  return s;
}

struct TentacleFixture : physicstest::PhysicsFixture {
  engine::Camera* camera = nullptr;
  TentacleFixture() {
    engine::GameObject& c = Make("Main Camera");
    c.transform().SetPosition({0, 0, -10});
    camera = &c.AddComponent<engine::Camera>();
  }

  /// Builds a tentacle with its pivot at `at`, laid out along +y turned by rotation degrees.
  Tentacle& Build(const content::TentacleSetup& setup, engine::Vector2 at = {},
                  float rotation = 0) {
    engine::GameObject& o = content::BuildTentacle(f.engine, -1, setup, {at.x, at.y, 0}, rotation);
    return *o.GetComponent<Tentacle>();
  }

  /// The four bodies, pivot first.
  static std::array<engine::Rigidbody2D*, 4> Bodies(const Tentacle& t) {
    return {t.Pivot(), t.Segments()[0], t.Segments()[1], t.Tip()};
  }
  /// Makes every body static, so poses set by the test hold through the steps.
  static void Hold(const Tentacle& t) {
    for (engine::Rigidbody2D* b : Bodies(t)) b->SetBodyType(engine::RigidbodyType2D::Static);
  }
  static void Place(const Tentacle& t, const std::array<engine::Vector2, 4>& at) {
    for (std::size_t i = 0; i < 4; ++i) Bodies(t)[i]->SetPosition(at[i]);
  }
  static const engine::Mesh& MeshOf(const Tentacle& t) {
    return *t.Pivot()->GetComponent<engine::MeshFilter>()->sharedMesh;
  }
  /// The mesh's outline back in world space.
  static std::vector<engine::Vector2> Outline(const Tentacle& t) {
    std::vector<engine::Vector2> out;
    for (const engine::Vector3& v : MeshOf(t).vertices) {
      out.push_back(t.Pivot()->transform().TransformPoint(v));
    }
    return out;
  }
  /// Looks far away, so nothing of the tentacles near the origin is in view.
  void LookAway() { camera->transform().SetPosition({500, 500, -10}); }
  void LookBack() { camera->transform().SetPosition({0, 0, -10}); }
};

}  // namespace tentacletest
