// The text form of the preference file: a versioned JSON object whose entries name their type.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// One stored preference: a 32-bit int, a 32-bit float or a string of bytes.
using PrefValue = std::variant<std::int32_t, float, std::string>;
/// All stored preferences by key, in key order (so the file is stable from one save to the next).
using PrefValues = std::map<std::string, PrefValue, std::less<>>;

/// What reading a preference file gave.
struct PrefsParseResult {
  bool readable = false;             ///< false: the file as a whole is unusable, see error
  std::string error;                 ///< why the file is unusable
  PrefValues values;                 ///< every entry that could be read
  std::vector<std::string> dropped;  ///< one line per entry that could not be read, with why
};

/// Converts between preference values and the file text, for example
/// {"version":1,"values":{"Coins":{"int":5},"Distance":{"float":12.5},"equippedSkin":{"string":"a"}}}.
/// Floats are written exactly; NaN and infinities as the strings "NaN", "Infinity", "-Infinity";
/// strings that are not valid UTF-8 as {"bytes":"<hex>"} so no byte is lost.
class PrefsFile {
 public:
  static constexpr int kVersion = 1;
  /// Deepest nesting of brackets a readable file may have; the format itself needs three.
  static constexpr int kMaxDepth = 16;

  /// The file text for values. Keys must be valid UTF-8 (see IsValidUtf8). Any thread.
  static std::string Serialize(const PrefValues& values);
  /// The same text into text, replacing what it held; reusing one string makes repeated saves
  /// allocation-free once it has grown. Any thread.
  static void SerializeTo(const PrefValues& values, std::string& text);

  /// Reads file text. Never throws on bad text: an unusable file (nested deeper than kMaxDepth
  /// among others) gives readable = false, a bad entry inside a good file is left out and named
  /// in dropped, with any quoted value cut short. Any thread.
  static PrefsParseResult Parse(std::string_view text);

  /// Whether s is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
  static bool IsValidUtf8(std::string_view s);
};

}  // namespace engine
