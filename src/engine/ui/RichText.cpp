/*
 * Turns a string with inline tags into a flat list of styled runs. ParseRichText walks the markup
 * once from left to right, handing the text between tags to its append helper and each tag body to
 * ReadTag, which in turn uses ParseTagColor for colours. The open styles live in a bold depth and
 * a stack of colours, and each new run copies whatever is in force at that point. Bad markup is
 * never an error: a tag that can't be read comes back as None and is kept as text.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine::ui {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, which a plain char holds for UTF-8 bytes where
  // char is signed, hence the cast first.
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\''))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// What a tag between < and > asks for.
struct Tag {
  enum class Kind { Bold, EndBold, Color, EndColor, Sprite, None } kind = Kind::None;
  Color color;
  std::string sprite;
};

// Keywords are matched in the lowered copy, but values are cut from body, so a sprite name keeps
// its case. Lowering keeps the length, so offsets found in one hold in the other.
Tag ReadTag(std::string_view body) {
  const std::string lower = Lower(body);
  if (lower == "b") return {Tag::Kind::Bold, {}, {}};
  if (lower == "/b") return {Tag::Kind::EndBold, {}, {}};
  if (lower == "/color") return {Tag::Kind::EndColor, {}, {}};
  if (lower.rfind("color=", 0) == 0) {
    if (auto c = ParseTagColor(Trim(body.substr(6)))) return {Tag::Kind::Color, *c, {}};
    return {};
  }
  if (lower.rfind("sprite", 0) == 0) {
    const std::size_t at = lower.find("name=");
    if (at == std::string::npos) return {};
    // The name runs to the end of the tag, inner spaces included.
    const std::string_view name = Trim(body.substr(at + 5));
    // An empty name would make a run with neither text nor icon, so the tag counts as unreadable.
    if (name.empty()) return {};
    return {Tag::Kind::Sprite, {}, std::string(name)};
  }
  return {};
}

}  // namespace

std::optional<Color> ParseTagColor(std::string_view value) {
  static const std::array<std::pair<const char*, Color>, 9> names{{
      {"white", {1, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},
      {"red", {1, 0, 0, 1}},
      {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 0.92f, 0.016f, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},
  }};
  const std::string lower = Lower(value);
  for (const auto& [name, c] : names) {
    if (lower == name) return c;
  }
  if (value.size() != 7 && value.size() != 9) return std::nullopt;
  if (value[0] != '#') return std::nullopt;
  float channel[4] = {0, 0, 0, 1};
  // Each step reads the two digits after position i: "#FF8000" gives 255, 128 and 0 at i = 0, 2
  // and 4, so about 1, 0.5 and 0. Only the nine-character form reaches i = 6 and replaces the
  // default alpha of 1.
  for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
    const int hi = HexDigit(value[i + 1]), lo = value.size() > i + 2 ? HexDigit(value[i + 2]) : -1;
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channel[0], channel[1], channel[2], channel[3]};
}

std::vector<TextRun> ParseRichText(std::string_view markup, bool bold) {
  std::vector<TextRun> runs;
  int boldDepth = bold ? 1 : 0;
  std::vector<Color> colors;
  auto style = [&] {
    TextRun r;
    r.bold = boldDepth > 0;
    if (!colors.empty()) r.color = colors.back();
    return r;
  };
  auto append = [&](std::string_view text) {
    if (text.empty()) return;
    TextRun r = style();
    // Text in an unchanged style joins the run before it, so "a<b></b>c" gives the single run
    // "ac". An icon's run is never extended.
    if (!runs.empty() && runs.back().sprite.empty() && runs.back().bold == r.bold &&
        runs.back().color == r.color) {
      runs.back().text += text;
      return;
    }
    r.text = std::string(text);
    runs.push_back(std::move(r));
  };
  std::size_t i = 0;
  while (i < markup.size()) {
    const std::size_t open = markup.find('<', i);
    if (open == std::string_view::npos) {
      append(markup.substr(i));
      break;
    }
    append(markup.substr(i, open - i));
    const std::size_t close = markup.find('>', open + 1);
    if (close == std::string_view::npos) {
      append(markup.substr(open));
      break;
    }
    const Tag tag = ReadTag(markup.substr(open + 1, close - open - 1));
    switch (tag.kind) {
      case Tag::Kind::Bold:
        ++boldDepth;
        break;
      case Tag::Kind::EndBold:
        // The caller's bold flag is the floor: closing tags can't switch off bold that the markup
        // didn't open.
        if (boldDepth > (bold ? 1 : 0)) --boldDepth;
        break;
      case Tag::Kind::Color:
        colors.push_back(tag.color);
        break;
      case Tag::Kind::EndColor:
        if (!colors.empty()) colors.pop_back();
        break;
      case Tag::Kind::Sprite: {
        TextRun r = style();
        r.sprite = tag.sprite;
        runs.push_back(std::move(r));
        break;
      }
      case Tag::Kind::None:
        append(markup.substr(open, close - open + 1));
        break;
    }
    i = close + 1;
  }
  return runs;
}

}  // namespace engine::ui
