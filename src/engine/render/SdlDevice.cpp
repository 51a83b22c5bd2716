/*
 * Opens an SDL window or an offscreen target, draws the world and the interface into its viewport,
 * and shows or captures the result. Both openers create the renderer first, then the texture cache
 * that makes textures with it, then the mapping that turns world units and reference pixels into
 * output pixels. A frame runs from BeginFrame, which clears and clips, through the draw calls to
 * EndFrame, which captures before it presents. Cached textures, the scratch vertices and the
 * renderer's state are shared between draws, so a draw cannot count on the tint the one before it
 * left behind.
 */
#include "engine/render/SdlDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/SvgRasterizer.h"

namespace engine {
namespace {

// Clamps before scaling, so out-of-range light cannot wrap around: 0.5 gives 128 and 1.2 gives
// 255.
Uint8 Byte(float v) {
  return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255));
}

// Products are not clamped here but in Byte, so a light above 1 can still brighten a dark colour:
// 0.5 under 1.5 becomes 0.75.
Color Modulate(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

SDL_Color ToSdl(Color c) {
  return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// SDL opens renderers by index, and the indices depend on the build, so the name is looked up each
// time; -1 means this SDL has no such driver.
int FindDriver(const std::string& name) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
  }
  return -1;
}

// Sizes a first window to 9:16 inside the desktop, leaving room for panels.
void FirstWindowSize(const RendererSettings& s, int& w, int& h) {
  SDL_Rect usable{0, 0, 1080, 1920};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1080, 1920};
  if (s.width > 0 && s.height > 0) {
    w = s.width;
    h = s.height;
  } else {
    // A desktop with 1040 usable rows gives a height of 956 and a width of 956 * 9 / 16 = 537.
    h = std::max(320, static_cast<int>(usable.h * 0.92));
    w = h * 9 / 16;
  }
  // Never open larger than the desktop; the viewport keeps 9:16 with bars anyway.
  if (h > usable.h && usable.h > 0) {
    // Both sides shrink together to keep the shape: 1080 x 1920 asked for on 1040 rows becomes 585
    // x 1040.
    w = w * usable.h / h;
    h = usable.h;
  }
  if (w > usable.w && usable.w > 0) {
    h = h * usable.w / w;
    w = usable.w;
  }
}

