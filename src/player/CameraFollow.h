// Keeps the main camera above the squid and carries the four solid walls just outside the
// view: the squid bumps the sides and the top, and the bottom one ends the run.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class CameraFollow : public engine::Behaviour {
 public:
  /// Kept for scenes that set it; the camera is placed exactly, with no smoothing.
  float speed = 2;
  /// Thickness of the edge colliders, world units.
  float colDepth = 4;
  /// z of the edge colliders.
  float zPosition = 0;
  /// The squid; followed from start.
  engine::GameObject* player1 = nullptr;
  /// A second candidate; when set, whichever of the two is higher is followed.
  engine::GameObject* player2 = nullptr;
  /// The scene's 2D light, placed beside the view's top-left corner at start.
  engine::GameObject* light2D = nullptr;

  void SetObjectToFollow(engine::GameObject* frog) { objectToFollow_ = frog; }
  /// The run controller stops following while it shakes the camera itself.
  void SetFollowEnabled(bool value) { followEnabled_ = value; }
  bool followEnabled() const { return followEnabled_; }
  /// View half-extents measured at start, world units.
  engine::Vector2 screenSize() const { return screenSize_; }

  void Start() override;
  void Update() override;

 private:
  engine::GameObject* objectToFollow_ = nullptr;
  engine::Vector2 screenSize_{};
  engine::Transform* leftCollider_ = nullptr;
  engine::Transform* rightCollider_ = nullptr;
  engine::Transform* topCollider_ = nullptr;
  engine::Transform* bottomCollider_ = nullptr;
  engine::Vector3 cameraPos_{};
  bool followX_ = true;
  bool followEnabled_ = true;
  float offsetAmount_ = 5;

  engine::Transform* MakeCollider(const char* name);
};
