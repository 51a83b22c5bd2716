// A texture of the interface painter owned by the element that made it.
#pragma once

#include <memory>
#include <utility>

#include "engine/render/Image.h"
#include "engine/render/ScreenPainter.h"

namespace engine::ui {

/// Releases its texture when replaced or destroyed, unless the painter is already gone (its
/// textures went with it). Main thread only.
class UiTexture {
 public:
  UiTexture() = default;
  ~UiTexture() { Release(); }
  UiTexture(const UiTexture&) = delete;
  UiTexture& operator=(const UiTexture&) = delete;
  UiTexture(UiTexture&& o) noexcept { *this = std::move(o); }
  UiTexture& operator=(UiTexture&& o) noexcept {
    if (this != &o) {
      Release();
      painter_ = std::exchange(o.painter_, nullptr);
      life_ = std::exchange(o.life_, {});
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }

  /// Replaces the texture with one of this picture; false when it cannot be made.
  bool Make(ScreenPainter& painter, const engine::Image& image) {
    Release();
    id_ = painter.CreateTexture(image);
    painter_ = &painter;
    life_ = painter.LifeToken();
    return id_ != 0;
  }
  void Release() {
    if (id_ != 0 && !life_.expired()) painter_->DestroyTexture(id_);
    id_ = 0;
    painter_ = nullptr;
  }
  /// The texture id when it belongs to this (living) painter, else 0.
  int IdFor(const ScreenPainter& painter) const {
    return id_ != 0 && painter_ == &painter && !life_.expired() ? id_ : 0;
  }

 private:
  ScreenPainter* painter_ = nullptr;
  std::weak_ptr<void> life_;
  int id_ = 0;
};

}  // namespace engine::ui
