// The squid's fingers: where they go down and move, and what a press and a release start and stop.
#include "player/Frog.h"

#include "engine/input/Finger.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "tentacle/Tentacle.h"
#include "tentacle/TentacleLimbs.h"

namespace {

engine::Vector3 FingerWorldPoint(const engine::Finger& finger) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return {};
  return camera->ScreenToWorldPoint({finger.screenPosition.x, finger.screenPosition.y, 0});
}

}  // namespace

void Frog::HandleFingerDown(const engine::Finger& finger) {
  // A press on a button belongs to the interface.
  if (isTutorial || finger.startedOverUI) return;
  if (pushToMove) {
    go_ = true;
    TriggerEye("eyeMoving");
    TriggerBody("squidMove");
    AnimateTentacles(tentacles, Tentacle::Animations::wave);
  }
  fingerOrigin_ = FingerWorldPoint(finger);
}

void Frog::HandleFingerUp(const engine::Finger& finger) {
  if (isTutorial || finger.startedOverUI) return;
  if (pushToMove) {
    go_ = false;
    TriggerEye("eyeDefault");
    TriggerBody("squidStop");
    if (rb2D_) rb2D_->SetVelocity({0, 0});
    AnimateTentacles(tentacles, Tentacle::Animations::swing);
  } else {
    go_ = true;
    AnimateTentacles(tentacles, Tentacle::Animations::wave);
  }
  StillTentacles();
}

void Frog::FingerUpdate(const engine::Finger& finger) {
  target_ = FingerWorldPoint(finger);
}
