/*
 * Turns the words after the program name into one CommandLine value, and gives subcommands two
 * helpers for picking their own options out of what is left. Parse walks the words once, storing
 * global options in fields, the first plain word as the subcommand and the rest in args. Trouble
 * is reported through the error field rather than thrown, so a caller has to look at that field
 * before using the others. TakeOption and TakeFlag then shrink an argument list as they read it,
 * which leaves behind only the words nobody has claimed.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "samples/Samples.h"
#include "world/DailyWorld.h"

namespace app {
namespace {
// Succeeds only when the digits fill the whole string: "12x" stops at the x and fails, as do a
// sign, a leading space and a number too large for 64 bits. A failed call may still have written
// to out ("12x" leaves 12), so callers use it only on true.
bool ParseU64(const std::string& s, std::uint64_t& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}
// Same whole-string rule as ParseU64, but a leading minus is read, so callers that want no
// negatives check the range themselves.
bool ParseInt(const std::string& s, int& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}
}  // namespace

// An option given twice keeps its last value. Reading stops at the first error, and fields set
// before it stay set.
CommandLine CommandLine::Parse(const std::vector<std::string>& argv) {
  CommandLine c;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // An empty value ("") names nothing, so it is refused like a missing one.
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= argv.size() || argv[i + 1].empty()) {
        c.error = a + " needs " + what;
        return std::nullopt;
      }
      // Stepping i here makes the loop skip the value, so it is not read again as an option or
      // subcommand. The next word is taken whatever it starts with, which is how "--frames -5"
      // reaches the range check and gets its own message.
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--autoplay") {
      c.autoplay = true;
      // The mode is optional, so the next word is consumed only if it is exactly "hold"; anything
      // else is left for the next turn of the loop.
      if (i + 1 < argv.size() && argv[i + 1] == "hold") {
        c.autoplayHold = true;
        ++i;
      }
    } else if (a == "--report") {
      if (auto v = value("a file name")) c.report = *v;
    } else if (a == "--record") {
      if (auto v = value("a file name")) c.record = *v;
    } else if (a == "--replay") {
      if (auto v = value("a file name")) c.replay = *v;
    } else if (a == "--save-run") {
      if (auto v = value("a file name")) c.saveRun = *v;
    } else if (a == "--daily" && c.subcommand.empty()) {
      // After a subcommand it is the subcommand's (squid scores --daily [DATE]).
      if (auto v = value("a date YYYY-MM-DD")) {
        // The seed is used only as a test that the date is valid; the text itself is what is kept.
        if (DailySeedOf(*v))
          c.daily = *v;
        else
          c.error = "--daily needs a date YYYY-MM-DD, got '" + *v + "'";
      }
    } else if (a == "--offline") {
      c.offline = true;
    } else if (a == "--service") {
      if (auto v = value("a URL such as http://127.0.0.1:8080")) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (v->rfind("http://", 0) == 0 || v->rfind("https://", 0) == 0)
          c.service = *v;
        else
          c.error = "--service needs a URL starting with http:// or https://, got '" + *v + "'";
      }
    } else if (a == "--cloud") {
      if (auto v = value("a folder")) c.cloud = *v;
    } else if (a == "--service-latency") {
      if (auto v = value("milliseconds")) {
        int n = 0;
        if (ParseInt(*v, n) && n >= 0 && n <= 60000)
          c.serviceLatencyMs = n;
        else
          c.error = "--service-latency needs milliseconds from 0 to 60000, got '" + *v + "'";
      }
    } else if (a == "--service-failures") {
      if (auto v = value("a share from 0 to 1")) {
        char* end = nullptr;
        const double rate = std::strtod(v->c_str(), &end);
        // Reaching the terminating zero means the whole text was a number. "nan" parses too, but
        // fails both comparisons and is refused.
        if (end && *end == '\0' && rate >= 0 && rate <= 1)
          c.serviceFailures = rate;
        else
          c.error = "--service-failures needs a share from 0 to 1, got '" + *v + "'";
      }
    } else if (a == "--fps") {
      c.fps = true;
    } else if (a == "--profile") {
      if (auto v = value("a folder")) c.profile = *v;
    } else if (a == "--seed") {
      if (auto v = value("a number")) {
        std::uint64_t s = 0;
        if (ParseU64(*v, s))
          c.seed = s;
        else
          c.error = "--seed needs a whole number from 0 to 18446744073709551615, got '" + *v + "'";
      }
    } else if (a == "--frames") {
      if (auto v = value("a number")) {
        int n = 0;
        // Zero is accepted, while -1, the field's default for no limit, cannot be asked for here.
        if (ParseInt(*v, n) && n >= 0)
          c.frames = n;
        else
          c.error = "--frames needs a whole number from 0 to 2147483647, got '" + *v + "'";
      }
    } else if (a == "--screenshot") {
      if (auto v = value("a file name")) c.screenshot = *v;
    } else if (a == "--sample") {
      if (auto v = value("a sample name")) c.sample = *v;
    } else if (a == "--window-size") {
      if (auto v = value("a size such as 540x960")) {
        const auto x = v->find('x');
        int w = 0, h = 0;
        // For "540x960" the x is at 3, giving "540" and "960". "540x" leaves an empty height and
        // "540x960x2" leaves "960x2"; ParseInt refuses both. The sizes are stored only once both
        // have passed.
        if (x != std::string::npos && ParseInt(v->substr(0, x), w) &&
            ParseInt(v->substr(x + 1), h) && w >= 16 && h >= 16 && w <= 8192 && h <= 8192) {
          c.windowWidth = w;
          c.windowHeight = h;
        } else {
          c.error = "--window-size needs WIDTHxHEIGHT from 16 to 8192 pixels, got '" + *v + "'";
        }
      }
    } else if (c.subcommand.empty() && !a.empty() && a[0] != '-') {
      // Only the first plain word lands here; later ones fall through to args, in order.
      c.subcommand = a;
    } else {
      // Whether an unknown word is a mistake depends on a subcommand that may still follow, so the
      // decision waits until the loop ends.
      c.args.push_back(a);
    }
    // Leaving at once keeps the first message from being overwritten by a later one.
    if (!c.error.empty()) break;
  }
  // Only a subcommand reads the rest; the game itself takes nothing else, and a typo must not
  // pass for an option that was never set.
  if (c.error.empty() && c.subcommand.empty() && !c.args.empty()) {
    c.error = "unknown option '" + c.args.front() + "'";
  }
  return c;
}

// The sample names are asked for at each call, so the list in the help follows the samples that
// exist.
std::string CommandLine::Usage() {
  return "usage: squid [options]                 play the game\n"
         "       squid save export              print the save text of the profile\n"
         "       squid save import FILE         apply a save text from a file\n"
         "       squid world [--strips A:B] [--continuation] [--png FILE [--width-cells N]]\n"
         "                                      print (or draw) the strips of one run\n"
         "       squid sounds --out DIR         write every sound and music clip as WAV\n"
         "       squid screens --out DIR        draw the game's main screens as pictures\n"
         "       squid scores [--daily [DATE]]  print the leaderboards (or a day's board,\n"
         "                                      today's by default, UTC)\n"
         "       squid verify FILE [--score N] [--day D]\n"
         "                                      play a game's recording again and say whether\n"
         "                                      it reaches its score (exit 0 yes, 3 no, 2 bad)\n"
         "options:\n"
         "  --help            show this help\n"
         "  --version         print the version\n"
         "  --profile DIR     keep player data in DIR\n"
         "  --seed N          seed the random generator (same seed, same world)\n"
         "  --headless        no window, no sound\n"
         "  --autoplay [hold] a bot plays carefully (hold: it always holds)\n"
         "  --report FILE     write a JSON summary of every run at exit\n"
         "  --record FILE     write the input received, one event a line\n"
         "  --replay FILE     play recorded input instead of the devices\n"
         "  --daily DATE      the first game plays the daily world of DATE (YYYY-MM-DD)\n"
         "  --save-run FILE   write the last finished game's recording at exit\n"
         "  --frames N        stop after N frames\n"
         "  --screenshot FILE write the last frame as PNG\n"
         "  --offline         online sign-in fails\n"
         "  --service URL     use the squid-server at URL (default: the service built in)\n"
         "  --cloud DIR       keep the built-in service's data in DIR (default: cloud beside\n"
         "                    the profile folder, shared by the profiles beside it)\n"
         "  --service-latency MS   every service request waits MS milliseconds\n"
         "  --service-failures R   a seeded share R (0 to 1) of service requests fails\n"
         "  --fps             show the frame time in the top-left corner (F3 toggles it)\n"
         "  --window-size WxH window (or screenshot) size in pixels\n"
         "  --sample NAME     open a sample scene: " +
         content::SampleNames() + "\n";
}

// Only the first match is taken. A name standing last has no value, so it gives nullopt and stays
// in args; for an option with an optional value, try this first and TakeFlag after it. From
// {"--out", "d", "x"} it returns "d" and leaves {"x"}.
std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& name) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end() || it + 1 == args.end()) return std::nullopt;
  // Copied before the erase, which destroys the element it points to.
  std::string v = *(it + 1);
  args.erase(it, it + 2);
  return v;
}

// Removes one occurrence per call, so a repeated flag leaves its second copy in args.
bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

}  // namespace app
