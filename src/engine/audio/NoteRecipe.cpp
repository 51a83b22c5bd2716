/*
 * Turns recipe text into a Song, a flat list of notes sorted by beat. The parser walks the lines
 * once, filling tables of instruments, patterns and sections that refer to each other by index, so
 * a name has to be defined above the line that uses it. Only after the last line does it lay the
 * ordered sections end to end, repeating, transposing and swinging their patterns into notes. The
 * first problem stops the work and is reported through the shared RecipeError with the line being
 * handled.
 */
#include "engine/audio/NoteRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>

namespace engine {
namespace {

// Slack, in beats, for comparing positions built from sums of fractions: three triplet eighths of
// 1/3 beat need not add up to exactly 1.
constexpr double kEps = 1e-6;
// What a recipe may expand to: a few minutes of music, enough notes for a busy arrangement.
// Past these a small file could ask for gigabytes of notes and samples.
constexpr double kMaxSongSeconds = 300;
constexpr std::size_t kMaxNotes = 200000;

// One hit or key press inside a pattern: beat counts from the pattern's start, and beats is how
// long the key is held, which may be shorter than the room the note takes up.
struct Event {
  double beat, beats;
  int key, velocity;
};

// The instrument is an index into the song's instrument list, which only grows, so it stays valid.
struct Pattern {
  std::string name;
  int instrument = 0;
  std::vector<Event> events;
  double beats = 0;  // whole bars
  int line = 0;
};

// One pattern played in a section: an index into the pattern list and a shift in semitones.
struct Entry {
  int pattern;
  int transpose;
};

// All entries start together and the whole stack plays repeats times. The line is kept because
// length and note limits are only checked once the song is laid out.
struct Section {
  std::string name;
  int line = 0;
  int repeats = 1;
  std::vector<Entry> entries;
};

// General MIDI percussion keys by the names a drummer would write.
const std::map<std::string, int, std::less<>>& DrumKeys() {
  static const std::map<std::string, int, std::less<>> keys = {
      {"kick", 36},    {"kick2", 35},   {"rim", 37},    {"snare", 38},   {"clap", 39},
      {"snare2", 40},  {"tom4", 41},    {"hat", 42},    {"tom3", 43},    {"pedal", 44},
      {"tom2", 45},    {"openhat", 46}, {"tom1", 48},   {"crash", 49},   {"tom0", 50},
      {"ride", 51},    {"china", 52},   {"bell", 53},   {"tamb", 54},    {"splash", 55},
      {"cowbell", 56}, {"crash2", 57},  {"ride2", 59},  {"bongo", 60},   {"bongo2", 61},
      {"conga", 62},   {"conga2", 63},  {"conga3", 64}, {"timbale", 65}, {"timbale2", 66},
      {"agogo", 67},   {"agogo2", 68},  {"cabasa", 69}, {"shaker", 70},  {"whistle", 72},
      {"guiro", 73},   {"clave", 75},   {"block", 76},  {"block2", 77},  {"triangle", 81},
      {"shaker2", 82}, {"sleigh", 83},
  };
  return keys;
}

// Intervals above the root, by chord quality.
const std::map<std::string, std::vector<int>, std::less<>>& ChordShapes() {
  // Intervals are in semitones; one above 12 reaches into the next octave, so 14 is the ninth (12
  // + 2).
  static const std::map<std::string, std::vector<int>, std::less<>> shapes = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},          {"5", {0, 7, 12}},
      {"7", {0, 4, 7, 10}},     {"maj7", {0, 4, 7, 11}},   {"m7", {0, 3, 7, 10}},
      {"sus2", {0, 2, 7}},      {"sus4", {0, 5, 7}},       {"7sus4", {0, 5, 7, 10}},
      {"dim", {0, 3, 6}},       {"aug", {0, 4, 8}},        {"6", {0, 4, 7, 9}},
      {"m6", {0, 3, 7, 9}},     {"add9", {0, 4, 7, 14}},   {"madd9", {0, 3, 7, 14}},
      {"9", {0, 4, 7, 10, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}},
  };
  return shapes;
}

