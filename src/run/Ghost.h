// The best game of this world climbing beside the player: a translucent squid that follows its
// recorded track, frame for frame from the play start, with its distance. Drawn only: it has no
// body and no collider, and nothing in the run reads it.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "run/GameWatcher.h"

class Game;
namespace engine {
class SpriteRenderer;
}

class Ghost : public engine::Behaviour {
 public:
  /// The run whose play start the ghost keeps step with.
  Game* game = nullptr;
  /// The ghost's picture (on this object), hidden while there is no ghost.
  engine::SpriteRenderer* sprite = nullptr;
  /// The track drops by more than this between two frames only where the recorded game went on
  /// to its next run, in another world: the ghost stops there.
  static constexpr float kNextRunDrop = 30;

  void Start() override;
  void Update() override;
  void OnGUI() override;
  /// Whether a ghost is climbing now.
  bool racing() const { return track_ && shown_; }
  /// Frames since the play start (the ghost's place in its track).
  std::int64_t frame() const { return frame_; }

 private:
  void Show(bool shown);
  std::optional<GhostTrack> track_;
  bool asked_ = false;
  bool shown_ = false;
  std::int64_t frame_ = -1;
  std::size_t next_ = 0;
};
