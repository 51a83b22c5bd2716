// Checks for programmer errors: the dev and asan builds stop at once, release logs and goes on.
#pragma once

#include <string_view>

namespace engine {

/// True in the builds where a failed ENGINE_ASSERT stops the program (dev and asan).
#if defined(SQUID_FATAL_ASSERTS)
inline constexpr bool kFatalAsserts = true;
#else
inline constexpr bool kFatalAsserts = false;
#endif

namespace detail {
/// Reports a failed check. Where asserts are fatal it writes the message to standard error and
/// aborts; otherwise it logs one error line (the first time this call site fails) and returns
/// false so the caller can fail soft. Any thread.
bool AssertFailed(std::string_view area, std::string_view message, const char* condition,
                  const char* file, int line);
}  // namespace detail

}  // namespace engine

/// A programmer error: an index out of range, a hook called twice, a destroyed handle used.
/// Evaluates to the condition, so release builds can fail soft right after it:
///   if (!ENGINE_ASSERT(i < count, "ENGINE", "GetChild: index out of range")) return nullptr;
/// The message is built only when the check fails. Never for bad input from files or players:
/// that is logged and recovered from like any other outside data.
#define ENGINE_ASSERT(condition, area, message) \
  (static_cast<bool>(condition) ||              \
   ::engine::detail::AssertFailed((area), (message), #condition, __FILE__, __LINE__))
