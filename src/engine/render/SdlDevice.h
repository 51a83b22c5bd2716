// The SDL side of the renderer: a window or an offscreen target, textures, and drawing.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/TextureCache.h"
#include "engine/render/ViewportMapping.h"
#include "engine/render/WindowEvent.h"

namespace engine {

/// One SDL renderer with its target. Made by the Renderer; main thread only.
class SdlDevice : public ScreenPainter {
 public:
  /// A resizable, high-density window; nullptr (logged) when no display can be opened.
  static std::unique_ptr<SdlDevice> OpenWindow(const RendererSettings& settings);
  /// An offscreen target of settings.width x settings.height; nullptr (logged) on failure.
  static std::unique_ptr<SdlDevice> OpenOffscreen(const RendererSettings& settings);
  ~SdlDevice() override;

  bool isWindow() const { return window_ != nullptr && !offscreenDriver_; }
  std::string driverName() const;
  SDL_Renderer* renderer() const { return renderer_; }
  TextureCache& textures() { return *textures_; }

  /// Re-reads the window and drawable sizes.
  const ViewportMapping& RefreshMapping();
  const ViewportMapping& mapping() const { return mapping_; }
  /// Polls pending events: handles resizes and F11 itself, hands every event to sink.
  void PollEvents(const std::function<void(const WindowEvent&)>& sink);
  void ToggleFullscreen();

  /// Clears the bars and fills the viewport with the background under the light's tint (as
  /// DrawWorld applies it).
  void BeginFrame(Color background, Color tint);
  /// Draws the sorted items of a camera viewing `view` (world units) multiplied by the light's
  /// tint, background included: on a GPU each item's colour carries it at no cost, in software
  /// one multiply pass over the viewport.
  void DrawWorld(const DrawList& list, Rect view, Color tint, RenderStats& stats);
  /// Adds glow (alpha = strength) around the viewport's centre.
  void DrawGlow(Color glow);
  /// Shows the frame (window) after reading it back when a capture was asked for. With a
  /// `pngPath`, the captured frame goes straight into that PNG instead of being kept.
  void EndFrame(bool capture, const std::string& pngPath = {});
  /// Whether the last frame written by EndFrame's pngPath reached its file.
  bool capturePngWritten() const { return capturePngWritten_; }
  /// A frame not drawn: waits out the rest of the display's frame time instead.
  void Idle();
  /// True once after the window system asked for the picture again (shown, exposed, resized).
  bool TakeRedrawRequest();
  /// The whole drawable area of the current target, the bars around the viewport included, as
  /// the window shows it; straight alpha, opaque.
  Image ReadFrame();
  Image& lastCapture() { return lastCapture_; }
  /// Writes the frame now on the target as PNG, read back band by band; false when logged.
  bool WriteFramePng(const std::string& path);
  /// The last frame drawn was the one captured (offscreen, a frame drawn since lets it go).
  bool captureIsLatest() const { return captureIsLatest_; }
  /// Reads one pixel back, which waits for everything drawn before it.
  void WaitForGpu();

  // ScreenPainter
  void DrawSprite(const Sprite& sprite, Rect rect, Color color, float rotation) override;
  void FillRect(Rect rect, Color color) override;
  int CreateTexture(const Image& image) override;
  void DestroyTexture(int id) override;
  void DrawTexture(int id, Rect rect, Color color) override;
  float PixelsPerReference() const override { return mapping_.PixelsPerReference(); }
  void DrawSpriteTriangles(const Sprite& sprite, Vector2 artSize, const ScreenVertex* vertices,
                           int count) override;
  void DrawTextureTriangles(int id, const ScreenVertex* vertices, int count) override;
  void DrawSpritePart(const Sprite& sprite, Vector2 artSize, Rect uv, Rect rect,
                      Color color) override;

 private:
  SdlDevice() = default;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // software offscreen target
  SDL_Renderer* renderer_ = nullptr;
  bool offscreenDriver_ = false;  // window of SDL's offscreen video driver
  bool ownsVideo_ = false;
  bool vsync_ = false;
  bool software_ = false;
  int refreshRate_ = 60;
  Uint64 lastPresent_ = 0;
  bool redraw_ = true;
  ViewportMapping mapping_;
  std::unique_ptr<TextureCache> textures_;
  std::map<int, SDL_Texture*> uiTextures_;
  int nextUiTexture_ = 1;
  std::vector<SDL_Vertex> scratch_;
  std::vector<int> glowIndices_;
  Image lastCapture_;
  bool captureIsLatest_ = false;
  bool capturePngWritten_ = false;

  bool CreateRenderer(const RendererSettings& settings);
  /// Reads `rows` rows of the frame from row `y` into `out` in `format`, made opaque; false
  /// when logged.
  bool ReadBand(int y, int rows, Uint32 format, std::uint32_t* out);
  void MakeCache(const RendererSettings& settings);
  /// `opaque` (when given) says whether the texture may be copied without blending.
  SDL_Texture* TextureFor(const std::string& source, float width, float height,
                          bool* opaque = nullptr);
  /// Blending only where it can change a pixel: opaque art at full alpha replaces what is under
  /// it. Rotated copies on the software renderer, which rotate through a blit of their own, keep
  /// blending.
  static void SetBlend(SDL_Texture* texture, bool opaque, Uint8 alpha, bool rotated, bool software);
  SDL_FRect ToPixels(Rect referenceRect) const;
  void DrawScreenTriangles(SDL_Texture* texture, const ScreenVertex* vertices, int count);
  void PaceFrame(bool presented);
};

}  // namespace engine
