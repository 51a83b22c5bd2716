#include "content/prefabs/SquidTentacles.h"

#include <algorithm>
#include <string>

#include "content/prefabs/TentacleTemplate.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace content {
namespace {

// Where the limbs leave the body, in the squid's local space: an arc under the head.
constexpr engine::Vector2 kRootCentre{0, -0.3f};
constexpr float kRootRadius = 0.36f;
// The fan: the outermost limbs leave at these angles (degrees, 270 straight down) and point
// a little less far out than they leave.
constexpr float kOuterRootAngle = 62;
constexpr float kPointingShare = 0.35f;

TentacleSetup SquidTentacle(engine::Color colour, Tentacle::UVsLayout layout) {
  TentacleSetup s;
  s.length = 1.7f;
  s.width = 0.12f;
  s.tipShape = 0.3f;
  s.smoothness = 12;
  s.pivotCapSmoothness = 2;
  s.tipCapSmoothness = 4;
  s.textureType = layout;
  s.color = colour;
  s.mass = kSquidTentacleMass;
  s.drag = 3;
  s.stiffness = 7;
  s.dampingRatio = 0.6f;
  s.animation = Tentacle::Animations::wave;
  s.frequency = 7;
  s.amplitude = 260;
  return s;
}

}  // namespace

void LegsAnchor::UpdateLegs() {
  engine::Rigidbody2D* body = squid.Get();
  auto* anchor = GetComponent<engine::Rigidbody2D>();
  if (!body || !anchor) return;
  anchor->SetPosition(body->position());
  anchor->SetRotation(body->rotation());
  anchor->SetVelocity(body->velocity());
  anchor->SetAngularVelocity(body->angularVelocity());
}

SquidLimbs AddSquidTentacles(engine::GameObject& squid, engine::Color colour, int count,
                             Tentacle::UVsLayout layout) {
  SquidLimbs limbs;
  auto* body = squid.GetComponent<engine::Rigidbody2D>();
  if (!body) {
    engine::Log::Warning("TENTACLE", "'" + squid.name + "' has no Rigidbody2D to carry tentacles");
    return limbs;
  }
  count = std::max(0, count);
  engine::EngineContext& e = squid.engine();
  e.BeginBuild();
  const engine::Transform& at = squid.transform();
  engine::GameObject& anchor = e.CreateObject("PlayerLegsAnchor", nullptr, squid.sceneId());
  anchor.transform().SetPosition(at.position());
  anchor.transform().SetRotation(at.rotation());
  auto& anchorBody = anchor.AddComponent<engine::Rigidbody2D>();
  anchorBody.SetBodyType(engine::RigidbodyType2D::Kinematic);
  anchor.AddComponent<LegsAnchor>().squid = body;
  limbs.anchor = &anchor;

  int order = -1;
  engine::SortingLayer layer = engine::SortingLayer::Player;
  if (auto* sprite = squid.GetComponent<engine::SpriteRenderer>()) {
    layer = sprite->sortingLayer;
    order = sprite->sortingOrder - 1;
  }
  for (int i = 0; i < count; ++i) {
    // -1 .. 1 across the fan, 0 for a single limb.
    const float across =
        count > 1 ? 2.0f * static_cast<float>(i) / static_cast<float>(count - 1) - 1 : 0.0f;
    const float rootAngle = 270 + across * kOuterRootAngle;
    const engine::Vector2 offset =
        kRootCentre +
        engine::math::RotateScale({kRootRadius, 0}, rootAngle, engine::Vector3::One());
    const float pointing = 270 + across * kOuterRootAngle * kPointingShare;
    TentacleSetup s = SquidTentacle(colour, layout);
    s.name = "PlayerTentacle " + std::to_string(i + 1);
    s.parent = &anchorBody;
    s.parentOffset = offset;
    s.sortingLayer = layer;
    s.sortingOrder = order;
    // Neighbours start out of step, so the fan never beats as one.
    s.animationDelay = static_cast<float>(i) * 0.35f;
    const engine::Vector3 root = at.TransformPoint({offset.x, offset.y, 0});
    limbs.tentacles.push_back(
        &BuildTentacle(e, squid.sceneId(), s, root, at.rotation() + pointing - 90));
  }
  e.EndBuild();

  // The limbs overlap the body and each other where they leave it; only the world may push them.
  // The squid's own colliders all ride its body, which never collides with itself, so one
  // group for the tips and them is the same rule as every tip ignoring the rest.
  auto found = squid.GetComponentsInChildren<engine::Collider2D>(true);
  std::vector<engine::Collider2D*> group(found.begin(), found.end());
  for (engine::GameObject* t : limbs.tentacles) {
    group.push_back(t->GetComponentInChildren<engine::PolygonCollider2D>());
  }
  engine::Physics2D::IgnoreCollisionsAmong(group);
  return limbs;
}

}  // namespace content
