/*
 * Stores painter calls with their arguments and feeds the same values into a digest, so two passes
 * can be compared without drawing. A pass runs Begin, then the draw calls, then, if wanted,
 * Replay. Vertices of all calls share one array, and destroyed textures wait in a list until no
 * recorded call can need them.
 */
#include "engine/render/FrameRecorder.h"

namespace engine {

void FrameDigest::Add(const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  // One FNV-1a step per byte, so the order of the values matters as well as the values. Floats go
  // in by their bits: 0.0 and -0.0 give different digests.
  for (std::size_t i = 0; i < bytes; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
}

void FrameDigest::Add(Vector2 v) {
  Add(v.x);
  Add(v.y);
}

void FrameDigest::Add(Color c) {
  Add(c.r);
  Add(c.g);
  Add(c.b);
  Add(c.a);
}

void FrameDigest::Add(Rect r) {
  Add(r.x);
  Add(r.y);
  Add(r.width);
  Add(r.height);
}

void FrameDigest::Add(const DrawList& list) {
  // Layer, order and sequence are not added, because they show only through the order of the
  // items. The list should be sorted before it is digested.
  for (const DrawItem& item : list.items()) {
    Add(static_cast<int>(item.kind));
    // The sprite counts by its address, not by its pixels.
    Add(static_cast<const void*>(item.sprite));
    Add(static_cast<int>(item.builtin));
    Add(item.color);
    Add(item.position);
    Add(item.size);
    Add(item.pivot);
    Add(item.rotation);
    // Three flags packed into one number: flipX with snapToPixels gives 5.
    Add((item.flipX ? 1 : 0) | (item.flipY ? 2 : 0) | (item.snapToPixels ? 4 : 0));
    for (int i = 0; i < item.vertexCount; ++i) {
      const DrawVertex& v = list.vertices()[static_cast<std::size_t>(item.firstVertex + i)];
      Add(v.position);
      Add(v.color);
      Add(v.uv);
    }
    for (int i = 0; i < item.indexCount; ++i)
      Add(list.indices()[static_cast<std::size_t>(item.firstIndex + i)]);
  }
}

void FrameRecorder::Begin() {
  calls_.clear();
  vertices_.clear();
  digest_ = {};
  // Textures are still waiting here if the last pass was never replayed. Its calls have just been
  // dropped, so nothing recorded uses them any more.
  ReleasePutOff();
}

void FrameRecorder::ReleasePutOff() {
  for (int id : released_) target_.DestroyTexture(id);
  released_.clear();
}

void FrameRecorder::Record(const Call& call, const ScreenVertex* vertices, int count) {
  Call c = call;
  // An offset is kept rather than a pointer, since vertices_ may move in memory as later calls add
  // to it.
  c.firstVertex = static_cast<int>(vertices_.size());
  c.vertexCount = count;
  vertices_.insert(vertices_.end(), vertices, vertices + count);
  calls_.push_back(c);
  digest_.Add(static_cast<int>(c.op));
  digest_.Add(static_cast<const void*>(c.sprite));
  digest_.Add(c.id);
  digest_.Add(c.rect);
  digest_.Add(c.uv);
  digest_.Add(c.color);
  digest_.Add(c.rotation);
  digest_.Add(c.artSize);
  for (int i = 0; i < count; ++i) {
    digest_.Add(vertices[i].position);
    digest_.Add(vertices[i].uv);
    digest_.Add(vertices[i].color);
  }
}

void FrameRecorder::DrawSprite(const Sprite& sprite, Rect rect, Color color, float rotation) {
  Record({.op = Op::Sprite, .sprite = &sprite, .rect = rect, .color = color, .rotation = rotation});
}

void FrameRecorder::FillRect(Rect rect, Color color) {
  Record({.op = Op::Fill, .rect = rect, .color = color});
}

void FrameRecorder::DrawTexture(int id, Rect rect, Color color) {
  Record({.op = Op::Texture, .id = id, .rect = rect, .color = color});
}

void FrameRecorder::DrawSpriteTriangles(const Sprite& sprite, Vector2 artSize,
                                        const ScreenVertex* vertices, int count) {
  Record({.op = Op::SpriteTriangles, .sprite = &sprite, .artSize = artSize}, vertices, count);
}

void FrameRecorder::DrawSpritePart(const Sprite& sprite, Vector2 artSize, Rect uv, Rect rect,
                                   Color color) {
  Record({.op = Op::SpritePart,
          .sprite = &sprite,
          .rect = rect,
          .uv = uv,
          .color = color,
          .artSize = artSize});
}

void FrameRecorder::DrawTextureTriangles(int id, const ScreenVertex* vertices, int count) {
  Record({.op = Op::TextureTriangles, .id = id}, vertices, count);
}

void FrameRecorder::Replay() {
  for (const Call& c : calls_) {
    // Recording is over, so the array no longer grows and this pointer holds for the call.
    // Operations without vertices ignore it.
    const ScreenVertex* v = vertices_.data() + c.firstVertex;
    switch (c.op) {
      case Op::Sprite:
        target_.DrawSprite(*c.sprite, c.rect, c.color, c.rotation);
        break;
      case Op::Fill:
        target_.FillRect(c.rect, c.color);
        break;
      case Op::Texture:
        target_.DrawTexture(c.id, c.rect, c.color);
        break;
      case Op::SpriteTriangles:
        target_.DrawSpriteTriangles(*c.sprite, c.artSize, v, c.vertexCount);
        break;
      case Op::SpritePart:
        target_.DrawSpritePart(*c.sprite, c.artSize, c.uv, c.rect, c.color);
        break;
      case Op::TextureTriangles:
        target_.DrawTextureTriangles(c.id, v, c.vertexCount);
        break;
    }
  }
  // Must follow the loop: a texture destroyed during recording may still be drawn by an earlier
  // call.
  ReleasePutOff();
}

}  // namespace engine
