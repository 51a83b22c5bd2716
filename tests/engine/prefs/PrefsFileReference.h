// The preference file as the JSON library writes it: the bytes the store's own writer must match.
#pragma once

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/prefs/PrefsFile.h"

namespace prefs_reference {

// Wraps a value in an object whose single key names its type. Text that fails the UTF-8 check goes
// out as lowercase hex under "bytes", so the single byte FF becomes "ff".
inline nlohmann::json EntryToJson(const engine::PrefValue& value) {
  using nlohmann::json;
  if (auto* i = std::get_if<std::int32_t>(&value)) return {{"int", *i}};
  if (auto* f = std::get_if<float>(&value)) {
    // JSON has no number for NaN or the infinities, and the library would write null, so they are
    // spelled as strings.
    if (std::isnan(*f)) return {{"float", "NaN"}};
    if (std::isinf(*f)) return {{"float", *f > 0 ? "Infinity" : "-Infinity"}};
    return {{"float", static_cast<double>(*f)}};
  }
  const auto& s = std::get<std::string>(value);
  if (engine::PrefsFile::IsValidUtf8(s)) return {{"string", s}};
  std::string hex;
  // Unsigned, because a negative char shifted right would give a negative index.
  for (unsigned char c : s) {
    hex.push_back("0123456789abcdef"[c >> 4]);
    hex.push_back("0123456789abcdef"[c & 15]);
  }
  return {{"bytes", hex}};
}

inline std::string Serialize(const engine::PrefValues& values) {
  using nlohmann::json;
  json entries = json::object();
  for (const auto& [key, value] : values) entries[key] = EntryToJson(value);
  json doc = {{"version", engine::PrefsFile::kVersion}, {"values", std::move(entries)}};
  // Without the replace handler, dump throws on a key that is not valid UTF-8.
  return doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

}  // namespace prefs_reference
