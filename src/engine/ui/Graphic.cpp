/*
 * Computes a graphic's final colour and turns its rectangle into drawing calls, as a plain fill
 * when upright and as two triangles otherwise.
 */
#include "engine/ui/Graphic.h"

namespace engine::ui {

Color Graphic::DrawColor() const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

// Appends six vertices, bl-br-tr and bl-tr-tl, so several quads can share one vector and one draw
// call.
void Graphic::PushQuad(std::vector<ScreenVertex>& out, const Affine2& m, Rect local, Rect uv,
                       Color color) {
  // uv.y is measured from the picture's top, local y from the bottom.
  const ScreenVertex bl{m.Apply({local.x, local.y}), {uv.x, uv.y + uv.height}, color};
  const ScreenVertex br{
      m.Apply({local.x + local.width, local.y}), {uv.x + uv.width, uv.y + uv.height}, color};
  const ScreenVertex tr{
      m.Apply({local.x + local.width, local.y + local.height}), {uv.x + uv.width, uv.y}, color};
  const ScreenVertex tl{m.Apply({local.x, local.y + local.height}), {uv.x, uv.y}, color};
  out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

void Graphic::FillQuad(PaintContext& context, const Placement& p, Color color, Rect part) {
  if (color.a <= 0) return;
  // With x 50 and width 200, a part of x 0.75 and width 0.25 gives x 200 and width 50.
  const Rect local{p.rect.x + p.rect.width * part.x, p.rect.y + p.rect.height * part.y,
                   p.rect.width * part.width, p.rect.height * part.height};
  if (p.toScreen.IsUpright()) {
    // Under an upright map two opposite corners fix the whole rectangle.
    const Vector2 a = p.toScreen.Apply({local.x, local.y});
    const Vector2 b = p.toScreen.Apply({local.x + local.width, local.y + local.height});
    context.painter.FillRect({a.x, a.y, b.x - a.x, b.y - a.y}, color);
    return;
  }
  std::vector<ScreenVertex> v;
  PushQuad(v, p.toScreen, local, {0, 0, 1, 1}, color);
  context.painter.DrawTextureTriangles(context.whiteTexture, v.data(), static_cast<int>(v.size()));
}

}  // namespace engine::ui
