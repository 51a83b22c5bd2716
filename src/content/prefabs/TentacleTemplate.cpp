/*
 * Turns a TentacleSetup into a root with four child bodies chained by springs, plus a Tentacle on
 * the root that receives the look and the wave settings. Build does the work for both entry
 * points: TentacleTemplate keeps a copy of the setup and runs Build for each instance, while
 * BuildTentacle runs it at once inside a build bracket. The bodies are made from pivot to tip
 * because each spring connects to the body made just before it. Materials are shared between
 * tentacles of the same layout.
 */
#include "content/prefabs/TentacleTemplate.h"

#include <array>
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

// One repeat of a tentacle texture is square: 2 x width along, the full width across. The size
// only sets how finely the art is rasterized.
constexpr engine::Vector2 kTextureSize{2, 2};

// With null art the texture and wrap mode keep their defaults, which gives the flat colour
// material.
engine::MaterialPtr MakeMaterial(const char* name, const char* art) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  if (art) {
    m->texture = engine::MakeSprite(art, kTextureSize);
    m->wrapMode = engine::TextureWrapMode::Repeat;
  }
  return m;
}

void Build(engine::GameObject& root, const TentacleSetup& setup) {
  static constexpr std::array<const char*, 4> kParts = {" Pivot", " Segment 1", " Segment 2",
                                                        " Tip"};
  engine::EngineContext& e = root.engine();
  std::array<engine::Rigidbody2D*, 4> bodies{};
  for (int i = 0; i < 4; ++i) {
    engine::GameObject& o = e.CreateObject(setup.name + kParts[static_cast<std::size_t>(i)],
                                           &root.transform(), root.sceneId());
    // With the default length of 3 the parts sit at y = 0, 1, 2 and 3 under the root.
    o.transform().SetLocalPosition({0, setup.length * static_cast<float>(i) / 3, 0});
    auto& body = o.AddComponent<engine::Rigidbody2D>();
    body.SetMass(setup.mass / 4);
    body.SetDrag(setup.drag);
    body.SetGravityScale(setup.gravity);
    // The tip's outline collider puts its centre of mass mid-limb; turning would only make the
    // chain wobble about it, and the mesh follows positions alone.
    body.SetFreezeRotation(true);
    bodies[static_cast<std::size_t>(i)] = &body;
    // The pivot has no body before it, so four bodies get three springs. The rest distance equals
    // the spacing the parts are laid out with, so the chain starts unstretched.
    if (i > 0) {
      auto& spring = o.AddComponent<engine::SpringJoint2D>();
      spring.SetConnectedBody(bodies[static_cast<std::size_t>(i - 1)]);
      spring.SetDistance(setup.length / 3);
      spring.SetFrequency(setup.stiffness);
      spring.SetDampingRatio(setup.dampingRatio);
    }
  }
  engine::GameObject& pivot = bodies[0]->gameObject();
  auto& pivotHinge = pivot.AddComponent<engine::HingeJoint2D>();
  // `pinned` is read only when there is no parent. Either way the hinge component exists on the
  // pivot, switched off when it has nothing to hold on to.
  if (setup.parent) {
    pivotHinge.SetConnectedBody(setup.parent);
    pivotHinge.SetConnectedAnchor(setup.parentOffset);
  } else {
    pivotHinge.SetEnabled(false);
    if (setup.pinned) bodies[0]->SetBodyType(engine::RigidbodyType2D::Static);
  }
  pivot.AddComponent<engine::MeshFilter>();
  auto& renderer = pivot.AddComponent<engine::MeshRenderer>();
  renderer.sortingLayer = setup.sortingLayer;
  renderer.sortingOrder = setup.sortingOrder;

  engine::GameObject& tip = bodies[3]->gameObject();
  tip.AddComponent<engine::HingeJoint2D>().SetEnabled(false);
  tip.AddComponent<engine::PolygonCollider2D>();

  auto& t = root.AddComponent<Tentacle>();
  t.color = setup.color;
  // Material and layout come from the same setup field, so the art matches the way it is laid
  // along the limb.
  t.material = TentacleMaterial(setup.textureType);
  t.textureType = setup.textureType;
  t.smoothness = setup.smoothness;
  t.pivotCapSmoothness = setup.pivotCapSmoothness;
  t.tipCapSmoothness = setup.tipCapSmoothness;
  t.width = setup.width;
  // With the default tipShape of 0.3 the factor is 0.65 halfway along, and a width of 1.2 ends at
  // 0.36.
  t.shape = engine::Curve::Linear(0, 1, 1, setup.tipShape);
  t.reduction = setup.reduction;
  t.animation = setup.animation;
  t.frequency = setup.frequency;
  t.amplitude = setup.amplitude;
  t.animationDelay = setup.animationDelay;
}

}  // namespace

// The first call makes all three materials, whichever layout it asks for. They live until the
// program ends, and a change to one shows on every tentacle using it.
engine::MaterialPtr TentacleMaterial(Tentacle::UVsLayout layout) {
  static const engine::MaterialPtr solid = MakeMaterial("Tentacle", nullptr);
  static const engine::MaterialPtr suckers =
      MakeMaterial("Tentacle Suckers", "squid/tentacle_suckers.svg");
  static const engine::MaterialPtr rings =
      MakeMaterial("Tentacle Rings", "squid/tentacle_rings.svg");
  switch (layout) {
    case Tentacle::UVsLayout::stretchy:
      return suckers;
    case Tentacle::UVsLayout::tiled:
      return rings;
    case Tentacle::UVsLayout::solidColor:
      break;
  }
  return solid;
}

// The setup is copied, but `parent` inside it is a plain pointer: that body must still exist
// whenever the template is instantiated.
engine::Template TentacleTemplate(TentacleSetup setup) {
  const std::string name = setup.name;
  return engine::Template{name, [setup](engine::GameObject& root) { Build(root, setup); }};
}

engine::GameObject& BuildTentacle(engine::EngineContext& engine, int sceneId,
                                  const TentacleSetup& setup, engine::Vector3 position,
                                  float rotation) {
  engine.BeginBuild();
  engine::GameObject& root = engine.CreateObject(setup.name, nullptr, sceneId);
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  Build(root, setup);
  engine.EndBuild();
  return root;
}

}  // namespace content
