/*
 * Draws labels from a cached picture of their text. Paint gathers everything that shapes the
 * picture into a key, rasterizes and uploads again only if the key differs or the painter has no
 * texture for it, and then lets PaintTextPicture place the result on every call. Picture sizes are
 * in real pixels and the layout is in local units, with pictureScale converting between them.
 * Icons are not part of the picture: they are drawn over it from the sprite map each time.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <vector>

#include "engine/render/ViewportMapping.h"

namespace engine::ui {
namespace {

// Fractions of the free space left of and above the block.
Vector2 AnchorFractions(TextAnchor a) {
  // Relies on TextAnchor listing its rows top to bottom, three to a row: MiddleRight is 5, so
  // column 2 and row 1 give the fractions 1 and 0.5.
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) / 2, static_cast<float>(i / 3) / 2};
}

HorizontalAlign Horizontal(TextAnchor a) {
  switch (static_cast<int>(a) % 3) {
    case 1:
      return HorizontalAlign::Center;
    case 2:
      return HorizontalAlign::Right;
    default:
      return HorizontalAlign::Left;
  }
}

// A scaled label is rasterized again only at a few sizes, so a scale animation costs a few
// rasterizations rather than one a frame.
float QuantizedScale(float s) {
  if (std::fabs(s - 1) < 1e-3f) return 1;
  // Rounds to eighths: 1.3 becomes 1.25, and drawing stretches the picture the rest of the way.
  // The lower bound keeps a tiny scale from rounding to 0, which would later be divided by.
  return std::max(0.125f, std::round(s * 8) / 8);
}

}  // namespace

void PaintTextPicture(PaintContext& context, const TextPicture& picture, int texture,
                      float pictureScale, Rect rect, const Affine2& m, TextAnchor alignment,
                      Color color, const std::unordered_map<std::string, SpritePtr>* sprites) {
  if (picture.image.empty() || color.a <= 0) return;
  const Vector2 f = AnchorFractions(alignment);
  const float bw = picture.blockSize.x / pictureScale, bh = picture.blockSize.y / pictureScale;
  const float blockLeft = rect.x + (rect.width - bw) * f.x;
  // Local y points up, so the free space is taken off the top edge. In a rect 100 high at y = 0, a
  // centred block of 40 has its top at 100 - 60 * 0.5 = 70. A block taller than the rect makes the
  // free space negative and spills over both edges equally.
  const float blockTop = rect.y + rect.height - (rect.height - bh) * f.y;
  // The block, not the picture around it, is what gets aligned, so the picture starts one inset
  // further out.
  const float left = blockLeft - picture.inset.x / pictureScale;
  const float top = blockTop + picture.inset.y / pictureScale;
  const float w = static_cast<float>(picture.image.width) / pictureScale;
  const float h = static_cast<float>(picture.image.height) / pictureScale;
  const float ppr = context.pixelsPerReference;

  if (m.IsUpright()) {
    // Whole real pixels: the picture lands on the screen's pixel grid one to one.
    const Vector2 tl = m.Apply({left, top});
    // At 1.5 real pixels per reference pixel, x = 10.5 is 15.75 real pixels, which snaps to 16.
    // The vertical snap is measured from the top of the screen, and y is then turned back to point
    // up.
    const float x = std::round(tl.x * ppr) / ppr;
    const float topFromScreenTop = std::round((kReferenceHeight - tl.y) * ppr) / ppr;
    const float sw = w * m.a, sh = h * m.d;
    const float y = kReferenceHeight - topFromScreenTop - sh;
    context.painter.DrawTexture(texture, {x, y, sw, sh}, color);
    if (!sprites) return;
    for (const IconPlacement& icon : picture.icons) {
      const auto it = sprites->find(icon.name);
      if (it == sprites->end() || !it->second) continue;
      // Icon pixels count down from the picture's top, hence the flip. Starting from the snapped x
      // and y keeps icons in step with the letters.
      const Rect r{x + icon.pixels.x / pictureScale * m.a,
                   y + sh - (icon.pixels.y + icon.pixels.height) / pictureScale * m.d,
                   icon.pixels.width / pictureScale * m.a, icon.pixels.height / pictureScale * m.d};
      // Icons keep their own colours and take only the label's alpha.
      context.painter.DrawSprite(*it->second, r, {1, 1, 1, color.a});
    }
    return;
  }
  std::vector<ScreenVertex> v;
  // A turned label can't line up with the pixel grid, so its corners are transformed without
  // snapping. Two triangles share the bl to tr diagonal, and texture v is 0 at the top edge.
  auto quad = [&](Rect local) {
    v.clear();
    const ScreenVertex bl{m.Apply({local.x, local.y}), {0, 1}, color};
    const ScreenVertex br{m.Apply({local.x + local.width, local.y}), {1, 1}, color};
    const ScreenVertex tr{m.Apply({local.x + local.width, local.y + local.height}), {1, 0}, color};
    const ScreenVertex tl{m.Apply({local.x, local.y + local.height}), {0, 0}, color};
    v = {bl, br, tr, bl, tr, tl};
  };
  quad({left, top - h, w, h});
  context.painter.DrawTextureTriangles(texture, v.data(), 6);
  if (!sprites) return;
  for (const IconPlacement& icon : picture.icons) {
    const auto it = sprites->find(icon.name);
    if (it == sprites->end() || !it->second) continue;
    const Rect local{left + icon.pixels.x / pictureScale,
                     top - (icon.pixels.y + icon.pixels.height) / pictureScale,
                     icon.pixels.width / pictureScale, icon.pixels.height / pictureScale};
    quad(local);
    for (auto& vert : v) vert.color = {1, 1, 1, color.a};
    context.painter.DrawSpriteTriangles(
        *it->second, {local.width * m.ScaleY(), local.height * m.ScaleY()}, v.data(), 6);
  }
}

TextSettings Text::Settings(float pixelScale, float width) const {
  TextSettings s;
  s.pixelSize = fontSize * pixelScale;
  s.bold = fontStyle == FontStyle::Bold;
  s.color = {color.r, color.g, color.b, 1};  // alpha is applied when drawing
  s.richText = richText;
  // Whole pixels keep a width change within the same pixel from altering the key. Without wrapping
  // the width stays out of it altogether.
  s.wrapWidth = wrap ? std::floor(width * pixelScale) : 0;
  s.align = Horizontal(alignment);
  s.lineSpacing = lineSpacing;
  s.effect = effect;
  s.effectColor = effectColor;
  s.effectDistance = effectDistance * pixelScale;
  return s;
}

void Text::Paint(PaintContext& context, const Placement& p) {
  const Color c = DrawColor();
  if (text.empty() || c.a <= 0) return;
  const float scale = QuantizedScale(p.toScreen.ScaleY());
  const float pixelScale = context.pixelsPerReference * scale;
  Key key{text, Settings(pixelScale, p.rect.width)};
  // The second test covers an unchanged label whose texture this painter doesn't have.
  if (!(key == key_) || !texture_.IdFor(context.painter)) {
    picture_ = RasterizeText(key.text, key.settings);
    if (picture_.image.empty()) {
      texture_.Release();
    } else {
      texture_.Make(context.painter, picture_.image);
    }
    // The key is moved only after RasterizeText has read it. pictureScale_ is stored along with it
    // because the picture's pixels can be converted only with the scale they were made at.
    key_ = std::move(key);
    pictureScale_ = pixelScale;
  }
  const int id = texture_.IdFor(context.painter);
  if (!id) return;
  // The label's own colour is already in the picture, so only the tint is passed for red, green
  // and blue; passing c whole would apply that colour twice.
  PaintTextPicture(context, picture_, id, pictureScale_, p.rect, p.toScreen, alignment,
                   {tint().r, tint().g, tint().b, c.a}, &sprites);
}

}  // namespace engine::ui