// The window's icon from the art set, at a size desktops scale down from cleanly.
void SetIcon(SDL_Window* window) {
  constexpr int kIconPixels = 128;
  Image icon = RasterizeSvg("ui/icon.svg", kIconPixels, kIconPixels);
  if (icon.empty()) return;  // the rasterizer has said why
  // The surface borrows the image's pixels instead of copying them, so icon must outlive it. SDL
  // keeps its own copy for the window, which is why both can go at the end of this function.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

// Returns null when there is no usable display, window or renderer, with the reason logged. Once
// the device object exists, an early return leaves the cleanup to its destructor.
std::unique_ptr<SdlDevice> SdlDevice::OpenWindow(const RendererSettings& settings) {
  // Touches arrive as touch events; do not also make them out of the mouse.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning("RENDER", std::string("no display (") + SDL_GetError() + ")");
    return nullptr;
  }
  // When no display server answers, SDL falls back to a driver that shows nothing; a window
  // nobody can see would run for ever, so that is no window at all unless it was asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool invisible =
      driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
                 SDL_strcmp(driver, "evdev") == 0);
  // A driver that shows nothing is accepted only if the hint names that very driver.
  if (invisible && !(asked && SDL_strcmp(asked, driver) == 0)) {
    Log::Warning("RENDER", std::string("no display answered (SDL chose its '") + driver +
                               "' driver, which shows nothing)");
    // No device exists yet whose destructor could balance the initialisation above, so it is
    // undone by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  std::unique_ptr<SdlDevice> d(new SdlDevice());
  // Set before anything else can fail, so that the destructor also shuts the subsystems down after
  // a failed window or renderer.
  d->ownsVideo_ = true;
  int w = 0, h = 0;
  FirstWindowSize(settings, w, h);
  d->window_ =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!d->window_) {
    Log::Warning("RENDER", std::string("cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(d->window_, 180, 320);
  SetIcon(d->window_);
  SDL_DisplayMode mode;
  // SDL reports 0 for an unknown rate; the default then stays, as PaceFrame divides by this value.
  if (SDL_GetWindowDisplayMode(d->window_, &mode) == 0 && mode.refresh_rate > 0)
    d->refreshRate_ = mode.refresh_rate;
  // The order matters: the cache captures the renderer's pointer, and the mapping asks the
  // renderer for its output size.
  if (!d->CreateRenderer(settings)) return nullptr;
  d->MakeCache(settings);
  d->RefreshMapping();
  return d;
}

// Tries a hidden window on SDL's offscreen driver when an OpenGL driver is named, and otherwise,
// or when that fails, draws in software into a plain surface. The two are told apart later by
// surface_, which is set only on the second path.
std::unique_ptr<SdlDevice> SdlDevice::OpenOffscreen(const RendererSettings& settings) {
  std::unique_ptr<SdlDevice> d(new SdlDevice());
  const int w = std::max(1, settings.width), h = std::max(1, settings.height);
  if (settings.driver == "opengl" || settings.driver == "opengles2") {
    // SDL reads this hint while it starts video, so it has to be set before the next call.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      d->ownsVideo_ = true;
      d->window_ = SDL_CreateWindow("offscreen", 0, 0, w, h, SDL_WINDOW_HIDDEN);
      if (d->window_ && d->CreateRenderer(settings)) {
        d->offscreenDriver_ = true;
        d->MakeCache(settings);
        d->RefreshMapping();
        return d;
      }
      Log::Warning("RENDER", std::string("offscreen ") + settings.driver + " unavailable (" +
                                 SDL_GetError() + "); drawing in software");
      // The renderer goes before its window, and both pointers are cleared so that the destructor
      // does not destroy them a second time.
      if (d->renderer_) SDL_DestroyRenderer(d->renderer_);
      if (d->window_) SDL_DestroyWindow(d->window_);
      d->renderer_ = nullptr;
      d->window_ = nullptr;
    }
  }
  d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!d->surface_) {
    Log::Error("RENDER", std::string("cannot make an offscreen image: ") + SDL_GetError());
    return nullptr;
  }
  // This renderer draws straight into surface_, which therefore has to live longer than it does.
  d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
  if (!d->renderer_) {
    Log::Error("RENDER", std::string("cannot draw offscreen: ") + SDL_GetError());
    return nullptr;
  }
  // CreateRenderer, which otherwise finds this out, is not used on this path. MakeCache and the
  // draw calls read the flag, so it is set before them.
  d->software_ = true;
  d->MakeCache(settings);
  d->RefreshMapping();
  return d;
}

bool SdlDevice::CreateRenderer(const RendererSettings& settings) {
  // Naming a driver switches batching off unless it is asked for explicitly.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // The named driver is tried first and the rest follow without repeating it: "software" gives
  // software, opengl, opengles2.
  std::vector<std::string> order;
  if (!settings.driver.empty()) order.push_back(settings.driver);
  for (const char* d : {"opengl", "opengles2", "software"}) {
    if (std::find(order.begin(), order.end(), d) == order.end()) order.emplace_back(d);
  }
  for (const auto& name : order) {
    const int index = FindDriver(name);
    if (index < 0) continue;
    Uint32 flags = name == "software" ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (settings.vsync && !offscreenDriver_ && settings.backend == RenderBackend::Window)
      flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, index, flags);
    if (renderer_) break;
    Log::Info("RENDER", "renderer " + name + " failed: " + SDL_GetError());
  }
  if (!renderer_) {
    Log::Error("RENDER", std::string("no renderer works: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  // A driver may be created without the vsync it was asked for, so what it reports is what counts;
  // PaceFrame would not wait at all if vsync_ were wrongly true.
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    software_ = std::string(info.name) == "software";
  }
  return true;
}

// Gives the cache one function that uploads an image and one that destroys a texture. The upload
// holds the bare renderer pointer, so the cache must be gone before the renderer, and software_
// must be settled before this runs.
void SdlDevice::MakeCache(const RendererSettings& settings) {
  SDL_Renderer* r = renderer_;
  textures_ = std::make_unique<TextureCache>(
      [r](const Image& img) -> void* {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           img.width, img.height);
        // The null handle comes out of TextureFor as null, and the draw calls then skip the item.
        if (!t) {
          Log::Error("RENDER", std::string("cannot make a texture: ") + SDL_GetError());
          return nullptr;
        }
        // The row length is in bytes, at four per pixel.
        SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
      },
      [](void* t) { SDL_DestroyTexture(static_cast<SDL_Texture*>(t)); }, settings.rasterThreads);
  if (software_) textures_->bucket = 1;
}

