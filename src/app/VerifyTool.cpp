// `squid verify FILE [--score N] [--day D]`: plays a game's recording again, as the game service
// does before it shows a score, and prints the verdict.
#include <charconv>
#include <iostream>

#include "app/RunRecording.h"
#include "app/RunVerify.h"
#include "app/Tools.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace app {

int RunVerifyTool(const CommandLine& cl) {
  constexpr const char* kUsage = "usage: squid verify FILE [--score N] [--day YYYY-MM-DD]\n";
  std::vector<std::string> args = cl.args;
  const std::optional<std::string> scoreText = TakeOption(args, "--score");
  const std::string day = TakeOption(args, "--day").value_or("");
  if (args.size() != 1) {
    std::cerr << "squid verify: "
              << (args.empty() ? "say which recording"
                               : "unexpected argument '" + args.back() + "'")
              << "\n"
              << kUsage;
    return 2;
  }
  std::string text, error;
  if (engine::AtomicFile::Read(args[0], text, error, engine::AtomicFile::Accept::AnyFile,
                               RunRecording::kMaxBytes + 1) != engine::AtomicFile::ReadStatus::Ok) {
    std::cerr << "squid verify: cannot read " << args[0] << (error.empty() ? "" : ": " + error)
              << "\n";
    return 2;
  }
  // Without --score the recording's own score is the claim.
  std::int64_t claim = -1;
  if (scoreText) {
    auto [p, ec] = std::from_chars(scoreText->data(), scoreText->data() + scoreText->size(), claim);
    if (ec != std::errc() || p != scoreText->data() + scoreText->size() || claim < 0) {
      std::cerr << "squid verify: --score needs a whole number of 0 or more\n" << kUsage;
      return 2;
    }
  } else {
    RunRecording r;
    if (RunRecording::Parse(text, r, error)) claim = r.score;
  }
  // The game's own lines would drown the verdict; warnings still show.
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  const VerifyOutcome o =
      VerifyRecording(text, std::max<std::int64_t>(claim, 0), day, engine::Application::version());
  std::cout << VerdictName(o.verdict) << " " << o.reached << " " << o.detail << "\n";
  switch (o.verdict) {
    case VerifyVerdict::Accepted:
      return 0;
    case VerifyVerdict::Malformed:
      return 2;
    default:
      return 3;
  }
}

}  // namespace app
