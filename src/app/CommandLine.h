// The `squid` command line: global options accepted anywhere, the rest left for the subcommand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;  ///< no window, no sound
  bool autoplay = false;
  bool autoplayHold = false;  ///< `--autoplay hold`: the bot always holds                  ///< a
                              ///< bot holds and releases the finger
  bool offline = false;       ///< sign-in fails, for testing that path
  bool fps = false;           ///< the frame-time overlay drawn from the start
  int frames = -1;            ///< stop after this many frames; -1 runs until quit
  std::optional<std::string> profile;  ///< player data folder
  std::string service;                ///< --service URL: a squid-server instead of the embedded one
  std::string cloud;                  ///< --cloud DIR: the embedded service's folder
  int serviceLatencyMs = 0;           ///< every service request waits this long
  double serviceFailures = 0;         ///< this share of service requests fails
  std::optional<std::uint64_t> seed;  ///< seeds the engine's generator
  std::string screenshot;             ///< write the last frame here as PNG
  std::string report;                 ///< write a JSON summary of every run here at exit
  std::string record;                 ///< write the input received here, one event a line
  std::string replay;                 ///< play this recorded input instead of the devices
  std::string daily;                  ///< --daily YYYY-MM-DD: the first game plays that day's world
  std::string saveRun;                ///< --save-run FILE: the last finished game's recording
  std::string sample;                 ///< open this sample scene instead of the game
  int windowWidth = 0, windowHeight = 0;  ///< --window-size; 0 picks the default
  std::string subcommand;                 ///< "save", "world", ... or empty for the game
  std::vector<std::string> args;          ///< everything after the subcommand that is not global
  std::string error;                      ///< set when the line could not be read

  static CommandLine Parse(const std::vector<std::string>& argv);
  static std::string Usage();
};

/// Reads the value of `--name VALUE` from args (and removes both); nullopt when absent.
std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& name);
/// Removes `--name` from args and says whether it was there.
bool TakeFlag(std::vector<std::string>& args, const std::string& name);

}  // namespace app
