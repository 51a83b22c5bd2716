// The voices recipe file.
#include "FuzzSupport.h"
#include "engine/audio/SpeechRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  // Neither the parsed result nor the error is checked; what counts is that parsing survives the
  // input.
  engine::RecipeError error;
  (void)engine::ParseVoices(fuzz::Text(data, size), "fuzz.txt", error);
  return 0;
}
