/*
 * Turns a map of typed preferences into tab-indented JSON text and back. Writing appends straight
 * to a caller's string: SerializeTo lays out the document and AppendEntry picks the type name and
 * the number or string form for each value. Reading goes through the JSON library: Parse refuses
 * the whole text on a structural fault, then hands each entry to EntryFromJson, whose refusal
 * costs only that entry. Both directions rest on IsValidUtf8, which decides whether a string is
 * written as text or as hex. Nothing is shared but constants, so calls do not affect each other.
 */
#include "engine/prefs/PrefsFile.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

constexpr char kHexDigits[] = "0123456789abcdef";
// Longest piece of a value or key quoted in a reason.
constexpr std::size_t kShownLimit = 60;

// The limit counts bytes before the dots are added, so a cut result is 63 bytes long.
std::string Cut(std::string text) {
  if (text.size() <= kShownLimit) return text;
  text.resize(kShownLimit);
  return text + "...";
}

// A value as a log line can show it: its JSON text, cut short.
std::string Shown(const json& v) {
  // A long string is shortened before it is dumped, so a huge value is never escaped in full just
  // for a log line. The cut at byte 60 may split a character; the replace handler turns the stump
  // into a replacement mark where the default handler would throw. With its quotes the dump
  // exceeds the limit again, so Cut still adds the dots.
  if (v.is_string() && v.get_ref<const std::string&>().size() > kShownLimit) {
    return Cut(json(v.get_ref<const std::string&>().substr(0, kShownLimit))
                   .dump(-1, ' ', false, json::error_handler_t::replace));
  }
  return Cut(v.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Whether the brackets of a JSON text nest deeper than limit. The library parses any depth,
// but printing or freeing a value recurses once per level, so a deep file would overflow the
// stack long after it was read.
bool NestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside strings do not count, so the scan has to know where strings end. In "a\"["
    // the backslash sets escaped, the next quote is skipped, and the bracket is still read as
    // string content.
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // With a limit of 16, the sixteenth open bracket passes and the seventeenth ends the scan.
      if (++depth > limit) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes two digits per byte, high half first: "ff0a" gives 15*16+15 = 255, then 0*16+10 = 10.
// Either letter case is accepted, and an empty text gives an empty string. On failure bytes may
// hold a partial result, so use it only after true.
bool FromHex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

// The file is written by hand, into a buffer the caller keeps, so a save allocates nothing once
// the buffer has grown. The bytes are the ones the JSON library writes for the same document
// (dump with one tab of indent, no ASCII escaping), so files stay what earlier versions wrote.
void AppendQuoted(std::string& out, std::string_view s) {
  if (!PrefsFile::IsValidUtf8(s)) {
    // Keys are checked before they are stored, so this is a slip: the library's replacement
    // rules decide its bytes.
    out += json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
    return;
  }
  out.push_back('"');
  for (const char ch : s) {
    // Where char is signed, bytes from 0x80 up would be negative and would pass the control
    // character test below. The cast keeps them as 128 to 255, so UTF-8 sequences go out
    // unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c <= 0x1F) {
          out += "\\u00";
          out.push_back(kHexDigits[c >> 4]);
          out.push_back(kHexDigits[c & 15]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

void AppendInt(std::string& out, std::int64_t n) {
  // The longest 64-bit value takes 20 characters with its sign, so the buffer always suffices.
  // to_chars writes no terminator, which is why the length comes from the returned pointer.
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void AppendFloat(std::string& out, float f) {
  // JSON has no number for NaN or the infinities, so they go out as strings; EntryFromJson accepts
  // exactly these three spellings under "float".
  if (std::isnan(f)) return AppendQuoted(out, "NaN");
  if (std::isinf(f)) return AppendQuoted(out, f > 0 ? "Infinity" : "-Infinity");
  // The library's own formatter (it is not always the shortest form): exact, as every float is
  // a double.
  char digits[64];
  char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, double(f));
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void AppendEntry(std::string& out, const PrefValue& value) {
  // The quote opened here is closed by the branch taken, which adds the type name. These names
  // must match the ones EntryFromJson compares against.
  out += "{\n\t\t\t\"";
  if (auto* i = std::get_if<std::int32_t>(&value)) {
    out += "int\": ";
    AppendInt(out, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    out += "float\": ";
    AppendFloat(out, *f);
  } else if (const auto& s = std::get<std::string>(value); PrefsFile::IsValidUtf8(s)) {
    out += "string\": ";
    AppendQuoted(out, s);
  } else {
    // JSON text must be valid UTF-8, so other strings are written as two hex digits per byte: the
    // bytes FF 0A become "ff0a".
    out += "bytes\": \"";
    for (const char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      out.push_back(kHexDigits[c >> 4]);
      out.push_back(kHexDigits[c & 15]);
    }
    out.push_back('"');
  }
  out += "\n\t\t}";
}

// Reads one typed entry; on failure returns false and says why.
bool EntryFromJson(const json& entry, PrefValue& out, std::string& why) {
  // The size test also guarantees that begin() below refers to a real member. An entry such as
  // {"int":5,"float":5} is refused, not guessed at.
  if (!entry.is_object() || entry.size() != 1) {
    why = "is not an object with one typed value: " + Shown(entry);
    return false;
  }
  const std::string& type = entry.begin().key();
  const json& v = entry.begin().value();
  if (type == "int") {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Unsigned has to be tested first, because is_number_integer is true for unsigned numbers too.
    // Read as signed, 18446744073709551615 would become -1 and pass the range check; here it is
    // compared unsigned and refused.
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)) {
        out = static_cast<std::int32_t>(v.get<std::uint64_t>());
        return true;
      }
    } else if (v.is_number_integer()) {
      auto n = v.get<std::int64_t>();
      if (n >= lo && n <= hi) {
        out = static_cast<std::int32_t>(n);
        return true;
      }
    } else if (v.is_number_float()) {
      // A hand-edited 5.0 still means 5.
      double d = v.get<double>();
      // The range is checked before the cast, since converting an out-of-range double to an int is
      // undefined. 5.5 fails the floor comparison and is refused, not rounded.
      if (std::isfinite(d) && d == std::floor(d) && d >= lo && d <= hi) {
        out = static_cast<std::int32_t>(d);
        return true;
      }
    }
    why = "int value " + Shown(v) + " is not a 32-bit integer";
    return false;
  }
  if (type == "float") {
    if (v.is_number()) {
      double d = v.get<double>();
      // Whole numbers are welcome here too, so {"float":12} reads as 12. The bound comes before
      // the narrowing cast, which is undefined for values beyond the float range; 1e39 is refused.
      if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) {
        out = static_cast<float>(d);
        return true;
      }
    } else if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      if (s == "NaN") out = std::numeric_limits<float>::quiet_NaN();
      if (s == "Infinity") out = std::numeric_limits<float>::infinity();
      if (s == "-Infinity") out = -std::numeric_limits<float>::infinity();
      if (s == "NaN" || s == "Infinity" || s == "-Infinity") return true;
    }
    why = "float value " + Shown(v) + " is not a 32-bit float";
    return false;
  }
  if (type == "string") {
    if (v.is_string()) {
      out = v.get<std::string>();
      return true;
    }
    why = "string value " + Shown(v) + " is not a string";
    return false;
  }
  if (type == "bytes") {
    std::string bytes;
    if (v.is_string() && FromHex(v.get_ref<const std::string&>(), bytes)) {
      out = std::move(bytes);
      return true;
    }
    why = "bytes value " + Shown(v) + " is not a hexadecimal string";
    return false;
  }
  why = "has unknown type " + Shown(type);
  return false;
}

}  // namespace

std::string PrefsFile::Serialize(const PrefValues& values) {
  std::string text;
  SerializeTo(values, text);
  return text;
}

void PrefsFile::SerializeTo(const PrefValues& values, std::string& text) {
  // Clearing first lets a caller pass the same string again without old text leaking into the new
  // file.
  text.clear();
  text += "{\n\t\"values\": ";
  if (values.empty()) {
    text += "{}";
  } else {
    text += "{\n";
    bool first = true;
    for (const auto& [key, value] : values) {
      // The separator goes in front of every entry but the first, so no trailing comma is left,
      // which JSON would not allow.
      if (!first) text += ",\n";
      first = false;
      text += "\t\t";
      AppendQuoted(text, key);
      text += ": ";
      AppendEntry(text, value);
    }
    text += "\n\t}";
  }
  text += ",\n\t\"version\": ";
  AppendInt(text, kVersion);
  text += "\n}\n";
}

PrefsParseResult PrefsFile::Parse(std::string_view text) {
  // readable starts false and is set only at the very end, so each early return reports an
  // unusable file with its reason and no values.
  PrefsParseResult result;
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    result.error = text.empty() ? "the file is empty" : "the file holds only blanks";
    return result;
  }
  if (NestsDeeperThan(text, kMaxDepth)) {
    result.error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return result;
  }
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    result.error = std::string("not JSON (") + e.what() + ")";
    return result;
  }
  if (!doc.is_object()) {
    result.error = "the top level is not an object";
    return result;
  }
  auto version = doc.find("version");
  // A version written as 1.0 is a floating-point number to the library and is refused here.
  if (version == doc.end() || !version->is_number_integer()) {
    result.error = "no integer \"version\"";
    return result;
  }
  if (version->get<std::int64_t>() != kVersion) {
    result.error = "unknown version " + Shown(*version);
    return result;
  }
  auto entries = doc.find("values");
  if (entries == doc.end() || !entries->is_object()) {
    result.error = "no object \"values\"";
    return result;
  }
  for (const auto& [key, entry] : entries->items()) {
    PrefValue value;
    std::string why;
    if (EntryFromJson(entry, value, why)) {
      result.values.emplace(key, std::move(value));
    } else {
      // The key is quoted and shortened by Shown, and why continues the sentence, as in "Coins"
      // has unknown type "long".
      result.dropped.push_back(Shown(key) + " " + why);
    }
  }
  result.readable = true;
  return result;
}

bool PrefsFile::IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte, so this catches a sequence cut off by
    // the end of the text before the loop reads past it.
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // These cases have well-formed bytes but a forbidden value: E0 80 80 decodes to 0, which is
    // overlong, ED A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000, past the last code
    // point.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace engine
