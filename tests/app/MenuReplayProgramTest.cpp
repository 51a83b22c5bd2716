// Long random plays of keys, clicks, back presses and focus losses through --replay: the game
// ends normally and leaves a whole, readable profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "ProgramTestSupport.h"

namespace {

using programtest::ProgramTest;
using programtest::ReadFile;

// A replay of `frames` frames with an input every few of them, drawn from `seed`.
std::string RandomReplay(unsigned seed, int frames) {
  std::mt19937 rng(seed);
  const char* keys[] = {"nav up", "nav down",   "nav left",   "nav right",  "nav submit",
                        "nav up", "nav submit", "key Escape", "key Escape", "key FocusLost",
                        "key F3", "hold key",   "release key"};
  std::ostringstream out;
  for (int frame = 1; frame < frames; frame += 2 + static_cast<int>(rng() % 12)) {
    const unsigned pick = rng() % 10;
    if (pick < 6) {
      out << frame << " " << keys[rng() % std::size(keys)] << "\n";
    } else {
      // A tap anywhere, held for a moment (sometimes long enough to climb).
      out << frame << " down " << rng() % 1080 << " " << rng() % 1920 << "\n";
      frame += 1 + static_cast<int>(rng() % (pick == 9 ? 120 : 4));
      out << frame << " up\n";
    }
  }
  return out.str();
}

using MenuReplayProgram = ProgramTest;

TEST_F(MenuReplayProgram, RandomKeysClicksAndBackPressesEndCleanlyWithAWholeProfile) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const std::string name = "p" + std::to_string(seed);
    const auto replay = Write(name + ".txt", RandomReplay(seed, 9000));
    const auto r = Squid("--headless --seed " + std::to_string(seed) + " --frames 9000 --replay " +
                         replay.string() + " " + Profile(name));
    EXPECT_EQ(r.code, 0) << r.err.substr(0, 2000);
    // Every value whole, a number or a text, and no temporary file left behind.
    const auto prefs = nlohmann::json::parse(ReadFile(dir_ / name / "prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object() && prefs["values"].is_object());
    const nlohmann::json& values = prefs["values"];
    EXPECT_TRUE(values.contains("Coins"));
    for (const auto& [key, typed] : values.items()) {
      ASSERT_TRUE(typed.is_object() && typed.size() == 1) << key;
      // The iterator is kept: its key lives in it, not in the object.
      const auto first = typed.items().begin();
      const std::string& type = first.key();
      const nlohmann::json& value = first.value();
      EXPECT_TRUE((type == "int" && value.is_number_integer()) ||
                  (type == "float" && value.is_number()) || (type == "string" && value.is_string()))
          << key;
    }
    EXPECT_GE(values["Coins"]["int"].get<int>(), 0);
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / name)) {
      const std::string file = entry.path().filename().string();
      EXPECT_EQ(file.find("XXXXXX"), std::string::npos);
      EXPECT_TRUE(file.find(".json") != std::string::npos ||
                  file.find(".jsonl") != std::string::npos ||
                  file.find("lock") != std::string::npos || file == "ghosts")
          << file;
    }
    // The best games kept for their ghosts, whole.
    if (std::filesystem::exists(dir_ / name / "ghosts")) {
      for (const auto& entry : std::filesystem::directory_iterator(dir_ / name / "ghosts"))
        EXPECT_EQ(entry.path().extension(), ".run") << entry.path();
    }
  }
}

}  // namespace