// Takes things down in the reverse order of their dependence: textures, renderer, the surface or
// window it draws to, then SDL's subsystems.
SdlDevice::~SdlDevice() {
  textures_.reset();  // before the renderer that owns the textures
  // Destroying the renderer would free these textures too and leave the ids pointing at nothing,
  // so they go first.
  for (auto& [id, t] : uiTextures_) SDL_DestroyTexture(t);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  // The offscreen driver was started with video alone, a window with game controllers as well, and
  // SDL counts each start against a quit.
  if (ownsVideo_)
    SDL_QuitSubSystem(offscreenDriver_ ? SDL_INIT_VIDEO : SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

std::string SdlDevice::driverName() const {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
  return "unknown";
}

// Window size and output size differ on a high-density display: a 540 x 960 window at scale 2 has
// 1080 x 1920 output pixels. A surface has one size for both. The returned reference is to the
// member, so it changes with the next refresh.
const ViewportMapping& SdlDevice::RefreshMapping() {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  if (surface_) {
    ww = ow = surface_->w;
    wh = oh = surface_->h;
  } else {
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) {
      // Without an answer, one window unit is taken as one pixel.
      ow = ww;
      oh = wh;
    }
  }
  mapping_ = ViewportMapping::Fit(ww, wh, ow, oh);
  return mapping_;
}

// Handles resizing and F11 before passing the event on, so a sink that looks at the mapping
// already sees the new one. The event object is reused for the next event, so a sink has to copy
// what it wants to keep.
void SdlDevice::PollEvents(const std::function<void(const WindowEvent&)>& sink) {
  WindowEvent event;
  SDL_Event& e = event.sdl;
  while (SDL_PollEvent(&e)) {
    // Any window event asks for a redraw, not just a resize, since being uncovered or restored can
    // also cost the window its picture.
    if (e.type == SDL_WINDOWEVENT) redraw_ = true;
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_RESIZED)) {
      RefreshMapping();
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 &&
               !e.key.repeat) {
      ToggleFullscreen();
    }
    sink(event);
  }
}

void SdlDevice::ToggleFullscreen() {
  if (!isWindow()) return;
  // The desktop flag includes the bit of ordinary full screen, so either kind counts as full and
  // is switched back to a window.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log::Warning("RENDER", std::string("cannot change full screen: ") + SDL_GetError());
  RefreshMapping();
}

// Prepares the output: black bars, background in the viewport, then a clip that keeps later draws
// out of the bars.
void SdlDevice::BeginFrame(Color background, Color tint) {
  if (isWindow()) RefreshMapping();  // cheap; catches size changes no event announced
  // A leftover clip could cut off the fill below if the viewport has moved since.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // In software DrawWorld darkens the whole finished viewport, background included, so the tint
  // must not be applied here too: a background of 0.5 under light 0.5 would end at 0.125 instead
  // of 0.25.
  const SDL_Color bg = ToSdl(software_ ? background : Modulate(background, tint));
  const SDL_Rect vp{mapping_.viewportX, mapping_.viewportY, mapping_.viewportWidth,
                    mapping_.viewportHeight};
  int ow = 0, oh = 0;
  // A size of 0 does not match a real viewport, so a failed query leads to the path with bars,
  // which works for any size.
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) ow = oh = 0;
  if (vp.x == 0 && vp.y == 0 && vp.w == ow && vp.h == oh) {
    // No bars: one clear in the background is the whole preparation.
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &vp);
  }
  SDL_RenderSetClipRect(renderer_, &vp);
}

