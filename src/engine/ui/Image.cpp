#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {
namespace {

void Draw(PaintContext& c, const Sprite* sprite, Vector2 artSize,
          const std::vector<ScreenVertex>& v) {
  if (v.empty()) return;
  if (sprite) {
    c.painter.DrawSpriteTriangles(*sprite, artSize, v.data(), static_cast<int>(v.size()));
  } else {
    c.painter.DrawTextureTriangles(c.whiteTexture, v.data(), static_cast<int>(v.size()));
  }
}

// Where a ray from the centre of the unit square at this angle (radians, anticlockwise from
// +x) leaves it, in 0..1 coordinates.
Vector2 SquareEdge(float angle) {
  const float dx = std::cos(angle), dy = std::sin(angle);
  const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + dx * t, 0.5f + dy * t};
}

// The screen rectangle of a local one under an upright map, its edges on whole real pixels so
// neighbouring pieces meet without a gap or an overlap.
Rect UprightBounds(const Affine2& m, Rect local, float ppr) {
  auto snap = [ppr](float v) { return std::round(v * ppr) / ppr; };
  const Vector2 a = m.Apply({local.x, local.y});
  const Vector2 b = m.Apply({local.x + local.width, local.y + local.height});
  const float x0 = snap(a.x), y0 = snap(a.y);
  return {x0, y0, snap(b.x) - x0, snap(b.y) - y0};
}

}  // namespace

void Image::Paint(PaintContext& context, const Placement& p) {
  const Color c = DrawColor();
  if (c.a <= 0 || p.rect.width <= 0 || p.rect.height <= 0) return;
  if (type == ImageType::Sliced && sprite) {
    PaintSliced(context, p, c);
    return;
  }
  if (type == ImageType::Filled) {
    const float amount = math::Clamp01(fillAmount);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Radial360 && amount < 1) {
      PaintRadial(context, p, c);
      return;
    }
    Rect part{0, 0, 1, 1};
    if (fillMethod == FillMethod::Horizontal) {
      part.width = amount;
      if (fillOrigin == 1) part.x = 1 - amount;
    } else if (fillMethod == FillMethod::Vertical) {
      part.height = amount;
      if (fillOrigin == 1) part.y = 1 - amount;
    }
    PaintPart(context, p, c, part);
    return;
  }
  PaintPart(context, p, c, {0, 0, 1, 1});
}

void Image::PaintPart(PaintContext& context, const Placement& p, Color c, Rect part) {
  if (!sprite) {
    FillQuad(context, p, c, part);
    return;
  }
  const Vector2 size{p.rect.width, p.rect.height};
  if (p.toScreen.IsUpright() && part == Rect{0, 0, 1, 1}) {
    const Rect r = p.ScreenBounds();
    context.painter.DrawSprite(*sprite, r, c);
    return;
  }
  // The art is made at the whole rectangle's size so a filling bar does not squash it.
  const float s = p.toScreen.ScaleY();
  std::vector<ScreenVertex> v;
  const Rect local{p.rect.x + size.x * part.x, p.rect.y + size.y * part.y, size.x * part.width,
                   size.y * part.height};
  const Rect uv{part.x, 1 - part.y - part.height, part.width, part.height};
  if (p.toScreen.IsUpright()) {
    // Copies of rectangles are much cheaper than triangles on a software renderer.
    context.painter.DrawSpritePart(*sprite, size * s, uv,
                                   UprightBounds(p.toScreen, local, context.pixelsPerReference), c);
    return;
  }
  PushQuad(v, p.toScreen, local, uv, c);
  Draw(context, sprite.get(), size * s, v);
}

void Image::PaintSliced(PaintContext& context, const Placement& p, Color c) {
  const Vector2 art = sprite->size;
  if (art.x <= 0 || art.y <= 0) return;
  // Borders shrink together when the rectangle is smaller than both of them.
  const Rect& r = p.rect;
  const float fx = std::min(1.0f, r.width / std::max(1e-3f, border.left + border.right));
  const float fy = std::min(1.0f, r.height / std::max(1e-3f, border.bottom + border.top));
  const float xs[4] = {r.x, r.x + border.left * fx, r.x + r.width - border.right * fx,
                       r.x + r.width};
  const float ys[4] = {r.y, r.y + border.bottom * fy, r.y + r.height - border.top * fy,
                       r.y + r.height};
  const float us[4] = {0, border.left / art.x, 1 - border.right / art.x, 1};
  // Texture rows run from the top.
  const float vs[4] = {1, 1 - border.bottom / art.y, border.top / art.y, 0};
  // Rasterized at its own size, so the corners are drawn one to one.
  const Vector2 artPixels = art * p.toScreen.ScaleY();
  const bool upright = p.toScreen.IsUpright();
  std::vector<ScreenVertex> v;
  for (int iy = 0; iy < 3; ++iy) {
    for (int ix = 0; ix < 3; ++ix) {
      const Rect local{xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
      if (local.width <= 0 || local.height <= 0) continue;
      const Rect uv{us[ix], vs[iy + 1], us[ix + 1] - us[ix], vs[iy] - vs[iy + 1]};
      if (upright) {
        context.painter.DrawSpritePart(*sprite, artPixels, uv,
                                       UprightBounds(p.toScreen, local, context.pixelsPerReference),
                                       c);
      } else {
        PushQuad(v, p.toScreen, local, uv, c);
      }
    }
  }
  Draw(context, sprite.get(), artPixels, v);
}

void Image::PaintRadial(PaintContext& context, const Placement& p, Color c) {
  const float amount = math::Clamp01(fillAmount);
  // Start angles: bottom, right, top, left.
  const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
  const float start = starts[std::clamp(fillOrigin, 0, 3)];
  const float sweep = 2 * kPi * amount * (fillClockwise ? -1.0f : 1.0f);
  // The edge of the swept part: its two ends and the corners between them.
  std::vector<float> angles{start};
  const float dir = fillClockwise ? -1.0f : 1.0f;
  for (int k = -8; k <= 8; ++k) {
    const float corner = kPi / 4 + kPi / 2 * static_cast<float>(k);
    const float along = (corner - start) * dir;
    if (along > 0 && along < std::fabs(sweep)) angles.push_back(corner);
  }
  std::sort(angles.begin() + 1, angles.end(),
            [&](float x, float y) { return (x - start) * dir < (y - start) * dir; });
  angles.push_back(start + sweep);
  auto vertex = [&](Vector2 f) {
    return ScreenVertex{p.toScreen.Apply(p.Local(f.x, f.y)), {f.x, 1 - f.y}, c};
  };
  std::vector<ScreenVertex> v;
  const ScreenVertex centre = vertex({0.5f, 0.5f});
  for (std::size_t i = 1; i < angles.size(); ++i) {
    v.push_back(centre);
    v.push_back(vertex(SquareEdge(angles[i - 1])));
    v.push_back(vertex(SquareEdge(angles[i])));
  }
  const float s = p.toScreen.ScaleY();
  Draw(context, sprite.get(), Vector2{p.rect.width, p.rect.height} * s, v);
}

}  // namespace engine::ui
