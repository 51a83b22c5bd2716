// The frame-time overlay in the top-left corner, drawn only while the player asked to see it
// (F3 on desktop, or the application's --fps).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class TileManager;

/// An engine service: while visible the overlay's text is drawn, opaque white. The application adds
/// it for --fps; the first F3 adds it otherwise. Survives scene loads with the engine.
struct FrameTimeOverlay {
  bool visible = false;
};

class FPSDisplay : public engine::Behaviour {
 public:
  /// The smoothed frame time in seconds; 0 before the first frame step.
  float deltaTime() const { return deltaTime_; }
  /// "16.7 ms (60 fps) 12.3": frame time, frame rate, seconds since the first road was laid.
  std::string OverlayText() const;
  /// Whether the text is drawn opaque.
  bool visible() const;

  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  float deltaTime_ = 0;
  std::string label_;  // the drawn text, kept so each frame reuses its storage
  void FormatOverlay(char (&out)[96]) const;
  engine::Weak<TileManager> tileManager_;
};
