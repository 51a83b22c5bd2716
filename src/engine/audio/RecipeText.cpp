/*
 * Cuts recipe text into numbered lines of words and turns single words into numbers or key and
 * value pairs. Text moves from ReadTextFile through RecipeSizeOk to SplitRecipeLines, and the
 * parsers then take the words one at a time. Bad input comes back as an empty optional, or as
 * false with a RecipeError filled in. The one state kept between calls is the folder that
 * AudioDirectory works out on its first call.
 */
#include "engine/audio/RecipeText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {

std::string RecipeError::Text() const {
  return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
}

std::vector<RecipeLine> SplitRecipeLines(std::string_view text) {
  std::vector<RecipeLine> lines;
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    ++number;
    RecipeLine line{number, {}};
    std::string word;
    // inWord is separate from word being empty so that "" still yields an empty word. Quotes may
    // also open mid-word: a"b c"d is the single word ab cd.
    bool quoted = false, inWord = false;
    for (char c : raw) {
      if (quoted) {
        if (c == '"') {
          quoted = false;
        } else {
          word += c;
        }
        continue;
      }
      if (c == '#' && !inWord) break;  // f#4 is a note; a comment starts a word
      if (c == '"') {
        quoted = inWord = true;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        if (inWord) line.words.push_back(std::move(word));
        // A moved-from string has no guaranteed content, so it is cleared before reuse.
        word.clear();
        inWord = false;
      } else {
        word += c;
        inWord = true;
      }
    }
    if (inWord) line.words.push_back(std::move(word));
    if (!line.words.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool RecipeSizeOk(std::string_view text, const std::string& file, RecipeError& error) {
  if (text.size() <= kMaxRecipeBytes) return true;
  error = {file, 0,
           "the file holds more than the " + std::to_string(kMaxRecipeBytes / 1024) +
               " KiB a recipe may have"};
  return false;
}

std::optional<std::string> ReadTextFile(const std::string& path) {
  // A fifo or a device would block or never end.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra byte lets RecipeSizeOk tell a file that is too long from one exactly at the limit.
  std::string text(kMaxRecipeBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets failbit and eofbit, which is normal here; only badbit
  // means a read error.
  if (in.bad()) return std::nullopt;
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

std::optional<double> ParseNumber(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  double v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // from_chars stops quietly at trailing text, so "12x" is caught by ptr, and it accepts "inf" and
  // "nan", which isfinite refuses.
  if (ec != std::errc() || ptr != word.data() + word.size() || word.empty() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

std::optional<int> ParseWholeNumber(std::string_view word, int lo, int hi) {
  const auto v = ParseNumber(word);
  if (!v || *v != std::floor(*v) || *v < lo || *v > hi) return std::nullopt;
  return static_cast<int>(*v);
}

std::string FormatNumber(double value) {
  std::string s = std::to_string(value);
  // The decimal point stops the trimming: 20.000000 becomes "20." and then "20", keeping its own
  // zero.
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

std::optional<std::pair<std::string, std::string>> SplitKeyValue(const std::string& word) {
  // Splits at the first '=', so a=b=c gives a and b=c.
  const auto eq = word.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return std::make_pair(word.substr(0, eq), word.substr(eq + 1));
}

const std::string& AudioDirectory() {
  static const std::string dir = [] {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("SQUID_ASSETS")) return std::string(env) + "/audio";
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Climbs from the executable's folder towards the root; if the link cannot be read, the loop
    // is skipped and the source tree is used.
    for (fs::path p = exe.parent_path(); !ec && !p.empty() && p != p.root_path();
         p = p.parent_path()) {
      if (fs::is_directory(p / "assets" / "audio")) return (p / "assets" / "audio").string();
    }
    return std::string(SQUID_SOURCE_DIR) + "/assets/audio";
  }();
  return dir;
}

}  // namespace engine
