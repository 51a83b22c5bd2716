/*
 * Builds ready-wired interface objects by layering small builders. MakeRect creates the object and
 * its RectTransform, MakeImage and MakeText add one component to that, and MakeButton and
 * MakeSlider combine them into controls. The references returned are to components on the new
 * objects, and callers adjust position and size afterwards.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

Canvas& MakeCanvas(EngineContext& engine, std::string name, int sortingOrder) {
  GameObject& o = engine.CreateObject(std::move(name));
  o.AddComponent<RectTransform>().Stretch();
  Canvas& c = o.AddComponent<Canvas>();
  c.sortingOrder = sortingOrder;
  return c;
}

RectTransform& MakeRect(Transform& parent, std::string name) {
  // The engine is taken from the parent's object, so the parent must already belong to one.
  GameObject& o = parent.gameObject().engine().CreateObject(std::move(name), &parent);
  return o.AddComponent<RectTransform>();
}

Image& MakeImage(Transform& parent, std::string name, SpritePtr sprite, Color color) {
  RectTransform& t = MakeRect(parent, std::move(name));
  Image& image = t.gameObject().AddComponent<Image>();
  image.sprite = std::move(sprite);
  image.color = color;
  return image;
}

Text& MakeText(Transform& parent, std::string name, std::string text, float fontSize,
               TextAnchor alignment, Color color) {
  RectTransform& t = MakeRect(parent, std::move(name));
  Text& label = t.gameObject().AddComponent<Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.alignment = alignment;
  label.color = color;
  return label;
}

namespace {
void SliceIf(Image& image, SliceBorder border) {
  // An all-zero border leaves the image's type as it was.
  if (border.left + border.right + border.top + border.bottom > 0) {
    image.type = ImageType::Sliced;
    image.border = border;
  }
}
}  // namespace

Button& MakeButton(Transform& parent, std::string name, SpritePtr background, SliceBorder border,
                   std::string label, float fontSize) {
  Image& image = MakeImage(parent, std::move(name), std::move(background));
  SliceIf(image, border);
  GameObject& o = image.gameObject();
  Button& button = o.AddComponent<Button>();
  button.targetGraphic = &image;
  Text& text = MakeText(o.transform(), "Text", std::move(label), fontSize);
  text.GetComponent<RectTransform>()->Stretch();
  // The label covers the whole button, so it is taken out of pointer hits to let them land on the
  // Image beneath.
  text.raycastTarget = false;
  return button;
}

Slider& MakeSlider(Transform& parent, std::string name, SpritePtr track, SpritePtr fill,
                   SpritePtr handle, SliceBorder border) {
  RectTransform& root = MakeRect(parent, std::move(name));
  Transform& t = root.transform();
  Image& background = MakeImage(t, "Background", std::move(track));
  background.GetComponent<RectTransform>()->Stretch();
  SliceIf(background, border);
  RectTransform& area = MakeRect(t, "Slider Fill Area");
  area.Stretch();
  Image& fillImage = MakeImage(area.transform(), "Fill", std::move(fill));
  RectTransform& fillRect = *fillImage.GetComponent<RectTransform>();
  fillRect.Stretch();
  SliceIf(fillImage, border);
  Slider& slider = root.gameObject().AddComponent<Slider>();
  // The slider is handed the Fill element itself, not the area around it; the area is the full
  // range the fill is laid out in.
  slider.fillRect = &fillRect;
  slider.targetGraphic = &background;
  if (handle) {
    RectTransform& slide = MakeRect(t, "Handle Slide Area");
    slide.Stretch();
    Image& knob = MakeImage(slide.transform(), "Handle", std::move(handle));
    RectTransform& knobRect = *knob.GetComponent<RectTransform>();
    knobRect.pivot = {0.5f, 0.5f};
    knobRect.sizeDelta = {48, 24};
    slider.handleRect = &knobRect;
    // With a handle the tint moves from the track to the knob.
    slider.targetGraphic = &knob;
  }
  // Setting the slider's own value again, once the rects are assigned, brings the fill and handle
  // in line with it without telling listeners.
  slider.SetValueWithoutNotify(slider.value());
  return slider;
}

}  // namespace engine::ui
