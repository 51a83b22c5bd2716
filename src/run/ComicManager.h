// Pages through the intro comic of the "Comic" scene and leaves it for the game.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine

class ComicManager : public engine::Behaviour {
 public:
  /// The five panels; the first shows from the start. Each panel's object holds its caption.
  engine::ui::Image* comic1 = nullptr;
  engine::ui::Image* comic2 = nullptr;
  engine::ui::Image* comic3 = nullptr;
  engine::ui::Image* comic4 = nullptr;
  engine::ui::Image* comic5 = nullptr;
  engine::ui::Button* nextButton = nullptr;
  engine::ui::Button* escapeButton = nullptr;
  /// Played with the last panel.
  engine::AudioSource* explosion = nullptr;

  /// Shows the next panel (after the last one only the click plays).
  void ShowNextComic();
  /// Leaves the comic for "Loading".
  void ComicFinished();
  int comicProgress() const { return comicProgress_; }

  void Start() override;

 private:
  engine::AudioSource* click_ = nullptr;
  int comicProgress_ = 0;
  void PlayClick();
};
