// Showing and hiding the run's canvases and labels: a hidden canvas keeps its objects active
// (so names stay findable), a hidden label is a disabled text.
#pragma once

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace game_ui {

inline void Show(engine::ui::Canvas* c) {
  if (c) c->SetEnabled(true);
}
inline void Hide(engine::ui::Canvas* c) {
  if (c) c->SetEnabled(false);
}
inline bool Shown(const engine::ui::Canvas* c) {
  return c && c->enabled();
}
inline void Show(engine::ui::Text* t) {
  if (t) t->SetEnabled(true);
}
inline void Hide(engine::ui::Text* t) {
  if (t) t->SetEnabled(false);
}
inline bool Shown(const engine::ui::Text* t) {
  return t && t->enabled();
}

}  // namespace game_ui
