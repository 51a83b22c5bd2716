#include "samples/TentacleSample.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/HexToRGBA.h"
#include "content/prefabs/SquidTentacles.h"
#include "content/prefabs/TentacleTemplate.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "progression/UpgradeData.h"
#include "tentacle/Tentacle.h"
#include "tentacle/TentacleLimbs.h"

namespace content {
namespace {

using Layout = Tentacle::UVsLayout;

constexpr std::array<Layout, 3> kLayouts = {Layout::solidColor, Layout::stretchy, Layout::tiled};
constexpr std::array<float, 3> kColumns = {-4.2f, -2.4f, -0.6f};
// Skins whose tentacle colours the exhibits wear: the top row waves, the middle row swings.
constexpr std::array<std::size_t, 3> kWaveSkins = {0, 1, 3};
constexpr std::array<std::size_t, 3> kSwingSkins = {4, 6, 7};
constexpr std::size_t kCatcherSkin = 5;

engine::Color SkinColour(std::size_t skin) {
  return HexToRGBA(upgrade_catalogue::kSkins[skin].tentacleColour);
}

constexpr float kWaveRow = 8.6f, kSwingRow = -3.0f;
constexpr float kRestReach = 250;

// The stand-in squid climbs its lane for a while, stops, and climbs again.
constexpr float kLaneX = 3.4f;
constexpr float kClimbSpeed = 8;
constexpr float kClimbTime = 1.1f, kStopTime = 0.9f;
constexpr float kLaneBottom = -8, kLaneTop = 12;

// The float bounces about the lower left; the catcher holds it for a while when it comes near.
constexpr engine::Vector2 kFloatBoxMin{-5.1f, -9.0f}, kFloatBoxMax{1.0f, -5.2f};
constexpr float kHoldTime = 1.2f, kRestAfterRelease = 1.0f;
// The float's centre this close to the tip's counts as within the catcher's grasp.
constexpr float kGrasp = 0.8f;

// Climbs and stops the stand-in squid, waving its limbs while it climbs and stilling them and
// letting them swing when it stops, as the squid controller will.
class SampleClimber : public engine::Behaviour {
 public:
  SquidLimbs limbs;
  void FixedUpdate() override {
    auto* body = GetComponent<engine::Rigidbody2D>();
    const float t = engine::Time::time();
    const bool climb = std::fmod(t, kClimbTime + kStopTime) < kClimbTime;
    if (climb != climbing_ || !started_) {
      started_ = true;
      climbing_ = climb;
      if (!climb) StillTentacles(limbs.tentacles);
      AnimateTentacles(limbs.tentacles,
                       climb ? Tentacle::Animations::wave : Tentacle::Animations::swing);
    }
    body->SetVelocity({0, climb ? kClimbSpeed : 0.0f});
    if (body->position().y > kLaneTop) MoveAll({0, kLaneBottom - kLaneTop});
  }

 private:
  bool climbing_ = false, started_ = false;
  // Out of view, the whole rig goes back to the bottom of the lane at once.
  void MoveAll(engine::Vector2 by) {
    auto move = [by](engine::Rigidbody2D* b) { b->SetPosition(b->position() + by); };
    move(GetComponent<engine::Rigidbody2D>());
    move(limbs.anchor->GetComponent<engine::Rigidbody2D>());
    for (engine::GameObject* o : limbs.tentacles) {
      Tentacle& t = *o->GetComponent<Tentacle>();
      move(t.Pivot());
      for (engine::Rigidbody2D* s : t.Segments()) move(s);
      move(t.Tip());
    }
  }
};

// Reaches for the float, catches it when it is within reach, holds it, lets it go.
class SampleCatcher : public engine::Behaviour {
 public:
  Tentacle* catcher = nullptr;
  engine::Rigidbody2D* floatBody = nullptr;
  void FixedUpdate() override {
    const float t = engine::Time::time();
    if (catcher->IsHoldingTarget()) {
      if (t - caughtAt_ > kHoldTime) {
        catcher->Release();
        releasedAt_ = t;
        floatBody->SetVelocity({3.5f, 1.5f});
      }
    } else if (t - releasedAt_ > kRestAfterRelease &&
               engine::Vector2::Distance(floatBody->position(), catcher->Tip()->position()) <=
                   kGrasp) {
      catcher->Catch();
      if (catcher->IsHoldingTarget()) caughtAt_ = t;
    }
    Bounce();
  }

