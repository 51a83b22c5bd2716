#include "samples/SquidSample.h"

#include "content/prefabs/SquidPrefab.h"
#include "content/scenes/WorldScene.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ViewportMapping.h"
#include "player/CameraFollow.h"
#include "player/Frog.h"
#include "progression/GameManager.h"
#include "progression/UpgradeData.h"

namespace content {
namespace {

// The schedule, in seconds: climb, stop, a car drives into the waiting squid, climb on.
constexpr float kFirstLift = 1.6f;
constexpr float kSecondHold = 2.8f;
constexpr float kCarStart = 2.0f;
constexpr float kCarSpeed = 9;
constexpr int kFinger = 7;

// The middle of column 0 on row 0, where strip 4 (the first land row) lies.
constexpr engine::Vector3 kSquidStart{1.5f, 1.5f, 0};

// Stands in for the run controller: holds and lifts the finger on the schedule and runs the
// squid's movement step every frame, as a playing run does.
class SquidSampleDirector : public engine::Behaviour {
 public:
  Frog* frog = nullptr;
  engine::Rigidbody2D* car = nullptr;
  int ExecutionOrder() const override { return 10; }
  void Update() override {
    const float t = engine::Time::time();
    const bool hold = t < kFirstLift || t >= kSecondHold;
    if (hold != holding_) {
      holding_ = hold;
      if (hold) {
        engine::Input::InjectFingerDown({engine::kReferenceWidth / 2, engine::kReferenceHeight / 3},
                                        kFinger);
      } else {
        engine::Input::InjectFingerUp(kFinger);
      }
    }
    if (frog) frog->MoveFrog({});
    if (car && t >= kCarStart && !carLaunched_) {
      carLaunched_ = true;
      // Inside the view, so the edge walls leave it alone.
      const engine::Vector2 squid = frog->GetComponent<engine::Rigidbody2D>()->position();
      car->SetPosition({squid.x - 3.6f, squid.y + 0.3f});
      car->SetVelocity({kCarSpeed, 0});
    }
  }

 private:
  bool holding_ = false;
  bool carLaunched_ = false;
};

}  // namespace

void BuildSquidSample(engine::Scene& scene) {
  if (!GameManager::instance) scene.CreateObject("GameManager").AddComponent<GameManager>();
  auto& catalogue = scene.CreateObject("UpgradeData").AddComponent<UpgradeData>();

  Squid squid = BuildSquid(scene, kSquidStart);
  squid.frog->upgradeData = &catalogue;
  BuildWorld(scene, *squid.object);

  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.transform().SetPosition({kSquidStart.x, kSquidStart.y + 5, -10});
  cameraObject.AddComponent<engine::Camera>();
  auto& follow = cameraObject.AddComponent<CameraFollow>();
  follow.player1 = squid.object;
  follow.light2D = squid.object->engine().Find("Light2D");

  // A car waiting off screen until its cue.
  engine::GameObject& car = scene.CreateObject("Car");
  car.transform().SetPosition({-30, 0, 0});
  auto& carBody = car.AddComponent<engine::Rigidbody2D>();
  carBody.SetGravityScale(0);
  carBody.SetFreezeRotation(true);
  carBody.SetMass(8);
  carBody.SetDrag(1.5f);
  car.AddComponent<engine::BoxCollider2D>().SetSize({3.0f, 1.7f});
  auto& carSprite = car.AddComponent<engine::SpriteRenderer>();
  carSprite.sprite = engine::MakeSprite("vehicles/city/car_taxi.svg", {3.4f, 2.4f});
  carSprite.sortingLayer = engine::SortingLayer::Vehicles;

  auto& director = scene.CreateObject("Sample Director").AddComponent<SquidSampleDirector>();
  director.frog = squid.frog;
  director.car = &carBody;
}

}  // namespace content
