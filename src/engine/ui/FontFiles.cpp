// Font lookup through fontconfig, and the cache of opened fonts.
#include "engine/ui/FontFiles.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <tuple>

#include "engine/core/Log.h"

namespace engine::ui {
namespace {

// Asks fontconfig for the family; empty unless that family (not a stand-in) is installed.
std::string Match(const char* family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitution steps to have run: they apply the configured rules and
  // fill in properties the pattern leaves unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* found = nullptr;
    int weight = 0;
    // The match is only the closest installed font, so its family and weight are read back and
    // compared. A semi-bold face (180) lies below FC_WEIGHT_BOLD (200), so it can pass only as the
    // regular one.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(found)) == family &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        (weight >= FC_WEIGHT_BOLD) == bold) {
      // The string belongs to match, so it is copied before the pattern is destroyed.
      path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

// Tries the families in order of preference. Each weight is looked up on its own, so the bold file
// can come from a different family than the regular one.
std::string Find(bool bold) {
  for (const char* family : {"DejaVu Sans", "Noto Sans"}) {
    std::string path = Match(family, bold);
    if (!path.empty()) return path;
  }
  return {};
}

struct Fonts {
  std::string regular, bold;
  bool ready = false;
  bool startedTtf = false;
  std::map<std::tuple<bool, int, int>, TTF_Font*> open;
  // At exit, so leak checkers see every font and the font list given back.
  ~Fonts() {
    for (auto& [key, font] : open) TTF_CloseFont(font);
    if (startedTtf) TTF_Quit();
    if (ready) FcFini();
  }
};

Fonts& State() {
  static Fonts fonts;
  if (!fonts.ready) {
    // Set before the work, so a failed start is logged once and not retried; both paths then stay
    // empty and OpenFont returns nullptr.
    fonts.ready = true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
      Log::Error("UI",
                 std::string("cannot start SDL_ttf: ") + TTF_GetError() + "; text is not drawn");
      return fonts;
    }
    fonts.regular = Find(false);
    fonts.bold = Find(true);
    if (fonts.regular.empty()) {
      Log::Error("UI",
                 "no DejaVu Sans or Noto Sans font found through fontconfig (install "
                 "fonts-dejavu-core); text is not drawn");
    } else {
      Log::Debug("UI", "fonts: " + fonts.regular + ", " + fonts.bold);
    }
  }
  return fonts;
}

}  // namespace

std::string RegularFontPath() {
  return State().regular;
}

std::string BoldFontPath() {
  return State().bold;
}

// The cache owns the returned font: callers must not close it, nor hold it across a later call,
// which may empty the cache.
TTF_Font* OpenFont(bool bold, int pixelSize, int outline) {
  Fonts& f = State();
  if (f.regular.empty() || pixelSize <= 0) return nullptr;
  // The key holds the requested weight, not the file, because a regular file styled as bold must
  // stay separate from the plain one.
  const auto key = std::make_tuple(bold, pixelSize, outline);
  if (auto it = f.open.find(key); it != f.open.end()) return it->second;
  // Windows come in few sizes; a long run of resizes should not keep every size open.
  constexpr std::size_t kMaxOpen = 96;
  if (f.open.size() >= kMaxOpen) {
    for (auto& [k, font] : f.open) TTF_CloseFont(font);
    f.open.clear();
  }
  // A missing bold file is no failure: the regular file is opened and SDL_ttf thickens it.
  const bool ownBold = bold && !f.bold.empty();
  TTF_Font* font = TTF_OpenFont((ownBold ? f.bold : f.regular).c_str(), pixelSize);
  // Failures are not cached, so the next call with this key tries again.
  if (!font) {
    Log::Error("UI", std::string("cannot open a font: ") + TTF_GetError());
    return nullptr;
  }
  if (bold && !ownBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  if (outline > 0) TTF_SetFontOutline(font, outline);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  f.open[key] = font;
  return font;
}

}  // namespace engine::ui