 private:
  float caughtAt_ = 0, releasedAt_ = -10;
  void Bounce() {
    engine::Vector2 p = floatBody->position(), v = floatBody->velocity();
    if ((p.x < kFloatBoxMin.x && v.x < 0) || (p.x > kFloatBoxMax.x && v.x > 0)) v.x = -v.x;
    if ((p.y < kFloatBoxMin.y && v.y < 0) || (p.y > kFloatBoxMax.y && v.y > 0)) v.y = -v.y;
    floatBody->SetVelocity(v);
  }
};

TentacleSetup Exhibit(int column, bool waving) {
  TentacleSetup s;
  s.name = std::string(waving ? "Waving" : "Swinging") + " Tentacle " + std::to_string(column + 1);
  s.length = waving ? 4.6f : 3.8f;
  s.width = 0.42f;
  s.tipShape = 0.3f;
  s.pivotCapSmoothness = 6;
  s.tipCapSmoothness = 6;
  s.textureType = kLayouts[static_cast<std::size_t>(column)];
  s.color = SkinColour((waving ? kWaveSkins : kSwingSkins)[static_cast<std::size_t>(column)]);
  s.mass = 3;
  s.drag = 2;
  s.stiffness = 4;
  s.animation = waving ? Tentacle::Animations::wave : Tentacle::Animations::swing;
  s.frequency = waving ? 3.0f : 2.5f;
  s.amplitude = 8;
  s.animationDelay = static_cast<float>(column);
  return s;
}

}  // namespace

void BuildTentacleSample(engine::Scene& scene) {
  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.transform().SetPosition({0, 0, -10});
  cameraObject.AddComponent<engine::Camera>().backgroundColor = {0.11f, 0.12f, 0.15f, 1};
  engine::EngineContext& e = cameraObject.engine();

  // Each exhibit reaches gently for the point its tip rests at, so it sways about its rest
  // pose rather than drifting round its pinned pivot.
  for (int c = 0; c < 3; ++c) {
    const float x = kColumns[static_cast<std::size_t>(c)];
    for (bool waving : {true, false}) {
      const TentacleSetup setup = Exhibit(c, waving);
      const engine::Vector3 pivot{x, waving ? kWaveRow : kSwingRow, 0};
      engine::GameObject& o = BuildTentacle(e, scene.id(), setup, pivot, waving ? 180 : 0);
      engine::GameObject& rest = scene.CreateObject(setup.name + " Rest");
      rest.transform().SetPosition(pivot +
                                   engine::Vector3{0, waving ? -setup.length : setup.length});
      auto& t = *o.GetComponent<Tentacle>();
      t.target = &rest;
      t.speed = kRestReach;
    }
  }

  // The catcher and its float.
  engine::GameObject& floatObject = scene.CreateObject("Float");
  floatObject.transform().SetPosition({-5.0f, -6.4f, 0});
  auto& floatBody = floatObject.AddComponent<engine::Rigidbody2D>();
  floatBody.SetGravityScale(0);
  floatBody.SetMass(0.6f);
  floatBody.SetDrag(0.2f);
  floatBody.SetVelocity({3.2f, -0.8f});
  floatObject.AddComponent<engine::CircleCollider2D>().SetRadius(0.4f);
  auto& floatSprite = floatObject.AddComponent<engine::SpriteRenderer>();
  floatSprite.sprite = engine::MakeSprite("squid/sample_float.svg", {0.8f, 0.8f});
  floatSprite.sortingLayer = engine::SortingLayer::Vehicles;

  TentacleSetup catcherSetup;
  catcherSetup.name = "Catching Tentacle";
  catcherSetup.length = 3.6f;
  catcherSetup.width = 0.36f;
  catcherSetup.pivotCapSmoothness = 2;
  catcherSetup.textureType = Layout::tiled;
  catcherSetup.color = SkinColour(kCatcherSkin);
  catcherSetup.mass = 2;
  catcherSetup.drag = 1.5f;
  catcherSetup.stiffness = 4;
  catcherSetup.animation = Tentacle::Animations::none;
  engine::GameObject& catcherObject =
      BuildTentacle(e, scene.id(), catcherSetup, {-5.0f, -9.4f, 0}, -40);
  auto& catcher = *catcherObject.GetComponent<Tentacle>();
  catcher.targetRigidbody = &floatBody;
  catcher.target = &floatObject;
  catcher.speed = 600;
  auto& director = scene.CreateObject("Catch Director").AddComponent<SampleCatcher>();
  director.catcher = &catcher;
  director.floatBody = &floatBody;

  // The stand-in squid on its lane.
  engine::GameObject& squid = scene.CreateObject("PlayerBall");
  squid.transform().SetPosition({kLaneX, kLaneBottom, 0});
  auto& body = squid.AddComponent<engine::Rigidbody2D>();
  body.SetGravityScale(0);
  body.SetFreezeRotation(true);
  squid.AddComponent<engine::CircleCollider2D>().SetRadius(0.9f);
  auto& sprite = squid.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = engine::MakeSprite("squid/body/topdownSquid.svg", {2, 2});
  sprite.sortingLayer = engine::SortingLayer::Player;
  squid.AddComponent<SampleClimber>().limbs = AddSquidTentacles(squid, SkinColour(0));
}

}  // namespace content