// Asks the cache for the art at whole pixels, rounded up so it is not made smaller than it is
// drawn: 100.2 becomes 101. Null means there is nothing to draw. An empty size returns before
// opaque is written, so callers start it at false.
SDL_Texture* SdlDevice::TextureFor(const std::string& source, float width, float height,
                                   bool* opaque) {
  const int w = static_cast<int>(std::ceil(width)), h = static_cast<int>(std::ceil(height));
  if (w <= 0 || h <= 0) return nullptr;
  const TextureCache::Texture* t = textures_->Get(source, w, h);
  if (opaque) *opaque = t && t->opaque;
  return t ? static_cast<SDL_Texture*>(t->handle) : nullptr;
}

// Copies without blending when every pixel would replace what is below it, which saves mixing with
// the target. An alpha below 255 needs the mix even for opaque art. It is set for each draw
// because items with the same art and size can share a texture.
void SdlDevice::SetBlend(SDL_Texture* texture, bool opaque, Uint8 alpha, bool rotated,
                         bool software) {
  const bool replace = opaque && alpha == 255 && !(rotated && software);
  SDL_SetTextureBlendMode(texture, replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Draws the items in list order, so the list must already be sorted. Quads are copied as
// rectangles and other items go through as triangles; an item whose art is missing is skipped and
// not counted in stats.drawn.
void SdlDevice::DrawWorld(const DrawList& list, Rect view, Color lightTint, RenderStats& stats) {
  // The software renderer copies unmodulated art on a fast path and modulated art per pixel,
  // so there one multiply pass over the finished world costs less than tinting every item.
  const bool tintPass = software_ && (lightTint.r < 1 || lightTint.g < 1 || lightTint.b < 1);
  const Color tint = tintPass ? Color::White() : lightTint;
  // World y points up and pixel y down, so the offsets are chosen to put the view's top edge on
  // the viewport's top. With a view from y = -5 to 5 in 1920 pixels at the origin, ppu is 192 and
  // oy is 960: y = 5 lands on row 0 and y = 0 on row 960.
  const float ppu = static_cast<float>(mapping_.viewportHeight) / view.height;
  const float ox = static_cast<float>(mapping_.viewportX) - view.x * ppu;
  const float oy = static_cast<float>(mapping_.viewportY) + (view.y + view.height) * ppu;
  auto px = [&](Vector2 w) { return SDL_FPoint{ox + w.x * ppu, oy - w.y * ppu}; };

  for (const DrawItem& item : list.items()) {
    if (item.kind == DrawItem::Kind::Quad) {
      if (!item.sprite) continue;
      const float w = item.size.x * ppu, h = item.size.y * ppu;
      const SDL_FPoint at = px(item.position);
      // The pivot is a fraction from the lower left. With pivot.y = 0 the top is a full height
      // above the position, so the item stands on it.
      const float left = at.x - item.pivot.x * w, top = at.y - (1 - item.pivot.y) * h;
      const int flip =
          (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
      const SDL_Color c = ToSdl(Modulate(item.color, tint));
      if (item.snapToPixels && item.rotation == 0) {
        // Shared rounded edges leave no seams; the art is made at the rounded size.
        const int x0 = static_cast<int>(std::lround(left)), y0 = static_cast<int>(std::lround(top));
        // Edges are rounded, not sizes. Tiles 10.4 wide starting at 0 get edges 0, 10 and 21, so
        // widths of 10 and 11; two widths rounded to 10 would end at 20 and leave a gap before the
        // next tile at 21.
        const SDL_Rect dst{x0, y0, static_cast<int>(std::lround(left + w)) - x0,
                           static_cast<int>(std::lround(top + h)) - y0};
        bool opaque = false;
        SDL_Texture* tex = TextureFor(item.sprite->art, static_cast<float>(dst.w),
                                      static_cast<float>(dst.h), &opaque);
        // An item that rounds to no width or height also ends here.
        if (!tex) continue;
        SetBlend(tex, opaque, c.a, false, software_);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        // Plain copies take the fast path of the software renderer.
        if (flip == 0)
          SDL_RenderCopy(renderer_, tex, nullptr, &dst);
        else
          SDL_RenderCopyEx(renderer_, tex, nullptr, &dst, 0, nullptr,
                           static_cast<SDL_RendererFlip>(flip));
      } else {
        bool opaque = false;
        SDL_Texture* tex = TextureFor(item.sprite->art, w, h, &opaque);
        if (!tex) continue;
        SetBlend(tex, opaque, c.a, item.rotation != 0, software_);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        const SDL_FRect dst{left, top, w, h};
        // The turning point is measured from dst's own top left. SDL turns clockwise for positive
        // angles, hence the minus sign below.
        const SDL_FPoint centre{item.pivot.x * w, (1 - item.pivot.y) * h};
        if (flip == 0 && item.rotation == 0)
          SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
        else
          SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -item.rotation, &centre,
                            static_cast<SDL_RendererFlip>(flip));
      }
      ++stats.drawn;
      continue;
    }
    // Geometry
    SDL_Texture* tex = nullptr;
    // The circle is made at one fixed size and stretched by the vertices. Missing art must skip
    // the item, because a null texture would draw its triangles as flat colour, which is meant
    // only for items with neither a circle nor a sprite.
    if (item.builtin == BuiltinTexture::SoftCircle) {
      tex = TextureFor("builtin:softcircle", 64, 64);
      if (!tex) continue;
    } else if (item.sprite) {
      tex = TextureFor(item.sprite->art, item.sprite->size.x * ppu, item.sprite->size.y * ppu);
      if (!tex) continue;
    }
    if (tex) {
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);  // vertex colours may be translucent
      // Here the tint travels in the vertices, so any left on the shared texture by a quad has to
      // be cleared or it would count twice.
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
    }
    scratch_.resize(static_cast<std::size_t>(item.vertexCount));
    const Color itemTint = Modulate(item.color, tint);
    for (int i = 0; i < item.vertexCount; ++i) {
      const DrawVertex& v = list.vertices()[static_cast<std::size_t>(item.firstVertex + i)];
      const Color c = Modulate(v.color, itemTint);
      // Texture v points up in the draw list and down in SDL.
      scratch_[static_cast<std::size_t>(i)] = {px(v.position), ToSdl(c), {v.uv.x, 1 - v.uv.y}};
    }
    // scratch_ holds just this item's vertices, so its indices count from the item's first vertex,
    // not from the start of the list.
    SDL_RenderGeometry(renderer_, tex, scratch_.data(), item.vertexCount,
                       list.indices().data() + item.firstIndex, item.indexCount);
    ++stats.drawn;
  }
  if (tintPass) {
    const SDL_Rect vp{mapping_.viewportX, mapping_.viewportY, mapping_.viewportWidth,
                      mapping_.viewportHeight};
    const SDL_Color t = ToSdl(lightTint);
    // This mode multiplies what is already drawn: under a light of 0.5, sent as 128, a channel of
    // 200 becomes about 100.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_MOD);
    SDL_SetRenderDrawColor(renderer_, t.r, t.g, t.b, 255);
    SDL_RenderFillRect(renderer_, &vp);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
}

// Adds light around the viewport's centre, fading with the square of the distance left to the edge
// of the glow. Nothing is drawn for a glow without alpha or colour.
void SdlDevice::DrawGlow(Color glow) {
  if (glow.a <= 0 || (glow.r <= 0 && glow.g <= 0 && glow.b <= 0)) return;
  const SDL_Rect vp{mapping_.viewportX, mapping_.viewportY, mapping_.viewportWidth,
                    mapping_.viewportHeight};
  const SDL_Color g = ToSdl(glow);
  if (software_) {
    // A software renderer blends scaled copies slowly: give it the glow at the viewport's size.
    SDL_Texture* tex =
        TextureFor("builtin:glowview", static_cast<float>(vp.w), static_cast<float>(vp.h));
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(tex, g.r, g.g, g.b);
    SDL_SetTextureAlphaMod(tex, g.a);
    SDL_RenderCopy(renderer_, tex, nullptr, &vp);
    return;
  }
  // A GPU shades a disk of vertex colours faster than it samples a stretched texture: rings
  // close enough that the falloff between them is off by well under one level of 255.
  constexpr int kRings = 16, kSegments = 64;
  // The triangles depend only on the two constants, so they are built once and kept. Vertex 0 is
  // the centre and ring r starts at 1 + (r - 1) * 64; the modulo joins the last segment to the
  // first.
  if (glowIndices_.empty()) {
    for (int s = 0; s < kSegments; ++s) {
      const int next = (s + 1) % kSegments;
      glowIndices_.insert(glowIndices_.end(), {0, 1 + s, 1 + next});
      for (int r = 1; r < kRings; ++r) {
        // Each segment between two rings is two triangles. For r = 1 and s = 0, a is 1 and b is
        // 65, which gives 1, 65, 66 and 1, 66, 2.
        const int a = 1 + (r - 1) * kSegments, b = 1 + r * kSegments;
        glowIndices_.insert(glowIndices_.end(),
                            {a + s, b + s, b + next, a + s, b + next, a + next});
      }
    }
  }
  // Past the radius where the glow adds less than half a level it changes no pixel: stop there.
  const float reach = 1 - std::sqrt(0.5f / std::max<float>(1, g.a));
  const float radius = kGlowViewRadius * static_cast<float>(vp.h) * reach;
  const SDL_FPoint centre{vp.x + vp.w / 2.0f, vp.y + vp.h / 2.0f};
  scratch_.clear();
  scratch_.push_back({centre, g, {0, 0}});
  for (int r = 1; r <= kRings; ++r) {
    // t runs over the shortened radius, so it is scaled back by reach before the falloff is taken.
    // Halfway out with alpha 128, fall is about 0.28 and the ring's alpha 36.
    const float t = static_cast<float>(r) / kRings, fall = (1 - t * reach) * (1 - t * reach);
    const SDL_Color c{g.r, g.g, g.b, static_cast<Uint8>(std::lround(g.a * fall))};
    for (int s = 0; s < kSegments; ++s) {
      const float angle = 2 * kPi * static_cast<float>(s) / kSegments;
      scratch_.push_back(
          {{centre.x + radius * t * std::cos(angle), centre.y + radius * t * std::sin(angle)},
           c,
           {0, 0}});
    }
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
  SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(scratch_.size()),
                     glowIndices_.data(), static_cast<int>(glowIndices_.size()));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

namespace {
// In bands: a renderer reads into a buffer of its own the size of the rectangle before
// converting, which for the whole frame would be a second frame in memory.
constexpr int kFrameBandRows = 64;
}  // namespace

// Reads the whole output, bars included, each band straight into its place in the image. One
// failed band gives an empty image rather than half a frame.
Image SdlDevice::ReadFrame() {
  const int w = mapping_.outputWidth, h = mapping_.outputHeight;
  Image img(w, h);
  // The last band is shorter when the height is no multiple of 64: 1000 rows make 15 full bands
  // and one of 40.
  for (int y = 0; y < h; y += kFrameBandRows) {
    if (!ReadBand(y, std::min(kFrameBandRows, h - y), SDL_PIXELFORMAT_ARGB8888,
                  img.pixels.data() + static_cast<std::size_t>(y) * w))
      return {};
  }
  return img;
}

// Reads rows full-width lines from y down; out must have room for the output width times rows
// pixels.
bool SdlDevice::ReadBand(int y, int rows, Uint32 format, std::uint32_t* out) {
  const int w = mapping_.outputWidth;
  const SDL_Rect band{0, y, w, rows};
  if (SDL_RenderReadPixels(renderer_, &band, format, out, w * 4) != 0) {
    Log::Error("RENDER", std::string("cannot read the frame back: ") + SDL_GetError());
    return false;
  }
  // Both formats read keep alpha in the top byte; the frame on screen is opaque.
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * rows; ++i) out[i] |= 0xFF000000u;
  return true;
}

bool SdlDevice::WriteFramePng(const std::string& path) {
  const int w = mapping_.outputWidth, h = mapping_.outputHeight;
  // Bytes R, G, B, A in memory: the order a PNG row holds.
  constexpr Uint32 kRgbaBytes =
      SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;
  // SDL names these formats from the highest byte down, so on a little-endian machine ABGR8888 has
  // R first in memory. The writer asks for one band at a time, so the frame is not held whole.
  return WritePngBands(path, w, h, kFrameBandRows, [&](int y, int rows, std::uint32_t* rgba) {
    return ReadBand(y, rows, kRgbaBytes, rgba);
  });
}

// Reading a pixel back cannot finish before the drawing queued ahead of it has, so the call itself
// is the wait; the pixel is not used.
void SdlDevice::WaitForGpu() {
  const SDL_Rect one{mapping_.viewportX, mapping_.viewportY, 1, 1};
  Uint32 pixel = 0;
  SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

// Captures, then shows the frame. The order is fixed, as the contents of the back buffer are
// undefined once it has been presented.
void SdlDevice::EndFrame(bool capture, const std::string& pngPath) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The old capture goes first: two full frames are never held at once. Offscreen, a frame
  // not captured lets it go too, as ReadFrame answers for the newer one.
  if (capture || !isWindow()) lastCapture_ = {};
  const bool toFile = capture && !pngPath.empty();
  if (toFile) capturePngWritten_ = WriteFramePng(pngPath);
  if (capture && !toFile) lastCapture_ = ReadFrame();
  // A capture that went to a file leaves no image in memory, so it does not count as the latest
  // one.
  captureIsLatest_ = capture && !toFile;
  if (surface_) {
    // A surface has nothing to present, but batched draws must be carried out before its pixels
    // are complete.
    SDL_RenderFlush(renderer_);
    return;
  }
  SDL_RenderPresent(renderer_);
  if (isWindow()) PaceFrame(true);
}

// Waits out a frame in which nothing was presented, so a loop with nothing to draw does not spin.
// No present has waited for the display, so this waits even with vsync on.
void SdlDevice::Idle() {
  PaceFrame(false);
}

// Reading the request clears it, so several window events lead to one redraw.
bool SdlDevice::TakeRedrawRequest() {
  return std::exchange(redraw_, false);
}

// Sleeps for what is left of the display's frame. At 60 Hz a frame is 16.7 ms, so 10 ms after the
// last one it sleeps 6 ms, as the fraction is dropped. The first call has nothing to measure from
// and does not wait.
void SdlDevice::PaceFrame(bool presented) {
  // A present with vsync already waited for the display; otherwise keep to its rate ourselves.
  const Uint64 now = SDL_GetPerformanceCounter();
  if (!(presented && vsync_) && lastPresent_ != 0) {
    const double frame = 1.0 / refreshRate_;
    const double spent = static_cast<double>(now - lastPresent_) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
  }
  // The clock is read again because the sleep has moved it on; the next frame is measured from
  // here.
  lastPresent_ = SDL_GetPerformanceCounter();
}

// ---- interface painting, in reference pixels with y up ----

SDL_FRect SdlDevice::ToPixels(Rect r) const {
  // A rect is given by its lower left and SDL wants the upper left, so the height is taken off as
  // well. At scale 0.5 and with no bars, a rect at (100, 200) sized 300 x 400 lands at (50, 660)
  // sized 150 x 200.
  const float s = mapping_.PixelsPerReference();
  return {mapping_.viewportX + r.x * s,
          mapping_.viewportY + (kReferenceHeight - r.y - r.height) * s, r.width * s, r.height * s};
}

// The art is made at the size it covers on screen. The null centre makes SDL turn it about the
// middle of dst.
void SdlDevice::DrawSprite(const Sprite& sprite, Rect rect, Color color, float rotation) {
  const SDL_FRect dst = ToPixels(rect);
  bool opaque = false;
  SDL_Texture* tex = TextureFor(sprite.art, dst.w, dst.h, &opaque);
  if (!tex) return;
  const SDL_Color c = ToSdl(color);
  SetBlend(tex, opaque, c.a, rotation != 0, software_);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -rotation, nullptr, SDL_FLIP_NONE);
}

void SdlDevice::FillRect(Rect rect, Color color) {
  const SDL_FRect dst = ToPixels(rect);
  const SDL_Color c = ToSdl(color);
  // Other draws leave their own mode and colour on the renderer, so both are set every time.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(renderer_, &dst);
}

int SdlDevice::CreateTexture(const Image& image) {
  if (image.empty()) return 0;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     image.width, image.height);
  if (!t) {
    Log::Error("RENDER", std::string("cannot make an interface texture: ") + SDL_GetError());
    return 0;
  }
  SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  // Ids only count up, so an old id finds nothing instead of a newer picture.
  const int id = nextUiTexture_++;
  uiTextures_[id] = t;
  return id;
}

