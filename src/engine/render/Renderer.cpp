/*
 * Drives a frame from the world's draw list through the light to the interface on top, or runs the
 * interface callbacks without pixels when there is no device or the frame need not be drawn. In a
 * window, overlays and OnGUI are recorded first, and ShouldDraw compares digests of world and
 * interface with the last drawn ones before anything is painted. Captured and offscreen frames are
 * drawn directly. Flags that Render raises and lowers decide what painter() returns, so OnGUI code
 * reaches the same target as the overlays. Saving a complete picture repeats Render with a capture
 * requested each time.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Light2D.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/SdlDevice.h"

namespace engine {
namespace {

// The null backend's painter: accepts everything, draws nothing.
class NullPainter : public ScreenPainter {
 public:
  void DrawSprite(const Sprite&, Rect, Color, float) override {}
  void FillRect(Rect, Color) override {}
  // Ids rise from 1 and 0 stands for an empty image, so kept ids stay distinct though no texture
  // exists.
  int CreateTexture(const Image& image) override { return image.empty() ? 0 : next_++; }
  void DestroyTexture(int) override {}
  void DrawTexture(int, Rect, Color) override {}
  float PixelsPerReference() const override { return 1; }
  void DrawSpriteTriangles(const Sprite&, Vector2, const ScreenVertex*, int) override {}
  void DrawTextureTriangles(int, const ScreenVertex*, int) override {}
  void DrawSpritePart(const Sprite&, Vector2, Rect, Rect, Color) override {}
  bool drawsPixels() const override { return false; }

 private:
  int next_ = 1;
};

// Frames that are not drawn: textures asked for are made on the real device, so ids kept are
// good once a frame is drawn, but nothing is painted, and drawsPixels() tells the interface to
// skip its preparation (it makes its textures in the frame that is drawn).
class TexturesOnlyPainter : public ScreenPainter {
 public:
  explicit TexturesOnlyPainter(ScreenPainter& device) : device_(device) {}
  void DrawSprite(const Sprite&, Rect, Color, float) override {}
  void FillRect(Rect, Color) override {}
  int CreateTexture(const Image& image) override { return device_.CreateTexture(image); }
  void DestroyTexture(int id) override { device_.DestroyTexture(id); }
  void DrawTexture(int, Rect, Color) override {}
  float PixelsPerReference() const override { return device_.PixelsPerReference(); }
  void DrawSpriteTriangles(const Sprite&, Vector2, const ScreenVertex*, int) override {}
  void DrawTextureTriangles(int, const ScreenVertex*, int) override {}
  void DrawSpritePart(const Sprite&, Vector2, Rect, Rect, Color) override {}
  bool drawsPixels() const override { return false; }

 private:
  ScreenPainter& device_;
};

struct Overlay {
  int id;
  int sortOrder;
  std::function<void(ScreenPainter&)> draw;
};

// A window draws a frame only when it differs from the one on screen. Menus, and a world
// standing still with only the interface moving, are drawn at a calm rate unless the player
// just did something; the screen is refreshed now and then whatever happens.
constexpr double kCalmFrameSeconds = 1.0 / 10;
constexpr double kRefreshSeconds = 1.0;

}  // namespace

struct Renderer::Impl {
  RendererSettings settings;
  RenderBackend backend = RenderBackend::Null;
  std::unique_ptr<SdlDevice> device;
  NullPainter nullPainter;
  ViewportMapping nullMapping;
  std::vector<EventSink> sinks;
  std::vector<Overlay> overlays;
  int nextOverlay = 1;
  DrawList list;
  bool captureNext = false;
  std::string capturePath;                        // RenderCompleteTo's file for the captured frame
  std::unique_ptr<TexturesOnlyPainter> skipping;  // drawOnlyCaptures: the frames not drawn
  bool skippingFrame = false;
  // Window: the interface pass is recorded first, so an unchanged frame costs no drawing.
  std::unique_ptr<FrameRecorder> recorder;
  bool recording = false;
  bool inputArrived = false;
  bool lastIncomplete = false;
  bool menuShowing = false;
  std::uint64_t lastWorld = 0, lastUi = 0;
  // Far enough in the past that the first paced frame passes the refresh test and is drawn.
  double lastDrawn = -1e9;

  bool ShouldDraw(std::uint64_t world, std::uint64_t ui, bool artArrived, bool redraw) const;
};

// Tests the refresh first, then drops an unchanged frame unless art arrived for a last frame that
// lacked some. Other frames go out at once if input arrived, or if the world moved with no menu
// up; the rest keep the calm rate. With only the interface changed, 0.04 s after the last drawing
// it waits, and at 0.12 s it is drawn.
bool Renderer::Impl::ShouldDraw(std::uint64_t world, std::uint64_t ui, bool artArrived,
                                bool redraw) const {
  const double since = static_cast<double>(SDL_GetTicks64()) / 1000 - lastDrawn;
  if (redraw || since >= kRefreshSeconds) return true;
  const bool worldMoved = world != lastWorld;
  if (!worldMoved && ui == lastUi && !(artArrived && lastIncomplete)) return false;
  const bool calm = menuShowing || !worldMoved;
  return !calm || inputArrived || since >= kCalmFrameSeconds;
}

void Renderer::SetMenuShowing(bool showing) {
  impl_->menuShowing = showing;
}

Renderer::Renderer(RendererSettings settings) : impl_(std::make_unique<Impl>()) {
  impl_->settings = settings;
  // A backend that fails to open leaves device null and backend at Null; the methods below test
  // the device before using it.
  if (settings.backend == RenderBackend::Window) {
    impl_->device = SdlDevice::OpenWindow(settings);
    if (!impl_->device) {
      Log::Warning("RENDER",
                   "no window; running without drawing (use --screenshot to draw "
                   "offscreen)");
    }
  } else if (settings.backend == RenderBackend::Offscreen) {
    impl_->device = SdlDevice::OpenOffscreen(settings);
  }
  if (impl_->device) {
    impl_->backend = impl_->device->isWindow() ? RenderBackend::Window : RenderBackend::Offscreen;
    // Only a window's picture stays up between the frames it draws.
    impl_->device->textures().SetUnseen(!impl_->device->isWindow());
  }
}

// The skipping painter holds a reference to the device and so goes before it; the engine also
// drops this system while the device still exists.
Renderer::~Renderer() {
  impl_->skipping.reset();
  if (Engine* e = engine()) e->RemoveSystem(*this);
  impl_->device.reset();
}

RenderBackend Renderer::backend() const {
  return impl_->backend;
}

std::string Renderer::driverName() const {
  return impl_->device ? impl_->device->driverName() : "null";
}

void Renderer::AddEventSink(EventSink sink) {
  impl_->sinks.push_back(std::move(sink));
}

void Renderer::ProcessInput() {
  if (!impl_->device || !impl_->device->isWindow()) return;
  impl_->device->PollEvents([this](const WindowEvent& e) {
    // Any event, even one no sink uses, lifts the calm-rate wait for the next paced frame.
    impl_->inputArrived = true;
    for (auto& sink : impl_->sinks) sink(e, impl_->device->mapping());
  });
}

int Renderer::AddOverlay(int sortOrder, std::function<void(ScreenPainter&)> draw) {
  const int id = impl_->nextOverlay++;
  auto& v = impl_->overlays;
  // upper_bound lands after equal orders, so overlays with the same sortOrder draw in the order
  // they were added: a new 5 among 0, 5, 10 goes just before the 10.
  auto it = std::upper_bound(v.begin(), v.end(), sortOrder,
                             [](int order, const Overlay& o) { return order < o.sortOrder; });
  v.insert(it, Overlay{id, sortOrder, std::move(draw)});
  return id;
}

void Renderer::RemoveOverlay(int id) {
  std::erase_if(impl_->overlays, [id](const Overlay& o) { return o.id == id; });
}

ScreenPainter& Renderer::painter() {
  // Both flags are tested before the device, which also exists while a frame is skipped or
  // recorded.
  if (impl_->skippingFrame) return *impl_->skipping;
  if (impl_->recording) return *impl_->recorder;
  if (impl_->device) return *impl_->device;
  return impl_->nullPainter;
}

void Renderer::BuildDrawList(const Camera& camera, float time, DrawList& list) {
  list.Clear();
  DrawContext context{camera.ViewRect(), time, list};
  // A copy: a component may disable itself or others while collecting.
  const std::vector<RendererComponent*> all =
      camera.gameObject().engine().registry<RendererComponent>().items();
  for (RendererComponent* r : all) {
    if (!r->gameObject().isDestroyed()) r->Collect(context);
  }
  list.Sort();
}

void Renderer::Render() {
  stats_ = {};
  Engine* engine = this->engine();
  if (!impl_->device || (impl_->settings.drawOnlyCaptures && !impl_->captureNext)) {
    // Same frame loop without pixels: canvases and OnGUI still run their logic.
    if (impl_->device) {
      impl_->device->textures().Pump();  // art preloaded by scene loads keeps arriving
      if (!impl_->skipping) impl_->skipping = std::make_unique<TexturesOnlyPainter>(*impl_->device);
      impl_->skippingFrame = true;
    }
    ScreenPainter& p = painter();
    for (auto& o : impl_->overlays) o.draw(p);
    if (engine) engine->DispatchOnGUI();
    // Lowered before returning, or painter() would keep handing out the painter that draws
    // nothing.
    impl_->skippingFrame = false;
    return;
  }
  SdlDevice& d = *impl_->device;
  // Uploaded before drawing, so art finished since the last frame can appear in this one.
  const bool artArrived = d.textures().Pump() > 0;
  Camera* camera = engine ? Camera::main(*engine) : nullptr;
  const Light2D* light = engine ? Light2D::global(*engine) : nullptr;
  const Color tint = light ? Light2D::WorldTint(light->color, light->intensity) : Color::White();
  const Color glow = light ? Light2D::GlowColor(light->color, light->intensity) : Color::Clear();
  const Color background = camera ? camera->backgroundColor : Color::Black();
  impl_->list.Clear();
  if (camera) {
    BuildDrawList(*camera, static_cast<float>(engine->time().time), impl_->list);
    stats_.items = static_cast<int>(impl_->list.items().size());
  }
  // A captured window frame must be drawn even when nothing changed, so it bypasses the recorder
  // and ShouldDraw.
  const bool paced = d.isWindow() && !impl_->captureNext;
  if (paced) {
    if (!impl_->recorder) impl_->recorder = std::make_unique<FrameRecorder>(d);
    // The digest must take in whatever the world's pixels depend on: items, view, background,
    // light and viewport. A new input left out here would not show until something else changed or
    // the one-second refresh came.
    FrameDigest world;
    world.Add(impl_->list);
    if (camera) world.Add(camera->ViewRect());
    world.Add(background);
    world.Add(tint);
    world.Add(glow);
    const ViewportMapping& m = d.mapping();
    for (int v : {m.viewportX, m.viewportY, m.viewportWidth, m.viewportHeight}) world.Add(v);
    impl_->recorder->Begin();
    // While this is up painter() returns the recorder, so OnGUI code that asks for the painter is
    // recorded after the overlays.
    impl_->recording = true;
    for (auto& o : impl_->overlays) o.draw(*impl_->recorder);
    if (engine) engine->DispatchOnGUI();
    impl_->recording = false;
    const std::uint64_t ui = impl_->recorder->digest();
    const bool draw = impl_->ShouldDraw(world.value(), ui, artArrived, d.TakeRedrawRequest());
    // Input counts for one paced frame, whether or not that frame is drawn.
    impl_->inputArrived = false;
    if (!draw) {
      d.Idle();
      return;
    }
    // Stored after the early return, so a change held back by the calm rate still differs from
    // these values and is drawn later.
    impl_->lastWorld = world.value();
    impl_->lastUi = ui;
    impl_->lastDrawn = static_cast<double>(SDL_GetTicks64()) / 1000;
  }
  // The order matters: the glow goes over the tinted world, and the interface comes last so that
  // the light does not colour it.
  d.BeginFrame(background, tint);
  if (camera) d.DrawWorld(impl_->list, camera->ViewRect(), tint, stats_);
  if (light) d.DrawGlow(glow);
  if (paced) {
    // Draws what was recorded above; calling the overlays and OnGUI again would run their logic
    // twice in one frame.
    impl_->recorder->Replay();
  } else {
    for (auto& o : impl_->overlays) o.draw(d);
    if (engine) engine->DispatchOnGUI();
  }
  d.EndFrame(impl_->captureNext, impl_->capturePath);
  impl_->captureNext = false;
  stats_.pendingTextures = d.textures().missedCount();
  impl_->lastIncomplete = stats_.pendingTextures > 0;
}

namespace {
std::vector<TextureCache::Request> Requests(const std::vector<SpritePtr>& sprites, float ppu) {
  std::vector<TextureCache::Request> requests;
  for (const auto& s : sprites) {
    if (!s) continue;
    // Rounded up to whole pixels: 0.505 units at 100 pixels per unit is 50.5, requested as 51.
    requests.push_back({s->art, static_cast<int>(std::ceil(s->size.x * ppu)),
                        static_cast<int>(std::ceil(s->size.y * ppu))});
  }
  return requests;
}
}  // namespace

std::vector<std::function<void()>> Renderer::Preload(const std::vector<SpritePtr>& sprites) {
  if (!impl_->device) return {};
  return impl_->device->textures().PreloadJobs(Requests(sprites, PixelsPerUnit()));
}

void Renderer::Prefetch(const std::vector<SpritePtr>& sprites) {
  if (impl_->device) impl_->device->textures().Prefetch(Requests(sprites, PixelsPerUnit()));
}

void Renderer::Release(const std::vector<SpritePtr>& sprites) {
  if (!impl_->device) return;
  std::vector<std::string> sources;
  for (const auto& s : sprites) {
    if (s) sources.push_back(s->art);
  }
  impl_->device->textures().Release(sources);
}

ScenePreload Renderer::PreloadFor(std::vector<SpritePtr> sprites) {
  // The closure owns its list, so it can outlive the caller's vector and run for more than one
  // load.
  return [sprites = std::move(sprites)](EngineContext& engine) {
    Renderer* r = engine.GetService<Renderer>();
    return r ? r->Preload(sprites) : std::vector<std::function<void()>>{};
  };
}

Image Renderer::ReadPixels() {
  if (!impl_->device) return {};
  // A window offers its last capture alone; an offscreen image is read from the device unless the
  // capture is already the latest frame.
  if (impl_->device->isWindow() || impl_->device->captureIsLatest())
    return impl_->device->lastCapture();
  return impl_->device->ReadFrame();
}

void Renderer::CaptureNextFrame() {
  impl_->captureNext = true;
}

void Renderer::NothingToWrite(const std::string& path) const {
  Log::Error("RENDER", "no frame to write to " + path +
                           (impl_->device ? ""
                                          : " (nothing is drawn without a window or "
                                            "the offscreen backend)"));
}

bool Renderer::SaveScreenshot(const std::string& path) {
  // A frame read back as it ended is written from there, not read (and held) a second time.
  SdlDevice* d = impl_->device.get();
  const bool captured = d && (d->isWindow() || d->captureIsLatest());
  Image read = captured ? Image{} : ReadPixels();
  Image& img = captured ? d->lastCapture() : read;
  if (img.empty()) {
    NothingToWrite(path);
    return false;
  }
  return WritePngInPlace(img, path);
}

void Renderer::RenderComplete() {
  if (!impl_->device) return;
  // Missing art is known once a frame has been drawn, so each pass draws, waits and tries again:
  // with 3 textures pending after the first and 0 after the second, two passes suffice. The
  // capture is requested per pass because Render clears it, and four passes bound the loop if art
  // stays missing.
  for (int pass = 0; pass < 4; ++pass) {
    CaptureNextFrame();
    Render();
    if (stats_.pendingTextures == 0) break;
    FinishPendingArt();
  }
}

bool Renderer::RenderCompleteTo(const std::string& path) {
  if (!impl_->device) {
    NothingToWrite(path);
    return false;
  }
  // Set for this call alone, so later captures are not sent to this file.
  impl_->capturePath = path;
  RenderComplete();
  impl_->capturePath.clear();
  return impl_->device->capturePngWritten();
}

const ViewportMapping& Renderer::mapping() const {
  return impl_->device ? impl_->device->mapping() : impl_->nullMapping;
}

float Renderer::PixelsPerUnit() const {
  const Camera* camera = engine() ? Camera::main(*engine()) : nullptr;
  // Without a main camera a view 19.2 units high is assumed: a viewport 1920 pixels high gives 100
  // pixels per unit.
  const float viewHeight = camera ? camera->ViewSize().y : 19.2f;
  return static_cast<float>(mapping().viewportHeight) / viewHeight;
}

void Renderer::ToggleFullscreen() {
  if (impl_->device) impl_->device->ToggleFullscreen();
}

void Renderer::WaitForGpu() {
  if (impl_->device) impl_->device->WaitForGpu();
}

void Renderer::FinishPendingArt() {
  if (!impl_->device) return;
  // The wait comes first: pumping before the workers finish would leave their last results for a
  // later frame.
  impl_->device->textures().WaitForWorkers();
  impl_->device->textures().Pump();
}

}  // namespace engine
