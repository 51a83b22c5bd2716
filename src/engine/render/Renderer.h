// The rendering system: draws the world layers, the global light and the interface each frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Sprite.h"
#include "engine/core/System.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/TextureCache.h"
#include "engine/render/ViewportMapping.h"

namespace engine {

/// One event of the window system; only the platform backends look inside (WindowEvent.h).
struct WindowEvent;

class Camera;

/// Where frames go.
enum class RenderBackend {
  Window,     ///< a resizable window on the desktop, paced by the display
  Offscreen,  ///< an image in memory of a fixed size (screenshots, benchmarks)
  Null,       ///< nothing: the frame loop runs, nothing is drawn or rasterized
};

struct RendererSettings {
  RenderBackend backend = RenderBackend::Null;
  /// Offscreen: the image size in pixels. Window: the first window size in points; 0 fits a
  /// 9:16 window to the desktop.
  int width = 1080, height = 1920;
  std::string title = "Squid";
  bool vsync = true;
  /// Offscreen: "software" (a surface in memory, needs no video driver) or "opengl" (SDL's
  /// offscreen video driver). Window: tried first, then the other drivers. Empty: the default.
  std::string driver;
  /// Rasterizing threads for art (0 picks a small number).
  int rasterThreads = 0;
  /// Draws only the frames that are read back (CaptureNextFrame, RenderComplete); the others
  /// run like the null backend, so a long run that saves one picture costs one drawn frame.
  bool drawOnlyCaptures = false;
};

/// Counts of the last frame, for tests and the frame-time overlay.
struct RenderStats {
  int items = 0;  ///< draw items after culling
  int drawn = 0;  ///< items whose texture was ready (or that need none)
  int pendingTextures = 0;
};

/// The engine's renderer: an engine service (engine.AddService) whose phase runs it before
/// Input, so events pumped in its ProcessInput reach Input in the same frame. It draws the cameras,
/// lights and renderer components of its own engine. Main thread only.
///
/// A frame: upload finished art; clear (bars black, viewport in the main camera's background);
/// draw every renderer component sorted by sorting layer, sorting order and creation, each
/// multiplied by the global light's tint; the light's additive glow; the canvas overlays by
/// sort order;
/// then Engine::DispatchOnGUI; present. A window records the interface pass first and skips
/// frames identical to the one on screen, and paces menus (SetMenuShowing) to a calm rate.
class Renderer : public System {
 public:
  explicit Renderer(RendererSettings settings = {});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// The backend actually running (a window that cannot be opened falls back, logged).
  RenderBackend backend() const;
  /// The SDL render driver in use ("opengl", "software", ...) or "null".
  std::string driverName() const;

  /// Pumps window events (window backend) and hands each to the event sinks.
  SystemPhase phase() const override { return SystemPhase::Platform; }
  void ProcessInput() override;
  void Render() override;

  /// Receives every window event pumped, with the mapping from window points to reference
  /// pixels.
  using EventSink = std::function<void(const WindowEvent&, const ViewportMapping&)>;
  void AddEventSink(EventSink sink);

  /// Draws after the light, lowest sortOrder first (canvases). Returns an id for RemoveOverlay.
  int AddOverlay(int sortOrder, std::function<void(ScreenPainter&)> draw);
  void RemoveOverlay(int id);
  /// The interface painter (also usable from OnGUI).
  ScreenPainter& painter();

  /// Jobs that rasterize the sprites at the size they will be drawn, for a scene's background
  /// preload; Render uploads the results. Empty with the null backend.
  std::vector<std::function<void()>> Preload(const std::vector<SpritePtr>& sprites);
  /// A scene preload (SceneManager::Register) that asks the loading engine's renderer, when the
  /// load starts, for the jobs of these sprites; no jobs without a renderer.
  static ScenePreload PreloadFor(std::vector<SpritePtr> sprites);
  /// Rasterizes these sprites at the size they will be drawn, behind everything the screen
  /// needs now (TextureCache::Prefetch): art for later that nothing waits for.
  void Prefetch(const std::vector<SpritePtr>& sprites);
  /// Lets go of these sprites' art at every size (TextureCache::Release): for art of a part of
  /// the game that will not be shown again soon; drawing it again makes it again.
  void Release(const std::vector<SpritePtr>& sprites);

  /// The last frame as the window shows it, the bars beside or above the 9:16 viewport
  /// included (Offscreen: any time; Window: the frame captured after CaptureNextFrame). Empty
  /// when there is nothing.
  Image ReadPixels();
  /// In the window backend, reads back the next frame before it is shown.
  void CaptureNextFrame();
  /// Writes ReadPixels() as PNG; false (logged) when there is nothing or it cannot be written.
  bool SaveScreenshot(const std::string& path);
  /// Draws the current state again, waiting for its art, until nothing is missing (a few
  /// passes at most), keeping the pixels for ReadPixels. No game logic runs; OnGUI does.
  void RenderComplete();
  /// RenderComplete, its frame written straight to a PNG as it is read back (a full frame is
  /// never held); false (logged) when there is nothing drawn or the file cannot be written.
  bool RenderCompleteTo(const std::string& path);

  /// The current window-to-viewport mapping (the offscreen image counts as the window).
  const ViewportMapping& mapping() const;
  /// Real pixels per world unit in the viewport, for the main camera of its engine.
  float PixelsPerUnit() const;
  void ToggleFullscreen();
  /// Whether a menu or paused screen is up: a window then draws changed frames at a calm rate
  /// (at once after input), not the display's. Play leaves it false.
  void SetMenuShowing(bool showing);
  /// Blocks until the GPU has finished the frames drawn so far (benchmarks).
  void WaitForGpu();
  /// Waits for art being rasterized and uploads it (screenshots, benchmarks, tests).
  void FinishPendingArt();
  const RenderStats& stats() const { return stats_; }

  /// The sorted, culled items the camera sees at this time; needs no backend.
  static void BuildDrawList(const Camera& camera, float time, DrawList& list);

 private:
  struct Impl;
  void NothingToWrite(const std::string& path) const;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

}  // namespace engine