void SdlDevice::DestroyTexture(int id) {
  auto it = uiTextures_.find(id);
  // An id of 0 or one already destroyed is ignored.
  if (it == uiTextures_.end()) return;
  SDL_DestroyTexture(it->second);
  uiTextures_.erase(it);
}

void SdlDevice::DrawTexture(int id, Rect rect, Color color) {
  auto it = uiTextures_.find(id);
  if (it == uiTextures_.end()) return;
  const SDL_FRect dst = ToPixels(rect);
  const SDL_Color c = ToSdl(color);
  // The tint stays on the texture after the draw, so it is set even when it is white.
  SDL_SetTextureColorMod(it->second, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(it->second, c.a);
  SDL_RenderCopyF(renderer_, it->second, nullptr, &dst);
}

// Converts the corners to pixels and draws each three in a row as a triangle, without indices.
// Unlike in the world, v already points down here and is passed on as it is.
void SdlDevice::DrawScreenTriangles(SDL_Texture* texture, const ScreenVertex* vertices, int count) {
  const float s = mapping_.PixelsPerReference();
  scratch_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const ScreenVertex& v = vertices[i];
    scratch_[static_cast<std::size_t>(i)] = {
        {mapping_.viewportX + v.position.x * s,
         mapping_.viewportY + (kReferenceHeight - v.position.y) * s},
        ToSdl(v.color),
        {v.uv.x, v.uv.y}};
  }
  if (texture) {
    // Clears the tint that DrawTexture or DrawSpritePart may have left, since the vertices carry
    // the colour.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  SDL_RenderGeometry(renderer_, texture, scratch_.data(), count, nullptr, 0);
}

void SdlDevice::DrawSpriteTriangles(const Sprite& sprite, Vector2 artSize,
                                    const ScreenVertex* vertices, int count) {
  // Fewer than three corners make no triangle, so no art is made for them.
  if (count < 3) return;
  const float s = mapping_.PixelsPerReference();
  SDL_Texture* tex = TextureFor(sprite.art, artSize.x * s, artSize.y * s);
  if (tex) DrawScreenTriangles(tex, vertices, count);
}

void SdlDevice::DrawSpritePart(const Sprite& sprite, Vector2 artSize, Rect uv, Rect rect,
                               Color color) {
  const float s = mapping_.PixelsPerReference();
  SDL_Texture* tex = TextureFor(sprite.art, artSize.x * s, artSize.y * s);
  if (!tex) return;
  int tw = 0, th = 0;
  // The texture's real size is asked for, as it need not equal the size requested, and uv is a
  // fraction of the real one.
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // At least one pixel is taken, so a very thin slice does not vanish: 0.001 of 200 pixels would
  // round to 0.
  const SDL_Rect src{static_cast<int>(std::lround(uv.x * tw)),
                     static_cast<int>(std::lround(uv.y * th)),
                     std::max(1, static_cast<int>(std::lround(uv.width * tw))),
                     std::max(1, static_cast<int>(std::lround(uv.height * th)))};
  const SDL_FRect dst = ToPixels(rect);
  const SDL_Color c = ToSdl(color);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_RenderCopyF(renderer_, tex, &src, &dst);
}

void SdlDevice::DrawTextureTriangles(int id, const ScreenVertex* vertices, int count) {
  auto it = uiTextures_.find(id);
  // Unknown ids are dropped here, because a null texture would be drawn as flat colour.
  if (it == uiTextures_.end() || count < 3) return;
  DrawScreenTriangles(it->second, vertices, count);
}

}  // namespace engine
