// The immediate-mode interface: labels drawn from OnGUI.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine::ui {

struct GUIStyleState {
  Color textColor = Color::White();
};

/// How GUI::Label draws its text.
struct GUIStyle {
  /// The em size in the same pixels as the label's rectangle; 0 uses 32.
  int fontSize = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;
  bool wordWrap = false;
  GUIStyleState normal;
};

/// Immediate-mode drawing for Behaviour::OnGUI, which the renderer calls during its interface
/// pass. Rectangles are in reference pixels measured from the screen's top-left corner with y
/// down (the immediate-mode convention), so (0, 0, Application::screenWidth(), 40) is a strip
/// along the top. Drawn over every canvas; text is rasterized at the real pixel size and
/// reused while the same label is drawn frame after frame. Outside OnGUI it does nothing.
class GUI {
 public:
  /// Draws text in position (top-left origin, y down, reference pixels). Only from OnGUI.
  static void Label(Rect position, const std::string& text, const GUIStyle& style);
  static void Label(Rect position, const std::string& text) { Label(position, text, GUIStyle{}); }
};

}  // namespace engine::ui
