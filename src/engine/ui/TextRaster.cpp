/*
 * Turns a label into a picture in three stages. Split cuts the text into measured pieces of one
 * style, Wrap packs those into lines, and RasterizeText sizes the image and draws the lines, with
 * Blend doing the glyphs. Icons are not drawn: they take up width like words and come back as a
 * list of places. The width measured in Split is what wrapping, alignment and drawing all advance
 * by, so it has to come from the same font and size the glyphs are drawn with.
 */
#include "engine/ui/TextRaster.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/FontFiles.h"
#include "engine/ui/RichText.h"

namespace engine::ui {
namespace {

// A word, a run of spaces, a line break or an icon, in one style.
struct Piece {
  enum class Kind { Word, Space, Break, Icon } kind = Kind::Word;
  // For an icon this is the sprite's name, which ends up in IconPlacement::name.
  std::string text;
  bool bold = false;
  Color color;
  float width = 0;
};

struct Line {
  std::vector<Piece> pieces;
  float width = 0;  // without trailing spaces
};

float Measure(const std::string& text, bool bold, int px) {
  TTF_Font* font = OpenFont(bold, px);
  int w = 0, h = 0;
  // An unusable font or a failed measurement gives width 0, so the piece takes no room on its
  // line.
  if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

std::vector<Piece> Split(std::string_view text, const TextSettings& s, int px, float iconSize) {
  std::vector<TextRun> runs;
  if (s.richText) {
    runs = ParseRichText(text, s.bold);
  } else {
    runs.push_back({std::string(text), s.bold, std::nullopt, {}});
  }
  std::vector<Piece> out;
  for (const TextRun& run : runs) {
    // A run without its own colour takes the label's at alpha 1, so the label's own alpha does not
    // reach the picture; a colour set on the run keeps its alpha.
    const Color color = run.color.value_or(Color{s.color.r, s.color.g, s.color.b, 1});
    if (!run.sprite.empty()) {
      out.push_back({Piece::Kind::Icon, run.sprite, run.bold, color, iconSize});
      continue;
    }
    std::size_t i = 0;
    while (i < run.text.size()) {
      const char ch = run.text[i];
      Piece p{Piece::Kind::Word, {}, run.bold, color, 0};
      // Starting one past i means each round consumes at least one byte, so the loop ends. "a  b"
      // gives the word "a", one piece of two spaces and the word "b".
      std::size_t j = i + 1;
      if (ch == '\n') {
        p.kind = Piece::Kind::Break;
      } else if (ch == ' ') {
        p.kind = Piece::Kind::Space;
        while (j < run.text.size() && run.text[j] == ' ') ++j;
      } else {
        while (j < run.text.size() && run.text[j] != ' ' && run.text[j] != '\n') ++j;
      }
      p.text = run.text.substr(i, j - i);
      if (p.kind != Piece::Kind::Break) p.width = Measure(p.text, p.bold, px);
      out.push_back(std::move(p));
      i = j;
    }
  }
  return out;
}

std::vector<Line> Wrap(const std::vector<Piece>& pieces, float maxWidth) {
  // There is one line from the start, so lines.back() is valid and the result is never empty.
  std::vector<Line> lines(1);
  float pendingSpace = 0;  // spaces count only when something follows them on the line
  for (const Piece& p : pieces) {
    Line& line = lines.back();
    switch (p.kind) {
      case Piece::Kind::Break:
        lines.emplace_back();
        pendingSpace = 0;
        break;
      case Piece::Kind::Space:
        // Spaces at the start of a line are dropped, including those at the start of the text.
        if (!line.pieces.empty()) {
          line.pieces.push_back(p);
          pendingSpace += p.width;
        }
        break;
      default:
        // The first piece of a line is placed whatever its width, so a word wider than maxWidth
        // stays whole on its own line. Half a pixel of slack absorbs rounding: with maxWidth 100,
        // a line of 60, a space of 10 and a word of 35 make 105, above 100.5, and the word moves
        // down.
        if (maxWidth > 0 && !line.pieces.empty() &&
            line.width + pendingSpace + p.width > maxWidth + 0.5f) {
          while (!line.pieces.empty() && line.pieces.back().kind == Piece::Kind::Space)
            line.pieces.pop_back();
          // Growing the vector may move its elements, so `line` must not be used after this; the
          // new line is reached through lines.back().
          lines.emplace_back();
          lines.back().pieces.push_back(p);
          lines.back().width = p.width;
        } else {
          line.pieces.push_back(p);
          line.width += pendingSpace + p.width;
        }
        pendingSpace = 0;
        break;
    }
  }
  // Lines ended by a break or by the end of the text still carry their trailing spaces. Their
  // widths never included them.
  for (Line& line : lines) {
    while (!line.pieces.empty() && line.pieces.back().kind == Piece::Kind::Space)
      line.pieces.pop_back();
  }
  return lines;
}

// Draws glyphs of one font in one colour into the picture at (x, y), their top-left.
void Blend(engine::Image& into, TTF_Font* font, const std::string& text, Color color, int x,
           int y) {
  if (!font || text.empty() || color.a <= 0) return;
  // Rendered in white because only the alpha channel, the glyph's coverage, is read; the real
  // colour is put in below.
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!glyphs) return;
  SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? glyphs
                          : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb) {
    engine::Image piece(argb->w, argb->h);
    const std::uint32_t rgb = (static_cast<std::uint32_t>(std::lround(color.r * 255)) << 16) |
                              (static_cast<std::uint32_t>(std::lround(color.g * 255)) << 8) |
                              static_cast<std::uint32_t>(std::lround(color.b * 255));
    for (int row = 0; row < argb->h; ++row) {
      // Rows are stepped by pitch, in bytes, since a surface row may be longer than w pixels.
      const auto* src = reinterpret_cast<const std::uint32_t*>(
          static_cast<const Uint8*>(argb->pixels) + row * argb->pitch);
      for (int col = 0; col < argb->w; ++col) {
        const std::uint32_t coverage = src[col] >> 24;
        // Coverage is scaled by the colour's alpha: 200 at alpha 0.85 becomes 170.
        const auto a = static_cast<std::uint32_t>(std::lround(coverage * math::Clamp01(color.a)));
        piece.At(col, row) = (a << 24) | rgb;
      }
    }
    into.Blit(piece, x, y);
    // Without a conversion both pointers name the same surface, which must be freed only once.
    if (argb != glyphs) SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(glyphs);
}

}  // namespace

TextPicture RasterizeText(std::string_view text, const TextSettings& s) {
  TextPicture out;
  const int px = std::max(1, static_cast<int>(std::lround(s.pixelSize)));
  TTF_Font* regular = OpenFont(s.bold, px);
  if (text.empty() || !regular) return out;
  const float lineHeight = static_cast<float>(TTF_FontLineSkip(regular)) * s.lineSpacing;
  const int ascent = TTF_FontAscent(regular);
  const int fontHeight = TTF_FontHeight(regular);
  // At 32 pixels this is 33.6, rounded to 34.
  const float iconSize = std::round(static_cast<float>(px) * 1.05f);
  const std::vector<Line> lines = Wrap(Split(text, s, px, iconSize), s.wrapWidth);

  // Room around the block for the effect.
  const int d = std::max(1, static_cast<int>(std::lround(s.effectDistance)));
  // Margins on each side: an outline of 2 needs 2 all round, a shadow only 2 on the right and
  // bottom.
  int left = 0, top = 0, right = 0, bottom = 0;
  if (s.effect == TextEffect::Outline) left = top = right = bottom = d;
  if (s.effect == TextEffect::Shadow) right = bottom = d;

  float widest = 0;
  for (const Line& line : lines) widest = std::max(widest, line.width);
  const int blockW = static_cast<int>(std::ceil(widest));
  // Only the steps between lines use the line spacing; the last line adds the font's height. Three
  // lines at 40 with a font height of 38 make 118.
  const int blockH =
      static_cast<int>(std::ceil(lineHeight * static_cast<float>(lines.size() - 1))) + fontHeight;
  // Set before the cut to kMaxPixels, so it reports the full layout size even when the image is
  // smaller.
  out.blockSize = {static_cast<float>(blockW), static_cast<float>(blockH)};
  out.inset = {static_cast<float>(left), static_cast<float>(top)};
  out.lineCount = static_cast<int>(lines.size());
  // Text of nothing but spaces or breaks has a size and a line count but no image.
  if (blockW <= 0) return out;
  // No texture is larger than this; the rest of a runaway label is cut off.
  constexpr int kMaxPixels = 4096;
  const int w = blockW + left + right, h = blockH + top + bottom;
  if (w > kMaxPixels || h > kMaxPixels) {
    Log::Warning("UI", "a label of " + std::to_string(w) + " x " + std::to_string(h) +
                           " pixels is cut to " + std::to_string(kMaxPixels));
  }
  out.image = engine::Image(std::min(w, kMaxPixels), std::min(h, kMaxPixels), 0);

  // Effect pass first, so every glyph sits on top of every rim or shadow.
  for (int pass = s.effect == TextEffect::None ? 1 : 0; pass < 2; ++pass) {
    for (std::size_t li = 0; li < lines.size(); ++li) {
      const Line& line = lines[li];
      float x = 0;
      // Rounded down to a whole pixel: a line of 63 in a block of 100 starts at 18, not 18.5.
      if (s.align == HorizontalAlign::Center) x = std::floor((widest - line.width) / 2);
      if (s.align == HorizontalAlign::Right) x = widest - line.width;
      // Each line is rounded from its own product, so errors do not add up: a line height of 37.5
      // gives 0, 38, 75.
      const int y = top + static_cast<int>(std::lround(lineHeight * static_cast<float>(li)));
      for (const Piece& p : line.pieces) {
        const int ix = left + static_cast<int>(std::lround(x));
        if (p.kind == Piece::Kind::Icon) {
          // Recorded in one pass only, or an effect would list each icon twice.
          if (pass == 1) {
            // Centred on the capitals, about 0.36 em above the baseline.
            const float iy =
                static_cast<float>(y + ascent) - 0.36f * static_cast<float>(px) - iconSize / 2;
            out.icons.push_back(
                {p.text, {static_cast<float>(ix), std::round(iy), iconSize, iconSize}});
          }
        } else if (p.kind == Piece::Kind::Word) {
          // The outlined glyphs reach d pixels further on every side, so they start d up and left
          // to stay centred under the fill. The left and top margins keep that start inside the
          // image.
          if (pass == 0 && s.effect == TextEffect::Outline) {
            Blend(out.image, OpenFont(p.bold, px, d), p.text, s.effectColor, ix - d, y - d);
          } else if (pass == 0) {
            Blend(out.image, OpenFont(p.bold, px), p.text, s.effectColor, ix + d, y + d);
          } else {
            Blend(out.image, OpenFont(p.bold, px), p.text, p.color, ix, y);
          }
        }
        x += p.width;
      }
    }
  }
  return out;
}

}  // namespace engine::ui