// The letter must be a to g in either case, since it indexes the table unchecked; ParsePitchClass
// tests that first.
int PitchClass(char letter) {
  static constexpr int kClasses[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  return kClasses[std::tolower(static_cast<unsigned char>(letter)) - 'a'];
}

// "c", "c#", "eb" at the front of s: the pitch class and how many characters it used.
std::optional<std::pair<int, std::size_t>> ParsePitchClass(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  if (l < 'a' || l > 'g') return std::nullopt;
  int pc = PitchClass(l);
  std::size_t used = 1;
  // A 'b' in second place is read as a flat: "bb2" is b (11) lowered to 10 with two characters
  // used, leaving "2" as the octave.
  if (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) {
    pc += s[1] == '#' ? 1 : -1;
    used = 2;
  }
  return std::make_pair(pc, used);  // cb is -1 and b# is 12: the next octave's neighbours
}

// Every caller checks its own, much narrower, range.
std::optional<int> ParseInt(std::string_view s) {
  return ParseWholeNumber(s, -1000000, 1000000);
}

// "4", "8.", "8t", "2+8": beats, or nullopt.
std::optional<double> ParseDuration(std::string_view s) {
  // A quarter note is one beat, so a length n lasts 4/n: "8." is 0.5 * 1.5 = 0.75, "8t" is 0.5 *
  // 2/3 = 0.333 and "2+8" is 2 + 0.5 = 2.5.
  double total = 0;
  while (!s.empty()) {
    const auto plus = s.find('+');
    std::string_view part = s.substr(0, plus);
    s = plus == std::string_view::npos ? std::string_view{} : s.substr(plus + 1);
    double factor = 1;
    while (!part.empty() && (part.back() == '.' || part.back() == 't')) {
      factor *= part.back() == '.' ? 1.5 : 2.0 / 3.0;
      part.remove_suffix(1);
    }
    const auto n = ParseInt(part);
    if (!n || (*n != 1 && *n != 2 && *n != 4 && *n != 8 && *n != 16 && *n != 32 && *n != 64)) {
      return std::nullopt;
    }
    total += 4.0 / *n * factor;
  }
  // Text with no length in it never enters the loop, leaves the total at 0 and is refused.
  return total > 0 ? std::optional<double>(total) : std::nullopt;
}

// Good for one Run: tables and counters are never reset, and the finished song is moved out. It
// keeps references to the file name and the error, so both must outlive it.
class Parser {
 public:
  Parser(const std::string& file, RecipeError& error) : file_(file), error_(error) {}

  std::optional<Song> Run(std::string_view text) {
    song_.file = file_;
    if (!RecipeSizeOk(text, file_, error_)) return std::nullopt;
    const std::vector<RecipeLine> lines = SplitRecipeLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const RecipeLine& l = lines[i];
      line_ = l.number;
      const std::string& key = l.words[0];
      if (key == "pattern") {
        // PatternBlock moves i on to the pattern's 'end' line, and the loop's own step then goes
        // past it.
        if (!PatternBlock(lines, i)) return std::nullopt;
      } else if (!TopLevel(l)) {
        return std::nullopt;
      }
    }
    line_ = 0;  // about the whole file
    if (order_.empty()) return Fail("the recipe has no 'song' line saying which sections play");
    if (!Assemble()) return std::nullopt;
    return std::move(song_);
  }

 private:
  const std::string& file_;
  RecipeError& error_;
  int line_ = 0;
  Song song_;
  std::vector<Pattern> patterns_;
  std::vector<Section> sections_;
  std::vector<int> order_;
  std::size_t events_ = 0;  // in every pattern so far
  // The grid is the length in beats of a pair of swinging notes, not of one note: 1 for eighths,
  // 0.5 for sixteenths.
  double swingGrid_ = 0.5, swing_ = 0;

  // Returns nullopt so that a function giving back an optional can report and leave in one
  // statement; FailB does the same for those returning bool.
  std::nullopt_t Fail(std::string message) {
    error_ = {file_, line_, std::move(message)};
    return std::nullopt;
  }
  bool FailB(std::string message) {
    Fail(std::move(message));
    return false;
  }

  // Reads word number `at` of the line and accepts lo and hi themselves. On failure `out` keeps
  // its old value and the error is already set.
  bool Number(const RecipeLine& l, std::size_t at, double lo, double hi, double& out) {
    if (l.words.size() <= at) return FailB("'" + l.words[0] + "' needs a number");
    const auto v = ParseNumber(l.words[at]);
    if (!v || *v < lo || *v > hi) {
      return FailB("'" + l.words[0] + "' needs a number from " + FormatNumber(lo) + " to " +
                   FormatNumber(hi) + ", got '" + l.words[at] + "'");
    }
    out = *v;
    return true;
  }

  // Where a line stands matters for some settings. A meter shapes only the patterns below it,
  // because their bars are measured as they are read, while tempo and swing are applied at the
  // end, so their last value holds for the whole song.
  bool TopLevel(const RecipeLine& l) {
    const std::string& key = l.words[0];
    if (key == "title") return true;
    if (key == "tempo") return Number(l, 1, 20, 400, song_.tempo);
    if (key == "tail") return Number(l, 1, 0, 30, song_.tail);
    if (key == "level") return Number(l, 1, -40, 0, song_.level);
    if (key == "loop") {
      song_.loop = true;
      return true;
    }
    if (key == "meter") {
      const std::string m = l.words.size() > 1 ? l.words[1] : "";
      const auto slash = m.find('/');
      const auto num = ParseInt(m.substr(0, slash));
      const auto den =
          slash == std::string::npos ? std::optional<int>(4) : ParseInt(m.substr(slash + 1));
      if (!num || !den || *num < 1 || *num > 16 || (*den != 2 && *den != 4 && *den != 8)) {
        return FailB("'meter' needs beats per bar such as 4/4 or 6/8, got '" + m + "'");
      }
      // Beats are quarter notes whatever the meter's lower number: 6/8 gives 6 * 4 / 8 = 3 beats
      // per bar. A lone "3" means 3/4.
      song_.beatsPerBar = *num * 4.0 / *den;
      return true;
    }
    if (key == "swing") {
      double grid = 0, amount = 0;
      // The range check lets through values such as 12, so the two allowed ones are tested again;
      // the message below replaces whatever Number reported.
      if (!Number(l, 1, 8, 16, grid) || (grid != 8 && grid != 16)) {
        return FailB("'swing' needs 8 or 16 (the notes that swing), then an amount from 0 to 1");
      }
      if (!Number(l, 2, 0, 1, amount)) return false;
      swingGrid_ = grid == 8 ? 1.0 : 0.5;
      swing_ = amount;
      return true;
    }
    if (key == "humanize") {
      double ms = 0, vel = 0;
      if (!Number(l, 1, 0, 50, ms) || !Number(l, 2, 0, 40, vel)) return false;
      song_.humanizeSeconds = ms / 1000;
      // A fraction is dropped here: 7.9 becomes 7.
      song_.humanizeVelocity = static_cast<int>(vel);
      return true;
    }
    if (key == "instrument") return Instrument(l);
    if (key == "section") return SectionLine(l);
    if (key == "song") {
      // Names are appended, so several 'song' lines continue one another and a section may be
      // named as often as it should play.
      for (std::size_t i = 1; i < l.words.size(); ++i) {
        const int s = FindSection(l.words[i]);
        if (s < 0) return FailB("no section named '" + l.words[i] + "'");
        order_.push_back(s);
      }
      return true;
    }
    if (key == "end") return FailB("'end' without a 'pattern' to close");
    return FailB("unknown word '" + key + "'");
  }

  bool Instrument(const RecipeLine& l) {
    if (l.words.size() < 3) return FailB("'instrument' needs a name, then 'program N' or 'drums'");
    SongInstrument in;
    in.name = l.words[1];
    for (const auto& other : song_.instruments) {
      if (other.name == in.name) return FailB("a second instrument named '" + in.name + "'");
    }
    std::size_t i = 2;
    if (l.words[2] == "drums") {
      in.drums = true;
      in.bank = 128;
      // Drums have a single channel, so a second drum instrument would have to share it and its
      // settings with the first.
      for (const auto& other : song_.instruments) {
        if (other.drums) return FailB("only one drums instrument plays per song");
      }
      i = 3;
    }
    // Settings come in pairs of word and value. Number reports a missing value, so the last pair
    // may be cut short without reading past the line.
    for (; i < l.words.size(); i += 2) {
      const std::string& k = l.words[i];
      double v = 0;
      if (k == "program" || k == "kit") {
        if (!Number(l, i + 1, 1, 128, v)) return false;
        in.program = static_cast<int>(v) - 1;
      } else if (k == "bank") {
        if (!Number(l, i + 1, 0, 128, v)) return false;
        in.bank = static_cast<int>(v);
      } else if (k == "volume" || k == "pan" || k == "reverb" || k == "chorus") {
        if (!Number(l, i + 1, 0, 127, v)) return false;
        (k == "volume"   ? in.volume
         : k == "pan"    ? in.pan
         : k == "reverb" ? in.reverb
                         : in.chorus) = static_cast<int>(v);
      } else {
        return FailB("unknown instrument setting '" + k + "'");
      }
    }
    // Channel 9, counting from 0, is the General MIDI percussion channel. Melodic instruments step
    // over it: the ninth gets channel 8, the tenth channel 10 and the fifteenth channel 15, the
    // last one MIDI has.
    int channel = 9;
    if (!in.drums) {
      int used = 0;
      for (const auto& other : song_.instruments) used += other.drums ? 0 : 1;
      if (used >= 15) return FailB("more than 15 instruments");
      channel = used < 9 ? used : used + 1;
    }
    in.channel = channel;
    song_.instruments.push_back(std::move(in));
    return true;
  }

  // Gives the index, or -1 when the name is unknown. Second definitions are refused, so the first
  // match is the only one; the same goes for patterns and sections.
  int FindInstrument(std::string_view name) const {
    for (std::size_t i = 0; i < song_.instruments.size(); ++i) {
      if (song_.instruments[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }
  int FindPattern(std::string_view name) const {
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
      if (patterns_[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }
  int FindSection(std::string_view name) const {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      if (sections_[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  // Enters with i on the 'pattern' line and, on success, leaves it on the matching 'end'. The
  // pattern is stored only once complete, so it cannot be found by name before then.
  bool PatternBlock(const std::vector<RecipeLine>& lines, std::size_t& i) {
    const RecipeLine& head = lines[i];
    if (head.words.size() != 3) return FailB("'pattern' needs a name and an instrument");
    Pattern p;
    p.name = head.words[1];
    p.line = head.number;
    if (FindPattern(p.name) >= 0) return FailB("a second pattern named '" + p.name + "'");
    p.instrument = FindInstrument(head.words[2]);
    if (p.instrument < 0) return FailB("no instrument named '" + head.words[2] + "'");
    const bool drums = song_.instruments[static_cast<std::size_t>(p.instrument)].drums;
    // Lives as long as the pattern: length, velocity and gate carry over from line to line but
    // start afresh in the next pattern. Drum patterns leave it untouched, so its cursor stays 0.
    NoteState state;
    for (++i; i < lines.size(); ++i) {
      const RecipeLine& l = lines[i];
      line_ = l.number;
      if (l.words[0] == "end") {
        if (l.words.size() != 1) return FailB("'end' stands alone");
        break;
      }
      if (l.words[0] == "pattern") return FailB("pattern '" + p.name + "' has no 'end'");
      if (!(drums ? DrumLine(l, p) : NoteLine(l, p, state))) return false;
    }
    if (i == lines.size()) {
      // The text ran out, so the error points at the pattern's first line instead of the last line
      // read.
      line_ = head.number;
      return FailB("pattern '" + p.name + "' has no 'end'");
    }
    p.beats = std::max(p.beats, state.cursor);
    // Rounds up to whole bars: 5 beats in 4/4 become ceil(1.25) = 2 bars, or 8 beats. Taking off
    // kEps keeps a sum a hair over 4 from gaining an empty bar.
    p.beats = std::ceil(p.beats / song_.beatsPerBar - kEps) * song_.beatsPerBar;
    // Assemble steps through a section by this length, so a pattern of zero beats would make it
    // loop forever.
    if (p.beats <= 0) {
      line_ = head.number;
      return FailB("pattern '" + p.name + "' is empty");
    }
    patterns_.push_back(std::move(p));
    return true;
  }

  // Each drum line starts again at beat 0, so the lines of a pattern sound on top of each other
  // instead of following on.
  bool DrumLine(const RecipeLine& l, Pattern& p) {
    const auto& keys = DrumKeys();
    int key = -1;
    if (auto it = keys.find(l.words[0]); it != keys.end()) {
      key = it->second;
    } else if (auto n = ParseInt(l.words[0]); n && *n >= 27 && *n <= 87) {
      key = *n;
    } else {
      return FailB("unknown drum '" + l.words[0] + "'");
    }
    std::string grid;
    // Spaces between steps are dropped and serve only for grouping; '|' alone divides bars.
    for (std::size_t i = 1; i < l.words.size(); ++i) grid += l.words[i];
    if (grid.empty()) return FailB("drum '" + l.words[0] + "' has no steps");
    double barStart = 0;
    std::size_t start = 0;
    while (start <= grid.size()) {
      std::size_t end = grid.find('|', start);
      if (end == std::string::npos) end = grid.size();
      const std::string bar = grid.substr(start, end - start);
      // Nothing between two bar lines, or before the first or after the last, takes no time.
      if (!bar.empty()) {
        // The steps share the bar evenly, so their count sets the resolution, bar by bar: in 4/4,
        // 16 steps last 0.25 beat each and 12 steps last 1/3.
        const double step = song_.beatsPerBar / static_cast<double>(bar.size());
        for (std::size_t s = 0; s < bar.size(); ++s) {
          int velocity = 0;
          switch (bar[s]) {
            case 'X':
              velocity = 122;
              break;
            case 'x':
              velocity = 96;
              break;
            case 'o':
              velocity = 68;
              break;
            case 'g':
              velocity = 42;
              break;
            case '.':
            case '-':
              break;
            default:
              return FailB("drum step '" + std::string(1, bar[s]) +
                           "' is not one of X x o g (hits, loud to soft) or . (rest)");
          }
          if (velocity && !AddEvent(p, {barStart + s * step, step, key, velocity})) return false;
        }
        barStart += song_.beatsPerBar;
      }
      start = end + 1;
    }
    // The longest line decides the pattern's length; shorter ones are silent for the rest.
    p.beats = std::max(p.beats, barStart);
    return true;
  }

  // Counts over all patterns together, whether or not a section plays them. The notes of the
  // finished song are limited separately in Assemble.
  bool AddEvent(Pattern& p, const Event& e) {
    if (++events_ > kMaxNotes) {
      return FailB("the patterns hold more than " + std::to_string(kMaxNotes) + " notes");
    }
    p.events.push_back(e);
    return true;
  }

  // The cursor is where the next note starts and barStart where the open bar began, both in beats.
  // The gate is the share of a note's length its key is held.
  struct NoteState {
    double cursor = 0, barStart = 0, duration = 1, gate = 0.9;
    int velocity = 96;
  };

  bool NoteLine(const RecipeLine& l, Pattern& p, NoteState& st) {
    for (const std::string& w : l.words) {
      if (w == "|") {
        const double got = st.cursor - st.barStart;
        // Measures only what came since the last bar line, so a pattern cannot open with '|'.
        // Notes after the final '|' are not checked here; PatternBlock rounds them up to a full
        // bar.
        if (std::abs(got - song_.beatsPerBar) > kEps) {
          return FailB("bar of pattern '" + p.name + "' holds " + FormatNumber(got) +
                       " beats, not " + FormatNumber(song_.beatsPerBar));
        }
        // Takes the real position rather than adding a bar's length, so rounding errors do not
        // pile up over many bars.
        st.barStart = st.cursor;
        continue;
      }
      if (auto kv = SplitKeyValue(w)) {
        const auto v = ParseNumber(kv->second);
        if (kv->first == "vel" && v && *v >= 1 && *v <= 127) {
          st.velocity = static_cast<int>(*v);
        } else if (kv->first == "gate" && v && *v >= 5 && *v <= 100) {
          st.gate = *v / 100;
        } else {
          return FailB("'" + w + "' is not vel=1..127 or gate=5..100");
        }
        continue;
      }
      std::string token = w;
      // A copy, so the accent '!' touches this note or chord only: 96 becomes 116, and 120 stops
      // at 127.
      int velocity = st.velocity;
      if (token.empty()) return FailB("an empty \"\" where a note belongs");
      if (token.back() == '!') {
        velocity = std::min(127, velocity + 20);
        token.pop_back();
      }
      const auto slash = token.find('/');
      const std::string pitches = token.substr(0, slash);
      if (slash != std::string::npos) {
        const auto d = ParseDuration(std::string_view(token).substr(slash + 1));
        if (!d) {
          // Appended, not chained with +, which g++ 12 warns about at -O2.
          std::string message = "'";
          message += token.substr(slash + 1);
          message += "' is not a length such as 4 (quarter), 8. (dotted eighth), 8t or 2+8";
          return FailB(std::move(message));
        }
        // The length stays for the notes that follow: in "c4/8 d4" both are eighths. A rest sets
        // it as well.
        st.duration = *d;
      }
      std::vector<int> keys;
      if (!Keys(pitches, keys)) return false;
      for (int k : keys) {
        // With the gate at 0.9 a quarter is held for 0.9 beat, yet the cursor below moves a full
        // beat, leaving a small gap. A rest has no keys and only moves the cursor.
        if (!AddEvent(p, {st.cursor, st.duration * st.gate, k, velocity})) return false;
      }
      st.cursor += st.duration;
    }
    return true;
  }

  bool Keys(const std::string& pitches, std::vector<int>& keys) {
    if (pitches == "r") return true;
    // Case tells the two spellings apart: a capital starts a chord symbol, while single notes are
    // lower case and joined with '+'.
    if (!pitches.empty() && std::isupper(static_cast<unsigned char>(pitches[0]))) {
      return Chord(pitches, keys);
    }
    std::size_t start = 0;
    // Going on while start equals the size means a trailing '+', as in "c4+", yields one more,
    // empty name, which is then refused.
    while (start <= pitches.size()) {
      std::size_t end = pitches.find('+', start);
      if (end == std::string::npos) end = pitches.size();
      const std::string name = pitches.substr(start, end - start);
      const auto key = ParseNoteName(name);
      if (!key) return FailB("'" + name + "' is not a note such as c4, f#3, bb2 or r (rest)");
      keys.push_back(*key);
      start = end + 1;
    }
    return true;
  }

  bool Chord(const std::string& symbol, std::vector<int>& keys) {
    const auto root = ParsePitchClass(symbol);
    if (!root) return FailB("'" + symbol + "' is not a chord such as Am7 or F@4");
    std::string rest = symbol.substr(root->second);
    int octave = 3;
    if (const auto at = rest.find('@'); at != std::string::npos) {
      const auto o = ParseInt(rest.substr(at + 1));
      if (!o || *o < 0 || *o > 7) return FailB("chord '" + symbol + "' needs an octave 0 to 7");
      octave = *o;
      rest = rest.substr(0, at);
    }
    const auto& shapes = ChordShapes();
    const auto shape = shapes.find(rest);
    if (shape == shapes.end())
      return FailB("unknown chord quality '" + rest + "' in '" + symbol + "'");
    // "Am7" has root 9 and the default octave 3, so 12 * 4 + 9 = 57 and the keys are 57, 60, 64
    // and 67. Octaves 0 to 7 keep every shape inside MIDI's 0 to 127: the highest, a ninth on
    // B#@7, is 122.
    for (int interval : shape->second) keys.push_back(12 * (octave + 1) + root->first + interval);
    return true;
  }

  bool SectionLine(const RecipeLine& l) {
    std::vector<std::string> words;
    // Colons at the end of words are dropped, and a colon standing alone vanishes, so "verse:" and
    // "verse :" both name the section verse.
    for (std::string w : l.words) {
      while (!w.empty() && w.back() == ':') w.pop_back();
      if (!w.empty()) words.push_back(std::move(w));
    }
    if (words.size() < 3) return FailB("'section' needs a name and the patterns it plays");
    Section s;
    s.name = words[1];
    s.line = l.number;
    if (FindSection(s.name) >= 0) return FailB("a second section named '" + s.name + "'");
    std::size_t i = 2;
    // In this place a longer word starting with x is taken as a repeat count, not as a pattern
    // name.
    if (words[2].size() > 1 && words[2][0] == 'x') {
      const auto n = ParseInt(std::string_view(words[2]).substr(1));
      if (!n || *n < 1 || *n > 64) return FailB("'" + words[2] + "' is not a repeat count x1..x64");
      s.repeats = *n;
      i = 3;
    }
    for (; i < words.size(); ++i) {
      std::string name = words[i];
      int transpose = 0;
      // Splits at the last sign, so "lead-12" is the pattern lead and "-12". Whatever follows that
      // sign must be a number. A sign in first place belongs to the name.
      const auto sign = name.find_last_of("+-");
      if (sign != std::string::npos && sign > 0) {
        const auto t = ParseInt(std::string_view(name).substr(sign));
        if (!t || *t < -36 || *t > 36) return FailB("'" + name + "' has a bad transposition");
        transpose = *t;
        name = name.substr(0, sign);
      }
      const int p = FindPattern(name);
      if (p < 0) return FailB("no pattern named '" + name + "'");
      // On a drum channel each key is a different sound, so shifting would swap the drums rather
      // than raise their pitch.
      if (transpose && song_
                           .instruments[static_cast<std::size_t>(
                               patterns_[static_cast<std::size_t>(p)].instrument)]
                           .drums) {
        return FailB("drum pattern '" + name + "' cannot be transposed");
      }
      s.entries.push_back({p, transpose});
    }
    sections_.push_back(std::move(s));
    return true;
  }

  // Delays only notes exactly halfway through a pair, counted from the start of the song. With
  // eighths and full swing, beat 0.5 moves by 1/6 to 0.667, the last third of the beat; an amount
  // of 0.5 gives 0.583. Held lengths do not change.
  double Swung(double beat) const {
    if (swing_ <= 0) return beat;
    const double pair = swingGrid_;
    const double within = std::fmod(beat, pair);
    if (std::abs(within - pair / 2) > kEps) return beat;
    return beat + swing_ * pair / 6;
  }

  // Checked before each repeat is laid out, so a recipe past a bound never gets to allocate.
  bool Assemble() {
    // The song beat at which the current repeat of the current section starts.
    double at = 0;
    for (int si : order_) {
      const Section& s = sections_[static_cast<std::size_t>(si)];
      line_ = s.line;
      double length = 0;
      for (const Entry& e : s.entries) {
        // The longest pattern sets the section's length.
        length = std::max(length, patterns_[static_cast<std::size_t>(e.pattern)].beats);
      }
      for (int r = 0; r < s.repeats; ++r) {
        const double seconds = (at + length) * 60 / song_.tempo + (song_.loop ? 0 : song_.tail);
        if (seconds > kMaxSongSeconds) {
          return FailB("section '" + s.name + "' makes the song longer than " +
                       FormatNumber(kMaxSongSeconds) + " s");
        }
        for (const Entry& e : s.entries) {
          const Pattern& p = patterns_[static_cast<std::size_t>(e.pattern)];
          const int channel = song_.instruments[static_cast<std::size_t>(p.instrument)].channel;
          // Shorter patterns start over until the section is full: a 4-beat pattern in a 12-beat
          // section plays three times.
          for (double offset = 0; offset < length - kEps; offset += p.beats) {
            for (const Event& ev : p.events) {
              // Cuts the last pass of a pattern that does not fit evenly. Events are not in beat
              // order, since drum lines are stacked, so later ones must still be looked at.
              if (offset + ev.beat >= length - kEps) continue;
              // Keys transposed out of MIDI's range are held at its edge, not dropped.
              const int key = std::clamp(ev.key + e.transpose, 0, 127);
              if (song_.notes.size() >= kMaxNotes) {
                return FailB("section '" + s.name + "' makes the song hold more than " +
                             std::to_string(kMaxNotes) + " notes");
              }
              song_.notes.push_back(
                  {Swung(at + offset + ev.beat), ev.beats, channel, key, ev.velocity});
            }
          }
        }
        at += length;
      }
    }
    song_.beats = at;
    // Patterns of one section were added one after another, each from the section's start, so the
    // list is out of order until now. The stable sort keeps notes on the same beat in recipe
    // order, which makes the result repeatable.
    std::stable_sort(song_.notes.begin(), song_.notes.end(),
                     [](const SongNote& a, const SongNote& b) { return a.beat < b.beat; });
    return true;
  }
};

}  // namespace

std::optional<int> ParseNoteName(std::string_view name) {
  const auto pc = ParsePitchClass(name);
  // Capitals are left to chord symbols. Reading name[0] is fine here because an empty name has
  // already failed to give a pitch class.
  if (!pc || std::isupper(static_cast<unsigned char>(name[0]))) return std::nullopt;
  const auto octave = ParseInt(name.substr(pc->second));
  if (!octave || *octave < -1 || *octave > 9) return std::nullopt;
  const int key = 12 * (*octave + 1) + pc->first;
  // The octave range alone is not enough: g9 is 12 * 10 + 7 = 127, but g#9 would be 128, and cb-1
  // would be -1.
  if (key < 0 || key > 127) return std::nullopt;
  return key;
}

std::optional<Song> ParseSong(std::string_view text, const std::string& file, RecipeError& error) {
  return Parser(file, error).Run(text);
}

std::optional<Song> LoadSong(const std::string& path, RecipeError& error) {
  const auto text = ReadTextFile(path);
  if (!text) {
    error = {path, 0, "cannot read the file"};
    return std::nullopt;
  }
  return ParseSong(*text, path, error);
}

}  // namespace engine
