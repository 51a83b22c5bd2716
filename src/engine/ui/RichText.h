// Rich text markup: colour and bold runs and inline sprite icons.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

/// One stretch of text in one style, or one inline icon.
struct TextRun {
  std::string text;
  bool bold = false;
  /// The colour of a <color> tag; none: the label's own colour.
  std::optional<Color> color;
  /// The icon of a <sprite name=...> tag (text is then empty).
  std::string sprite;
  bool operator==(const TextRun&) const = default;
};

/// Splits markup into runs. Tags: <b>...</b>, <color=#RRGGBB> or <color=#RRGGBBAA> (or a
/// name: white, black, red, green, blue, yellow, cyan, magenta, grey) ... </color>, and
/// <sprite name=coin> (quotes optional). Tags nest; a closing tag without its opening one is
/// ignored; anything else between < and > (or a < with no >) is shown as written.
std::vector<TextRun> ParseRichText(std::string_view markup, bool bold = false);

/// "#RRGGBB" or "#RRGGBBAA" (or one of the names above) as a colour; none when malformed.
std::optional<Color> ParseTagColor(std::string_view value);

}  // namespace engine::ui
