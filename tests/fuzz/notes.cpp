// A music recipe (.notes).
#include "FuzzSupport.h"
#include "engine/audio/NoteRecipe.h"

// The text is exactly size bytes long, with no terminating null promised after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  engine::RecipeError error;
  (void)engine::ParseSong(fuzz::Text(data, size), "fuzz.notes", error);
  return 0;
}
