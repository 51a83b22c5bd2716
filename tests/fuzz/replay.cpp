// A replay file as `--replay` reads it.
#include "app/Replay.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  app::Replay replay;
  std::string error;
  if (!app::Replay::Parse(fuzz::Text(data, size), "fuzz", replay, error)) return 0;
  // Whatever is accepted is what the recorder could have written: it reads back the same.
  for (const app::ReplayEvent& e : replay.events) {
    const std::string line = app::FormatReplayEvent(e);
    std::string why;
    const auto back = app::ParseReplayLine(line, why);
    if (!back || back->type != e.type || back->frame != e.frame) __builtin_trap();
  }
  return 0;
}
