// `squid save export|import FILE`: the profile's save text out, or a save text in, exactly as
// the cloud save writes and reads it.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/Tools.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProfileDirectory.h"
#include "progression/GameManager.h"

namespace app {
namespace {
constexpr const char* kUsage =
    "usage: squid save export [--profile DIR]\n"
    "       squid save import FILE [--profile DIR]\n";
// A save text is a few hundred bytes; this only keeps a wrong file from filling memory.
constexpr std::streamoff kMaxSaveFile = 64 * 1024 * 1024;

bool ReadSaveFile(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > kMaxSaveFile) {
    error = "larger than " + std::to_string(kMaxSaveFile / (1024 * 1024)) + " MiB";
    return false;
  }
  in.seekg(0, std::ios::beg);
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    error = "read error";
    return false;
  }
  text = content.str();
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
      std::cerr << "squid save import: cannot read '" << args[1] << "': " << error << "\n";
      return 1;
    }
  }

  QuietLog quiet;
  const std::string profile = engine::ResolveProfileDirectory(cl.profile);
  if (profile.empty()) {
    std::cerr << "squid save: no profile folder to work on (see the log line above)\n";
    return 1;
  }
  engine::PlayerPrefs::Open(profile);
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
      manager.ParseSaveData(text, [](std::string_view problem) {
        std::cerr << "squid save import: " << problem << "\n";
      });
    }
  }
  engine::PlayerPrefs::Close();
  return code;
}

}  // namespace app
