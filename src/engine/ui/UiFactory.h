// Builders for the usual interface elements, with the child objects controls expect.
#pragma once

#include <string>

#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
class EngineContext;
class Transform;
}  // namespace engine

namespace engine::ui {

/// A canvas object (with a RectTransform covering the screen) at the root of the active scene.
Canvas& MakeCanvas(EngineContext& engine, std::string name, int sortingOrder = 0);
/// An empty element under parent, 100 x 100 at the parent's centre.
RectTransform& MakeRect(Transform& parent, std::string name);
/// An element showing a sprite (or, without one, a flat colour).
Image& MakeImage(Transform& parent, std::string name, SpritePtr sprite,
                 Color color = Color::White());
/// A text label filling its element.
Text& MakeText(Transform& parent, std::string name, std::string text, float fontSize,
               TextAnchor alignment = TextAnchor::MiddleCenter, Color color = Color::White());
/// A button: an Image (sliced when background has a border) that takes the tint, and a child
/// "Text" label stretched over it.
Button& MakeButton(Transform& parent, std::string name, SpritePtr background, SliceBorder border,
                   std::string label, float fontSize);
/// A slider: children "Background" (the track), "Slider Fill Area" with "Fill" (the fill image,
/// stretched to the value) and, with a handle sprite, "Handle Slide Area" with "Handle"
/// (48 reference pixels wide and 24 taller than the track; change its sizeDelta to resize).
/// With a border, the track and the fill are sliced.
Slider& MakeSlider(Transform& parent, std::string name, SpritePtr track, SpritePtr fill,
                   SpritePtr handle, SliceBorder border = {});

}  // namespace engine::ui
