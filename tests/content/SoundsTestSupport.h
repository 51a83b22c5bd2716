// A folder of tiny recipes for every clip of the catalogue, so catalogue tests run quickly.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace soundstest {

inline void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::trunc) << text;
}

/// A fresh folder under the test's temporary directory with one bar of music per track,
/// every announcer line and every effect.
inline std::string TinyRecipes(const std::string& name) {
  const std::string dir = testing::TempDir() + "/" + std::to_string(::getpid()) + "-" + name;
  std::filesystem::remove_all(dir);
  const char* tracks[] = {"menu", "run-city", "run-wastes", "run-utopia", "danger", "gameover"};
  int program = 1;
  for (const char* t : tracks) {
    WriteFile(dir + "/music/" + t + ".notes",
              std::string("tempo 240\n") +
                  (std::string(t) == "gameover" ? "tail 0.5\n" : "loop\n") +
                  "instrument k program " + std::to_string(program) +
                  "\npattern p k\n  c4/4 e4 g4 c5 |\nend\nsection s: p\nsong s\n");
    program += 10;
  }
  WriteFile(dir + "/voices.txt",
            "rate 200\nsay boost \"Boost!\"\nsay coins \"Coins!\"\nsay time \"Time!\"\n"
            "say shakedown \"Shake down!\"\nsay laser \"Laser!\"\nsay riot \"Riot!\"\n"
            "say newSector \"New sector!\"\n");
  std::string effects;
  for (const char* e : {"crash", "checkpoint", "powerup", "escape", "death", "coin", "click",
                        "purchase", "explosion"}) {
    effects += std::string("[") + e + "]\nlength 0.2\nlayer square freq=440 decay=0.1\n";
  }
  WriteFile(dir + "/effects.txt", effects);
  return dir;
}

}  // namespace soundstest
