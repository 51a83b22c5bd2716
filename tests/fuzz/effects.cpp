// The effects recipe file.
#include "FuzzSupport.h"
#include "engine/audio/EffectRecipe.h"

// The result and the error are both dropped, so rejected text is an ordinary run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  engine::RecipeError error;
  (void)engine::ParseEffects(fuzz::Text(data, size), "fuzz.txt", error);
  return 0;
}
