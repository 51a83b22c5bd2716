// `squid save export|import FILE`: the profile's save text out, or a save text in, exactly as
// the cloud save writes and reads it.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/Tools.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProfileDirectory.h"
#include "progression/GameManager.h"

namespace app {
namespace {
constexpr const char* kUsage =
    "usage: squid save export [--profile DIR]\n"
    "       squid save import FILE [--profile DIR]\n";
// Another squid on the profile (a game, another import) is waited for this long, then refused.
constexpr std::chrono::seconds kLockWait{5};

// FILE may be a pipe or a device; at most the store's own read limit is taken from it. On
// failure error is the whole reason, naming the file.
bool ReadSaveFile(const std::string& path, std::string& text, std::string& error) {
  switch (engine::AtomicFile::Read(path, text, error, engine::AtomicFile::Accept::AnyFile)) {
    case engine::AtomicFile::ReadStatus::Ok:
      break;
    case engine::AtomicFile::ReadStatus::Missing:
      error = "cannot read " + path + ": no such file";
      return false;
    default:
      return false;
  }
  // A file saved from an export ends with its line break, which is not part of the text.
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n')) {
    text.pop_back();
  }
  return true;
}

// Keeps the tool's standard error for its own lines: the game's start-up reports are
// informational, warnings and errors still show.
class QuietLog {
 public:
  QuietLog() { engine::Log::SetMinimumLevel(engine::LogLevel::Warning); }
  ~QuietLog() {
    engine::Log::SetMinimumLevel(std::getenv("SQUID_DEBUG") ? engine::LogLevel::Debug
                                                            : engine::LogLevel::Info);
  }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
};
// A text of millions of bad pairs must not print millions of lines: one line per kind of
// problem (what precedes its first ':'), with its first example and how many were like it.
void ReportProblemsByKind(GameManager& manager, std::string_view text) {
  struct Kind {
    std::string name, first;
    std::size_t count = 0;
  };
  constexpr std::size_t kMaxKinds = 64;
  std::vector<Kind> kinds;
  std::size_t unsorted = 0;
  manager.ParseSaveData(text, [&](std::string_view problem) {
    const std::string_view name = problem.substr(0, problem.find(':'));
    auto it =
        std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.name == name; });
    if (it != kinds.end()) {
      ++it->count;
    } else if (kinds.size() < kMaxKinds) {
      kinds.push_back({std::string(name), std::string(problem), 1});
    } else {
      ++unsorted;
    }
  });
  for (const Kind& k : kinds) {
    std::cerr << "squid save import: " << k.first;
    if (k.count > 1) std::cerr << " (and " << k.count - 1 << " more like it)";
    std::cerr << "\n";
  }
  if (unsorted > 0) std::cerr << "squid save import: " << unsorted << " other problems\n";
}

}  // namespace

int RunSaveTool(const CommandLine& cl) {
  const std::vector<std::string>& args = cl.args;
  const bool isExport = args.size() == 1 && args[0] == "export";
  const bool isImport = args.size() == 2 && args[0] == "import";
  if (!isExport && !isImport) {
    std::cerr << "squid save: ";
    if (args.empty()) {
      std::cerr << "say export or import\n";
    } else if (args[0] == "import" && args.size() == 1) {
      std::cerr << "import needs the FILE to read\n";
    } else if (args[0] != "export" && args[0] != "import") {
      std::cerr << "unknown action '" << args[0] << "'\n";
    } else {
      std::cerr << "unexpected argument '" << args.back() << "'\n";
    }
    std::cerr << kUsage;
    return 2;
  }

  std::string text;
  if (isImport) {
    std::string error;
    if (!ReadSaveFile(args[1], text, error)) {
      std::cerr << "squid save import: " << error << "\n";
      return 1;
    }
  }

  QuietLog quiet;
  const char* tool = isExport ? "squid save export" : "squid save import";
  const std::string profile = engine::ResolveProfileDirectory(cl.profile);
  if (profile.empty()) {
    std::cerr << tool << ": no profile folder to work on (see the line above)\n";
    return 1;
  }
  engine::PlayerPrefs::Open(profile, kLockWait);
  if (engine::PlayerPrefs::FilePath().empty()) {
    // Unreadable, or kept by another squid: what is here would not be the player's data, and
    // nothing done here would be kept.
    engine::PlayerPrefs::Close();
    std::cerr << tool << ": cannot use the preferences of " << profile
              << " (see the line above); nothing was " << (isExport ? "exported" : "imported")
              << "\n";
    return 1;
  }
  int code = 0;
  {
    engine::Engine engine;
    engine::GameObject& object = engine.CreateObject("GameManager");
    GameManager& manager = object.AddComponent<GameManager>();
    engine.RunFrame();  // Start: the first-start defaults
    if (isExport) {
      std::cout << manager.GameDataToString() << "\n";
      std::cout.flush();
      if (!std::cout) code = 1;
    } else {
      ReportProblemsByKind(manager, text);
    }
  }
  if (!engine::PlayerPrefs::Close()) {
    std::cerr << tool << ": could not save the preferences of " << profile
              << " (see the line above); "
              << (isExport ? "the first-start defaults are not stored" : "nothing was imported")
              << "\n";
    code = 1;
  }
  return code;
}

}  // namespace app
