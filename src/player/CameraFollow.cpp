/*
 * Start measures the camera's view in world units and sets four box colliders around it. They are
 * children of this object, so when Update moves it after the followed squid, the walls travel
 * along. The measuring happens once, so a later change of view size does not resize the walls or
 * screenSize().
 */
#include "player/CameraFollow.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"

namespace {
engine::Vector2 Flat(engine::Vector3 v) {
  return {v.x, v.y};
}
}  // namespace

engine::Transform* CameraFollow::MakeCollider(const char* name) {
  engine::GameObject& o = gameObject().engine().CreateObject(name);
  o.AddComponent<engine::BoxCollider2D>();
  o.transform().SetParent(&transform(), true);
  return &o.transform();
}

void CameraFollow::Start() {
  rightCollider_ = MakeCollider("RightCollider");
  leftCollider_ = MakeCollider("LeftCollider");
  topCollider_ = MakeCollider("TopCollider");
  bottomCollider_ = MakeCollider("BottomCollider");

  engine::Camera* cam = engine::Camera::main();
  if (!cam) cam = GetComponent<engine::Camera>();
  // With no camera there is nothing to measure: the walls stay where they were made and
  // screenSize() stays zero.
  if (!cam) return;
  cameraPos_ = cam->transform().position();

  const engine::Vector2 origin = Flat(cam->ScreenToWorldPoint({0, 0, 0}));
  const engine::Vector2 right = Flat(cam->ScreenToWorldPoint({engine::Camera::pixelWidth, 0, 0}));
  const engine::Vector2 up = Flat(cam->ScreenToWorldPoint({0, engine::Camera::pixelHeight, 0}));
  // Half extents: a view 10 units high gives y = 5, and the side walls below get 3 * 5 = 15.
  screenSize_.x = 0.5f * engine::Vector2::Distance(origin, right);
  screenSize_.y = 0.5f * engine::Vector2::Distance(origin, up);

  // Each wall's inner face lies exactly on an edge of the view; the side walls are three view
  // heights tall so the squid cannot slip past them during a screen shake.
  rightCollider_->SetLocalScale({colDepth, 3 * screenSize_.y, colDepth});
  // The centre lies half a thickness beyond the edge: with a half width of 3 and colDepth 4 it is
  // 5 from the middle, so the wall spans 3 to 7.
  rightCollider_->SetPosition(
      {cameraPos_.x + screenSize_.x + 0.5f * colDepth, cameraPos_.y, zPosition});
  leftCollider_->SetLocalScale({colDepth, 3 * screenSize_.y, colDepth});
  leftCollider_->SetPosition(
      {cameraPos_.x - screenSize_.x - 0.5f * colDepth, cameraPos_.y, zPosition});
  topCollider_->SetLocalScale({2 * screenSize_.x, colDepth, colDepth});
  topCollider_->SetPosition(
      {cameraPos_.x, cameraPos_.y + screenSize_.y + 0.5f * colDepth, zPosition});
  bottomCollider_->SetLocalScale({2 * screenSize_.x, colDepth, colDepth});
  bottomCollider_->SetPosition(
      {cameraPos_.x, cameraPos_.y - screenSize_.y - 0.5f * colDepth, zPosition});

  objectToFollow_ = player1;
  if (light2D) {
    light2D->transform().SetPosition(
        {cameraPos_.x - screenSize_.x - 2, cameraPos_.y + screenSize_.y, 0});
  }
}

void CameraFollow::Update() {
  // While player2 is set, this choice replaces whatever SetObjectToFollow chose, every frame.
  // Equal heights go to player1, and a missing player1 counts as height 0.
  if (player2) {
    objectToFollow_ =
        player2->transform().position().y > (player1 ? player1->transform().position().y : 0)
            ? player2
            : player1;
  }
  if (!objectToFollow_ || !followEnabled_) return;
  const engine::Vector3 target = objectToFollow_->transform().position();
  const engine::Vector3 c = transform().position();
  // The camera sits offsetAmount_ above the target, so a squid at y 12 puts it at 17. z is kept.
  transform().SetPosition({followX_ ? target.x : c.x, target.y + offsetAmount_, c.z});
}
