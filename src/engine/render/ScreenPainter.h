// Drawing in reference pixels for the interface pass (canvases and OnGUI).
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/render/Image.h"

namespace engine {

/// A corner of an interface triangle: reference pixels (y up), texture coordinates from the
/// picture's top-left (0..1), and a colour multiplied into the picture.
struct ScreenVertex {
  Vector2 position;
  Vector2 uv;
  Color color = Color::White();
};

/// Draws on top of the lit world, in reference pixels of the 1080 x 1920 viewport with (0, 0)
/// at the bottom-left and y up, like screen points. Valid only during the interface pass of
/// Renderer::Render (canvas overlays and OnGUI); with the null backend every call does nothing.
class ScreenPainter {
 public:
  virtual ~ScreenPainter() = default;
  /// Art stretched over rect (lower-left corner and size), turned about the rect's centre by
  /// rotation degrees counter-clockwise, tinted by color.
  virtual void DrawSprite(const Sprite& sprite, Rect rect, Color color = Color::White(),
                          float rotation = 0) = 0;
  /// A flat rectangle, alpha-blended.
  virtual void FillRect(Rect rect, Color color) = 0;
  /// A texture made from straight-alpha pixels, e.g. a rendered text label. Returns an id > 0,
  /// or 0 when it cannot be made. Keep it until the picture changes; textures live until
  /// DestroyTexture or the renderer's end. May also be called outside the interface pass.
  virtual int CreateTexture(const Image& image) = 0;
  virtual void DestroyTexture(int id) = 0;
  /// Draws a texture made by CreateTexture over rect.
  virtual void DrawTexture(int id, Rect rect, Color color = Color::White()) = 0;
  /// Real pixels per reference pixel: render text at size x this for crisp labels.
  virtual float PixelsPerReference() const = 0;

  /// Triangles (three vertices each) textured with sprite's art rasterized at artSize
  /// reference pixels: turned, sliced and partly filled interface images.
  virtual void DrawSpriteTriangles(const Sprite& sprite, Vector2 artSize,
                                   const ScreenVertex* vertices, int count) = 0;
  /// The part uv (0..1 from the picture's top-left) of sprite's art rasterized at artSize
  /// reference pixels, stretched over rect: upright sliced and partly filled images.
  virtual void DrawSpritePart(const Sprite& sprite, Vector2 artSize, Rect uv, Rect rect,
                              Color color) = 0;
  /// Triangles textured with a CreateTexture texture (turned or scaled labels, flat shapes).
  virtual void DrawTextureTriangles(int id, const ScreenVertex* vertices, int count) = 0;
  /// False when nothing is drawn (the null backend): callers may skip costly preparation.
  virtual bool drawsPixels() const { return true; }
  /// Expires when this painter is gone, so holders of its textures know not to release them.
  std::weak_ptr<void> LifeToken() const { return life_; }

 private:
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace engine
