/*
 * Moves this object along a recorded track and labels it with the track's score. Update waits
 * until the game is playing, asks the GameWatcher service once for the track of the current world
 * seed, then steps through it by frame count. OnGUI draws only while racing() holds.
 */
#include "run/Ghost.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ViewportMapping.h"
#include "engine/ui/GUI.h"
#include "run/Game.h"
#include "world/StripManager.h"
#include "world/TileManager.h"

namespace {
constexpr engine::Color kLabelColor{0.8f, 0.95f, 1, 0.75f};
constexpr float kLabelAbove = 90;  // reference pixels above the ghost
constexpr float kLabelWidth = 300, kLabelHeight = 48;
}  // namespace

void Ghost::Start() {
  Show(false);
}

void Ghost::Show(bool shown) {
  shown_ = shown;
  if (sprite) sprite->SetEnabled(shown);
}

void Ghost::Update() {
  if (!game) return;
  if (!asked_) {
    if (!game->gamePlaying) return;
    // Set before the lookups, so a missing service, tile manager or track is not asked for again.
    asked_ = true;
    auto* watcher = gameObject().engine().GetService<GameWatcher>();
    auto* tiles =
        game->tileManagerPrefab ? game->tileManagerPrefab->GetComponent<TileManager>() : nullptr;
    if (!watcher || !watcher->ghostFor || !tiles || !tiles->stripManager) return;
    track_ = watcher->ghostFor(tiles->stripManager->WorldSeed());
    if (!track_ || track_->points.empty()) {
      track_.reset();
      return;
    }
    engine::Log::Info("GHOST",
                      "racing the best game of this world (" + std::to_string(track_->score) + ")");
    Show(true);
  }
  if (!track_ || !shown_) return;
  // The recorded game's frames ran while its clock did; the ghost waits out this one's pauses.
  if (frame_ >= 0 && engine::Time::deltaTime() <= 0) return;
  // Starts at -1, so the first pass always reaches 0, even when delta time is zero.
  ++frame_;
  const auto& points = track_->points;
  // Several points can fall due at once and the latest wins: with points at frames 0, 4 and 9,
  // frame 5 leaves next_ at 1. After the last point the ghost stays where it is.
  while (next_ + 1 < points.size() && points[next_ + 1].frame <= frame_) {
    if (points[next_].position.y - points[next_ + 1].position.y > kNextRunDrop) {
      // The track is kept, but with shown_ false Update returns early from now on.
      Show(false);
      return;
    }
    ++next_;
  }
  const engine::Vector2 at = points[next_].position;
  gameObject().transform().SetPosition({at.x, at.y, gameObject().transform().position().z});
}

void Ghost::OnGUI() {
  if (!racing()) return;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector3 s = camera->WorldToScreenPoint(gameObject().transform().position());
  engine::ui::GUIStyle style;
  style.fontSize = 36;
  style.alignment = engine::ui::TextAnchor::MiddleCenter;
  style.fontStyle = engine::ui::FontStyle::Bold;
  style.normal.textColor = kLabelColor;
  // Measured down from the top of the reference screen, so subtracting kLabelAbove raises the
  // label.
  const float top = static_cast<float>(engine::kReferenceHeight) - s.y - kLabelAbove;
  engine::ui::GUI::Label({s.x - kLabelWidth / 2, top - kLabelHeight / 2, kLabelWidth, kLabelHeight},
                         "Best " + std::to_string(track_->score), style);
}
