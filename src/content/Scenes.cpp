/*
 * Builds the playable scene from code and registers it with the clips it needs made beforehand.
 * The builder makes the squid first, because the world is built around it, then hands the world's
 * tile manager back to the squid and sets the camera on it.
 */
#include "content/Scenes.h"

#include "content/Sounds.h"
#include "content/StandInSquid.h"
#include "content/WorldScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TouchInput.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "progression/GameManager.h"

namespace content {
namespace {

// The middle of column 0 on row 0, where strip 4 (the first land row) lies.
constexpr engine::Vector3 kSquidStart{1.5f, 1.5f, 0};

void EnsureGameManager(engine::Scene& scene) {
  // Keeps to a single manager: while an instance exists, building the scene again adds no second
  // one.
  if (GameManager::instance) return;
  scene.CreateObject("GameManager").AddComponent<GameManager>();
}

void BuildGame(engine::Scene& scene) {
  EnsureGameManager(scene);

  engine::GameObject& squid = scene.CreateObject("PlayerBall");
  squid.transform().SetPosition(kSquidStart);
  auto& body = squid.AddComponent<engine::Rigidbody2D>();
  // StandInSquid sets the velocity outright each fixed step, so gravity must not add to it.
  body.SetGravityScale(0);
  body.SetFreezeRotation(true);
  squid.AddComponent<engine::CircleCollider2D>().SetRadius(0.9f);
  auto& sprite = squid.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = engine::MakeSprite("tiles/squids/sea_topdownSquid_0.svg", {3, 3});
  sprite.sortingLayer = engine::SortingLayer::Player;
  auto& climber = squid.AddComponent<StandInSquid>();
  squid.AddComponent<engine::TouchInput>();

  World world = BuildWorld(scene, squid);
  // Possible only after BuildWorld; until then the pointer is null and the squid's trigger
  // handlers do nothing.
  climber.tileManager = world.tileManager;

  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  // The 5 matches StandInCameraFollow's default offset, so the camera starts at y 6.5 and does not
  // jump on its first update.
  cameraObject.transform().SetPosition({kSquidStart.x, kSquidStart.y + 5, -10});
  cameraObject.AddComponent<engine::Camera>();
  cameraObject.AddComponent<StandInCameraFollow>().target = &squid;
}

}  // namespace

void RegisterScenes(engine::SceneManager& scenes) {
  scenes.Register("Game", BuildGame, Sounds::Preload());
}

const char* FirstScene() {
  return "Game";
}

}  // namespace content
