// Reading the sound recipes kept as text: lines of words, comments from a word that starts
// with '#', quoted phrases, numbers, and errors that name the file and line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What went wrong in a recipe, and where.
struct RecipeError {
  std::string file;
  int line = 0;
  std::string message;
  /// "file:line: message"
  std::string Text() const;
};

/// One line with its number (from 1) and its words; a "quoted phrase" is one word, quotes
/// removed. Blank and comment-only lines are left out.
struct RecipeLine {
  int number = 0;
  std::vector<std::string> words;
};

std::vector<RecipeLine> SplitRecipeLines(std::string_view text);

/// The most text a recipe file may hold; a longer one is refused before it is parsed.
inline constexpr std::size_t kMaxRecipeBytes = 256 * 1024;

/// False, with `error` naming the file, when `text` is longer than kMaxRecipeBytes.
bool RecipeSizeOk(std::string_view text, const std::string& file, RecipeError& error);

/// The whole file, or nullopt when it cannot be read or is not a regular file. Reads at most
/// kMaxRecipeBytes + 1 bytes, so a huge file is refused by its parser instead of filling memory.
std::optional<std::string> ReadTextFile(const std::string& path);

/// A finite number written in full ("0.5", "-3", "1e3"), or nullopt.
std::optional<double> ParseNumber(std::string_view word);

/// A whole number from lo to hi ("12", "-3", "1e2"), or nullopt: out-of-range values never
/// reach an int.
std::optional<int> ParseWholeNumber(std::string_view word, int lo, int hi);

/// A number as a person writes it: "0.5", "20", "-3".
std::string FormatNumber(double value);

/// Splits "key=value"; nullopt when there is no '='.
std::optional<std::pair<std::string, std::string>> SplitKeyValue(const std::string& word);

/// The folder that holds the sound recipes (assets/audio), found next to the executable or in
/// the source tree; SQUID_ASSETS overrides it.
const std::string& AudioDirectory();

}  // namespace engine
