/*
 * Renders the game's clips in one pass, then walks them to print a row of measurements and save
 * each as a WAV file. The command line is checked in full before any folder is made or sound
 * rendered. Problems with single clips are counted rather than ending the run, so the table is
 * completed and the count decides the exit code. Output goes to streams passed in by the caller,
 * and a thin overload supplies the console's.
 */
#include "app/SoundsTool.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "app/Tools.h"
#include "content/Sounds.h"
#include "engine/audio/Dsp.h"
#include "engine/audio/Wav.h"

namespace app {
namespace {

// Quieter than this over the whole clip counts as silent.
constexpr double kSilentDb = -60;

// Kinds other than music and voice fall to the default and are listed as effects.
const char* KindName(content::SoundKind k) {
  switch (k) {
    case content::SoundKind::Music:
      return "music";
    case content::SoundKind::Voice:
      return "voice";
    default:
      return "effect";
  }
}

// Formats in a stream of its own, so the fixed and precision settings never stick to the table's
// stream, and returns a string that setw can pad as one cell. Fixed(2.34, 1) gives "2.3".
std::string Fixed(double v, int decimals) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(decimals) << v;
  return s.str();
}

}  // namespace

std::string SoundsToolUsage() {
  return "usage: squid sounds --out DIR [--soundfont FILE] [--no-cache]\n"
         "Makes every clip of the game from its recipe in assets/audio (music through\n"
         "FluidSynth, the announcer through eSpeak NG, effects through the game's own\n"
         "synthesizer) and writes each as DIR/<name>.wav, 16-bit, with a table of lengths,\n"
         "levels, loudness (K-weighted and gated, in LUFS) and the gain the game plays each\n"
         "clip at for its role in the mix (the WAV files hold the clips as made, without it).\n"
         "Exits with 1 when a file cannot be written or a clip is silent.\n"
         "  --out DIR         folder for the WAV files (made if missing)\n"
         "  --soundfont FILE  a General MIDI soundfont instead of TimGM6mb\n"
         "  --no-cache        render the music again instead of reading the cache that\n"
         "                    the game keeps in ~/.cache/squid/audio\n"
         "  listen with: aplay DIR/menuMusic.wav, or play DIR/*.wav (sox)\n";
}

int RunSoundsTool(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  if (cl.help) {
    out << SoundsToolUsage();
    return 0;
  }
  std::vector<std::string> args = cl.args;
  // An option that ends the line has no value to take. Catching that here, before TakeOption runs,
  // allows a message naming the option.
  for (const char* option : {"--out", "--soundfont"}) {
    const auto at = std::find(args.begin(), args.end(), option);
    if (at != args.end() && at + 1 == args.end()) {
      err << "squid sounds: " << option << " needs a value\n" << SoundsToolUsage();
      return 2;
    }
  }
  const auto dir = TakeOption(args, "--out");
  content::SoundsSettings settings;
  if (auto font = TakeOption(args, "--soundfont")) settings.soundfont = *font;
  settings.useCache = !TakeFlag(args, "--no-cache");
  // The known options have been taken out by now, so the first one left is the one to complain
  // about.
  if (!args.empty()) {
    err << "squid sounds: unknown argument '" << args.front() << "'\n" << SoundsToolUsage();
    return 2;
  }
  if (!dir) {
    err << "squid sounds: say where the files go with --out DIR\n" << SoundsToolUsage();
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
  // The folder's existence decides, not the error code: one that was already there is fine, while
  // a plain file of that name ends the run.
  if (!std::filesystem::is_directory(*dir)) {
    err << "squid sounds: cannot make the folder " << *dir << "\n";
    return 1;
  }

  content::Sounds sounds(settings);
  // A steady clock keeps the measured time right even if the system time is changed during the
  // render.
  const auto start = std::chrono::steady_clock::now();
  sounds.RenderAll();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  int failures = 0;
  // The widths here must match those of the rows below. setw lasts for one item only, while left
  // and right stay in force until changed, hence the switching around text columns.
  out << std::left << std::setw(16) << "clip" << std::setw(8) << "kind" << std::right
      << std::setw(9) << "length s" << std::setw(10) << "recipe s" << std::setw(10) << "RMS dBFS"
      << std::setw(11) << "peak dBFS" << std::setw(4) << "ch"
      << "  " << std::left << std::setw(9) << "role" << std::right << std::setw(6) << "LUFS"
      << std::setw(9) << "gain dB" << std::setw(8) << "played"
      << "\n";
  for (content::Sound s : content::AllSounds()) {
    const engine::AudioClipPtr clip = sounds.Get(s);
    const std::string name(content::SoundName(s));
    const std::vector<float> samples = clip->ToFloat();
    const double rms = engine::dsp::ToDecibels(engine::dsp::Rms(samples));
    const double peak = engine::dsp::ToDecibels(engine::dsp::Peak(samples));
    const double loudness = sounds.Loudness(s);
    const double gain = engine::dsp::ToDecibels(clip->gain());
    const auto expected = sounds.ExpectedLength(s);
    // Levels under -150 are shown as a word or a dash instead of a huge negative number. This is
    // looser than kSilentDb: a clip at -80 dB shows its figure but still counts as silent below.
    // The last column adds gain to loudness, as both are in decibels: -20.0 with a gain of 4.0 is
    // played at -16.0.
    out << std::left << std::setw(16) << name << std::setw(8) << KindName(content::KindOf(s))
        << std::right << std::setw(9) << Fixed(clip->length(), 2) << std::setw(10)
        << (expected ? Fixed(*expected, 2) : std::string("-")) << std::setw(10)
        << (rms < -150 ? std::string("silent") : Fixed(rms, 1)) << std::setw(11)
        << (peak < -150 ? std::string("-") : Fixed(peak, 1)) << std::setw(4) << clip->channels()
        << "  " << std::left << std::setw(9) << content::RoleName(content::RoleOf(s)) << std::right
        << std::setw(6) << (loudness < -150 ? std::string("-") : Fixed(loudness, 1)) << std::setw(9)
        << Fixed(gain, 1) << std::setw(8)
        << (loudness < -150 ? std::string("-") : Fixed(loudness + gain, 1)) << "\n";
    const std::string path = *dir + "/" + name + ".wav";
    // A clip adds at most one failure, and a write error takes precedence over silence. A silent
    // clip's file is still written.
    if (!engine::WriteWav(*clip, path)) {
      err << "squid sounds: could not write " << path << "\n";
      ++failures;
    } else if (rms < kSilentDb) {
      err << "squid sounds: " << name << " is silent\n";
      ++failures;
    }
  }
  // 1048576 bytes make one MB here, so 3145728 bytes print as 3.0.
  out << "made " << content::kSoundCount << " clips (" << Fixed(sounds.bytes() / 1048576.0, 1)
      << " MB of samples) in " << Fixed(seconds, 2) << " s, " << sounds.clipsFromCache()
      << " of them from the cache; wrote them to " << *dir << "\n";
  out.flush();
  // Any number of failures gives 1, which keeps the result apart from the 2 of a bad command line.
  return failures ? 1 : 0;
}

int RunSoundsTool(const CommandLine& cl) {
  return RunSoundsTool(cl, std::cout, std::cerr);
}

}  // namespace app
