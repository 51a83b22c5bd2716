// The interface pass kept as a list of painter calls, so a window can tell an unchanged frame
// from a changed one before it spends anything on drawing it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/ScreenPainter.h"

namespace engine {

/// Adds values to a running 64-bit FNV-1a digest.
class FrameDigest {
 public:
  void Add(const void* data, std::size_t bytes);
  void Add(float v) { Add(&v, sizeof v); }
  void Add(int v) { Add(&v, sizeof v); }
  void Add(const void* pointer) { Add(&pointer, sizeof pointer); }
  void Add(Vector2 v);
  void Add(Color c);
  void Add(Rect r);
  /// Everything about the items that shows on screen.
  void Add(const DrawList& list);
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

/// Records the calls of one interface pass and plays them on the real painter later, in the
/// same frame (the sprites drawn must live that long, as components' sprites do). Textures are
/// made at once (their ids are needed now) and released only after the replay, so every
/// recorded call finds what it draws. Main thread only.
class FrameRecorder : public ScreenPainter {
 public:
  explicit FrameRecorder(ScreenPainter& target) : target_(target) {}

  /// Forgets the last recording and releases the textures put off since.
  void Begin();
  /// What the recorded calls draw, with every argument.
  std::uint64_t digest() const { return digest_.value(); }
  /// Plays the recorded calls on the target, then releases the textures put off.
  void Replay();

  void DrawSprite(const Sprite& sprite, Rect rect, Color color, float rotation) override;
  void FillRect(Rect rect, Color color) override;
  int CreateTexture(const Image& image) override { return target_.CreateTexture(image); }
  void DestroyTexture(int id) override { released_.push_back(id); }
  void DrawTexture(int id, Rect rect, Color color) override;
  float PixelsPerReference() const override { return target_.PixelsPerReference(); }
  void DrawSpriteTriangles(const Sprite& sprite, Vector2 artSize, const ScreenVertex* vertices,
                           int count) override;
  void DrawSpritePart(const Sprite& sprite, Vector2 artSize, Rect uv, Rect rect,
                      Color color) override;
  void DrawTextureTriangles(int id, const ScreenVertex* vertices, int count) override;

 private:
  enum class Op { Sprite, Fill, Texture, SpriteTriangles, SpritePart, TextureTriangles };
  struct Call {
    Op op = Op::Fill;
    const Sprite* sprite = nullptr;
    int id = 0;
    Rect rect = {}, uv = {};
    Color color = {};
    float rotation = 0;
    Vector2 artSize = {};
    int firstVertex = 0, vertexCount = 0;
  };
  ScreenPainter& target_;
  std::vector<Call> calls_;
  std::vector<ScreenVertex> vertices_;
  std::vector<int> released_;
  FrameDigest digest_;

  void Record(const Call& call, const ScreenVertex* vertices = nullptr, int count = 0);
  void ReleasePutOff();
};

}  // namespace engine
