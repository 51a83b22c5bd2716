// Shared by the fuzz targets: the input as text, and a log that says nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// Millions of runs each logging their complaint would drown the fuzzer's own output. Each
/// line is still formatted and handed to the sink, so the logging code is fuzzed too.
inline void Quiet() {
  static const bool once = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view, std::string_view) {});
    return true;
  }();
  (void)once;
}

}  // namespace fuzz
