#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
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
  std::unique_ptr<TexturesOnlyPainter> skipping;  // drawOnlyCaptures: the frames not drawn
  bool skippingFrame = false;
};

Renderer::Renderer(RendererSettings settings) : impl_(std::make_unique<Impl>()) {
  impl_->settings = settings;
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
  }
}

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
    for (auto& sink : impl_->sinks) sink(e, impl_->device->mapping());
  });
}

int Renderer::AddOverlay(int sortOrder, std::function<void(ScreenPainter&)> draw) {
  const int id = impl_->nextOverlay++;
  auto& v = impl_->overlays;
  auto it = std::upper_bound(v.begin(), v.end(), sortOrder,
                             [](int order, const Overlay& o) { return order < o.sortOrder; });
  v.insert(it, Overlay{id, sortOrder, std::move(draw)});
  return id;
}

void Renderer::RemoveOverlay(int id) {
  std::erase_if(impl_->overlays, [id](const Overlay& o) { return o.id == id; });
}

ScreenPainter& Renderer::painter() {
  if (impl_->skippingFrame) return *impl_->skipping;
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
    impl_->skippingFrame = false;
    return;
  }
  SdlDevice& d = *impl_->device;
  d.textures().Pump();
  Camera* camera = engine ? Camera::main(*engine) : nullptr;
  d.BeginFrame(camera ? camera->backgroundColor : Color::Black());
  if (camera) {
    BuildDrawList(*camera, static_cast<float>(engine->time().time), impl_->list);
    stats_.items = static_cast<int>(impl_->list.items().size());
    d.DrawWorld(impl_->list, camera->ViewRect(), stats_);
  }
  if (const Light2D* light = engine ? Light2D::global(*engine) : nullptr) {
    d.DrawLight(Light2D::WorldTint(light->color, light->intensity),
                Light2D::GlowColor(light->color, light->intensity));
  }
  for (auto& o : impl_->overlays) o.draw(d);
  if (engine) engine->DispatchOnGUI();
  d.EndFrame(impl_->captureNext);
  impl_->captureNext = false;
  stats_.pendingTextures = d.textures().pendingCount();
}

std::vector<std::function<void()>> Renderer::Preload(const std::vector<SpritePtr>& sprites) {
  if (!impl_->device) return {};
  const float ppu = PixelsPerUnit();
  std::vector<TextureCache::Request> requests;
  for (const auto& s : sprites) {
    if (!s) continue;
    requests.push_back({s->art, static_cast<int>(std::ceil(s->size.x * ppu)),
                        static_cast<int>(std::ceil(s->size.y * ppu))});
  }
  return impl_->device->textures().PreloadJobs(requests);
}

ScenePreload Renderer::PreloadFor(std::vector<SpritePtr> sprites) {
  return [sprites = std::move(sprites)](Engine& engine) {
    Renderer* r = engine.GetService<Renderer>();
    return r ? r->Preload(sprites) : std::vector<std::function<void()>>{};
  };
}

Image Renderer::ReadPixels() {
  if (!impl_->device) return {};
  if (impl_->device->isWindow()) return impl_->device->lastCapture();
  return impl_->device->ReadFrame();
}

void Renderer::CaptureNextFrame() {
  impl_->captureNext = true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  Image img = ReadPixels();
  if (img.empty()) {
    Log::Error("RENDER", "no frame to write to " + path +
                             (impl_->device ? ""
                                            : " (nothing is drawn without a window or "
                                              "the offscreen backend)"));
    return false;
  }
  return WritePng(img, path);
}

void Renderer::RenderComplete() {
  if (!impl_->device) return;
  for (int pass = 0; pass < 4; ++pass) {
    CaptureNextFrame();
    Render();
    if (stats_.pendingTextures == 0) break;
    FinishPendingArt();
  }
}

const ViewportMapping& Renderer::mapping() const {
  return impl_->device ? impl_->device->mapping() : impl_->nullMapping;
}

float Renderer::PixelsPerUnit() const {
  const Camera* camera = engine() ? Camera::main(*engine()) : nullptr;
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
  impl_->device->textures().WaitForWorkers();
  impl_->device->textures().Pump();
}

}  // namespace engine
