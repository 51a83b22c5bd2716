/*
 * Draws one immediate-mode label per call while keeping the costly part, the rasterized text and
 * its texture, between frames. Label turns the style into text settings in real pixels, asks the
 * engine's GuiLabels service for a matching entry, and paints that entry's picture in the
 * interface's y-up coordinates. The service is added to the engine by the first label that gets as
 * far as drawing.
 */
#include "engine/ui/GUI.h"

#include <algorithm>
#include <list>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewportMapping.h"
#include "engine/ui/UiPlatform.h"
#include "engine/ui/UiTexture.h"

namespace engine::ui {
namespace {

// Labels drawn recently, kept while they are drawn again; one per engine.
class GuiLabels {
 public:
  struct Entry {
    std::string text;
    TextSettings settings;
    TextPicture picture;
    UiTexture texture;
    int lastFrame = 0;
  };
  Entry& Get(ScreenPainter& painter, const std::string& text, const TextSettings& settings) {
    const int frame = Time::frameCount();
    // Labels not drawn for a couple of frames are gone from the screen.
    std::erase_if(entries_, [frame](const Entry& e) { return frame - e.lastFrame > 2; });
    for (Entry& e : entries_) {
      // An entry without a texture id for this painter is not reused; a new one is rasterized and
      // the old one ages out.
      if (e.text == text && e.settings == settings && e.texture.IdFor(painter)) {
        e.lastFrame = frame;
        return e;
      }
    }
    Entry& e = entries_.emplace_back();
    e.text = text;
    e.settings = settings;
    e.picture = RasterizeText(text, settings);
    if (!e.picture.image.empty()) e.texture.Make(painter, e.picture.image);
    e.lastFrame = frame;
    return e;
  }

 private:
  // A list, so adding or erasing entries does not move the others.
  std::list<Entry> entries_;
};

}  // namespace

void GUI::Label(Rect position, const std::string& text, const GUIStyle& style) {
  Engine* engine = Engine::TryCurrent();
  Renderer* renderer = engine ? FindRenderer(*engine) : nullptr;
  if (!renderer || text.empty()) return;
  ScreenPainter& painter = renderer->painter();
  if (!painter.drawsPixels()) return;
  GuiLabels* labels = engine->GetService<GuiLabels>();
  if (!labels) labels = &engine->AddService(std::make_unique<GuiLabels>());

  const float ppr = painter.PixelsPerReference();
  TextSettings s;
  s.pixelSize = static_cast<float>(style.fontSize > 0 ? style.fontSize : 32) * ppr;
  s.bold = style.fontStyle == FontStyle::Bold;
  const Color c = style.normal.textColor;
  // Alpha stays out of the settings and is applied when painting, so a fading label keeps matching
  // its entry.
  s.color = {c.r, c.g, c.b, 1};
  s.wrapWidth = style.wordWrap ? std::floor(position.width * ppr) : 0;
  // Relies on anchors being numbered in rows of left, centre, right: 4 % 3 = 1 is centre.
  const int column = static_cast<int>(style.alignment) % 3;
  s.align = column == 1 ? HorizontalAlign::Center
                        : (column == 2 ? HorizontalAlign::Right : HorizontalAlign::Left);
  GuiLabels::Entry& e = labels->Get(painter, text, s);
  const int id = e.texture.IdFor(painter);
  if (!id) return;
  // From top-left, y down, to the interface's bottom-left, y up.
  const Rect upright{position.x, kReferenceHeight - position.y - position.height, position.width,
                     position.height};
  PaintContext context{painter, ppr, 0};
  PaintTextPicture(context, e.picture, id, ppr, upright, {}, style.alignment, {1, 1, 1, c.a},
                   nullptr);
}

}  // namespace engine::ui
