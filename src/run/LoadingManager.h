// The "Loading" scene's bar: loads the game scene in the background and shows how far it is.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneLoadOperation;
namespace ui {
class Slider;
}
}  // namespace engine

class LoadingManager : public engine::Behaviour {
 public:
  /// 0 to 1.
  engine::ui::Slider* loadingBar = nullptr;
  /// The load's progress once only the scene's activation is left.
  static constexpr float LOAD_READY_PERCENTAGE = 0.9f;
  /// Seconds of scaled time before the load starts.
  static constexpr float kStartDelay = 1;

  /// The load in progress (null before it starts).
  const engine::SceneLoadOperation* operation() const { return op_.get(); }

  void Start() override;

 private:
  std::shared_ptr<engine::SceneLoadOperation> op_;
  engine::Routine LoadSceneAsync(std::string sceneName);
};
