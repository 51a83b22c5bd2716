/*
 * Keeps a smoothed frame time and draws it as text while the FrameTimeOverlay service is visible.
 * The smoothing in Update runs even when nothing is drawn, so the figure has already settled when
 * the overlay is switched on. Visibility is held by the engine service and not by this component,
 * so it outlasts the scene.
 */
#include "run/FPSDisplay.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/app/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/GUI.h"
#include "world/TileManager.h"

namespace {

// Share of the gap to the newest frame time closed each frame.
constexpr float kSmoothing = 0.1f;

}  // namespace

void FPSDisplay::Start() {
  if (engine::GameObject* o = gameObject().engine().Find("TileManager"))
    tileManager_ = o->GetComponent<TileManager>();
}

void FPSDisplay::Update() {
  // Unscaled time keeps the reading right while the game clock is stopped. Starting from 0, a
  // steady 16.7 ms reads 1.67 ms after one frame and about 90% of the true value after 22.
  deltaTime_ += (engine::Time::unscaledDeltaTime() - deltaTime_) * kSmoothing;
  if (engine::Application::platform() == engine::RuntimePlatform::LinuxPlayer &&
      engine::Input::KeyPressedThisFrame("F3")) {
    engine::EngineContext& e = gameObject().engine();
    FrameTimeOverlay* overlay = e.GetService<FrameTimeOverlay>();
    if (!overlay) overlay = &e.AddService(std::make_unique<FrameTimeOverlay>());
    overlay->visible = !overlay->visible;
  }
}

bool FPSDisplay::visible() const {
  const auto* overlay = gameObject().engine().GetService<FrameTimeOverlay>();
  return overlay && overlay->visible;
}

std::string FPSDisplay::OverlayText() const {
  char text[96];
  FormatOverlay(text);
  return text;
}

void FPSDisplay::FormatOverlay(char (&text)[96]) const {
  const float initialTime = tileManager_ ? tileManager_->initialTime : 0;
  const float since = engine::Time::time() - initialTime;
  char fps[32];
  // Before the first Update the frame time is 0, so an infinity sign stands in for the division.
  if (deltaTime_ > 0) {
    std::snprintf(fps, sizeof fps, "%.0f", 1 / deltaTime_);
  } else {
    std::snprintf(fps, sizeof fps, "\u221E");
  }
  std::snprintf(text, sizeof text, "%.1f ms (%s fps) %.1f", deltaTime_ * 1000, fps, since);
}

void FPSDisplay::OnGUI() {
  // Fully transparent text shows nothing: neither format nor draw it.
  if (!visible()) return;
  const int h = engine::Application::screenHeight();
  const int w = engine::Application::screenWidth();
  const int s = h * 2 / 100;
  engine::ui::GUIStyle style;
  style.alignment = engine::ui::TextAnchor::UpperLeft;
  style.fontSize = s;
  style.normal.textColor = {1, 1, 1, 1};
  char text[96];
  FormatOverlay(text);
  label_.assign(text);
  engine::ui::GUI::Label({0, 0, static_cast<float>(w), static_cast<float>(s)}, label_, style);
}
