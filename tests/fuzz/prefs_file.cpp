// The preference file as the store reads it at start.
#include "../engine/prefs/PrefsFileReference.h"
#include "FuzzSupport.h"
#include "engine/prefs/PrefsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const engine::PrefsParseResult parsed = engine::PrefsFile::Parse(fuzz::Text(data, size));
  // What was read must write back to a file that reads the same, in the bytes the JSON library
  // writes for it.
  if (parsed.readable) {
    const std::string written = engine::PrefsFile::Serialize(parsed.values);
    if (written != prefs_reference::Serialize(parsed.values)) __builtin_trap();
    const engine::PrefsParseResult again = engine::PrefsFile::Parse(written);
    if (!again.readable || engine::PrefsFile::Serialize(again.values) != written) __builtin_trap();
  }
  return 0;
}
