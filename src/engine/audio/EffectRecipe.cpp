/*
 * Turns the text of an effects file into checked recipes. ParseEffects walks the split lines in
 * order: a bracketed name opens an effect, and the lines after it change the effect opened last. A
 * layer's settings go one by one through LayerSetting, which hands values to the number, sweep and
 * list parsers. Those return nullopt on bad input, LayerSetting words the complaint, and
 * ParseEffects adds the file and line. The first problem ends the parse with no partial result.
 * Sweep::At is apart from parsing: it evaluates a finished sweep at a moment in time.
 */
#include "engine/audio/EffectRecipe.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NoteRecipe.h"

namespace engine {
namespace {

// Seconds added to a computed length when echo or reverb is mixed in, so their tail outlasts the
// last layer. A length written in the file is taken as it is.
constexpr double kTailForRoom = 0.25;
// Bounds that keep every setting a sound, not a crash or hours of rendering.
constexpr std::size_t kMaxEffects = 64, kMaxLayers = 16, kMaxListEntries = 64;
// Bounds both the arpeggio steps and the vibrato depth. The messages in LayerSetting spell the
// number out, so change them together.
constexpr double kMaxSemitones = 48;

// A frequency may be written as a note name ("c6") or in Hz.
std::optional<double> ParseValue(std::string_view s, bool notes) {
  // Notes are tried first; text that is no note falls through to the numeric forms. Key 69 is 440
  // Hz and 12 keys double it, so key 81 gives 880.
  if (notes) {
    if (const auto key = ParseNoteName(s)) return 440.0 * std::pow(2.0, (*key - 69) / 12.0);
  }
  // Decibels become a linear factor here, so callers check their range on the factor: for gain,
  // 12dB is about 3.98 and passes the limit of 4, while 13dB is about 4.47 and fails.
  if (s.size() > 2 && (s.substr(s.size() - 2) == "dB" || s.substr(s.size() - 2) == "db")) {
    const auto db = ParseNumber(s.substr(0, s.size() - 2));
    if (!db) return std::nullopt;
    return dsp::FromDecibels(*db);
  }
  return ParseNumber(s);
}

std::optional<Sweep> ParseSweep(std::string_view s, bool notes) {
  Sweep sw;
  if (const auto at = s.find('@'); at != std::string_view::npos) {
    const auto t = ParseNumber(s.substr(at + 1));
    if (!t || *t <= 0) return std::nullopt;
    sw.time = *t;
    s = s.substr(0, at);
  }
  const auto arrow = s.find('>');
  // With no arrow, substr up to npos takes the whole text, and the single value becomes both ends
  // of a constant sweep.
  const auto from = ParseValue(s.substr(0, arrow), notes);
  if (!from) return std::nullopt;
  sw.from = sw.to = *from;
  if (arrow != std::string_view::npos) {
    const auto to = ParseValue(s.substr(arrow + 1), notes);
    if (!to) return std::nullopt;
    sw.to = *to;
  }
  return sw;
}

// Both bounds are inclusive and one bad entry rejects the whole list. A trailing comma leaves
// nothing to read and ends the loop, so "0,4," gives two entries.
std::optional<std::vector<double>> ParseList(std::string_view s, double lo, double hi) {
  std::vector<double> out;
  while (!s.empty()) {
    const auto comma = s.find(',');
    const auto v = ParseNumber(s.substr(0, comma));
    if (!v || *v < lo || *v > hi || out.size() == kMaxListEntries) return std::nullopt;
    out.push_back(*v);
    s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<Wave> ParseWave(std::string_view s) {
  if (s == "sine") return Wave::Sine;
  if (s == "square") return Wave::Square;
  if (s == "saw") return Wave::Saw;
  if (s == "triangle") return Wave::Triangle;
  if (s == "noise") return Wave::Noise;
  return std::nullopt;
}

std::optional<dsp::FilterType> ParseFilter(std::string_view s) {
  if (s == "lowpass") return dsp::FilterType::Lowpass;
  if (s == "highpass") return dsp::FilterType::Highpass;
  if (s == "bandpass") return dsp::FilterType::Bandpass;
  return std::nullopt;
}

// Reads one key=value of a layer; an empty string when it was fine, else the complaint.
std::string LayerSetting(EffectLayer& layer, const std::string& key, const std::string& value) {
  // Writes to out only when the value is in range, so a refused setting leaves the layer's default
  // in place.
  auto number = [&](double lo, double hi, double& out) -> std::string {
    const auto v = ParseValue(value, false);
    if (!v || *v < lo || *v > hi) {
      return key + " needs a number from " + FormatNumber(lo) + " to " + FormatNumber(hi);
    }
    out = *v;
    return {};
  };
  // The index is a depth, not a pitch, so note names are refused for it. An end of 0 is allowed,
  // and Sweep::At then glides linearly.
  if (key == "freq" || key == "cutoff" || key == "fmindex") {
    const auto sw = ParseSweep(value, key != "fmindex");
    if (!sw || sw->from < 0 || sw->to < 0 || sw->from > 22000 || sw->to > 22000 || sw->time > 30) {
      return key + " needs a value or a sweep such as 880>220 or c6>c4@0.1";
    }
    (key == "freq" ? layer.freq : key == "cutoff" ? layer.cutoff : layer.fmIndex) = *sw;
    return {};
  }
  if (key == "notes") {
    const auto list = ParseList(value, -kMaxSemitones, kMaxSemitones);
    if (!list) return "notes needs up to 64 semitone steps from -48 to 48, such as 0,4,7,12";
    layer.notes = *list;
    return {};
  }
  // The shared list bound of 100 suits the first number, a rate or ratio; the second has a tighter
  // limit of its own, checked below.
  if (key == "vibrato" || key == "fm") {
    const auto list = ParseList(value, 0, 100);
    if (!list || list->size() != 2) return key + " needs two numbers from 0 to 100, such as 6,0.3";
    if ((key == "vibrato" && (*list)[1] > kMaxSemitones) || (key == "fm" && (*list)[1] > 50)) {
      return key == "vibrato" ? "vibrato is at most 48 semitones deep"
                              : "fm has an index of at most 50";
    }
    if (key == "vibrato") {
      layer.vibratoRate = (*list)[0];
      layer.vibratoDepth = (*list)[1];
    } else {
      layer.fmRatio = (*list)[0];
      // Sets a constant index. Settings apply in written order, so fm=2,5 followed by fmindex=8>0
      // sweeps, while the reverse order ends at a steady 5.
      layer.fmIndex = {(*list)[1], (*list)[1]};
    }
    return {};
  }
  if (key == "filter") {
    const auto f = ParseFilter(value);
    if (!f) return "filter is lowpass, highpass or bandpass";
    layer.filter = *f;
    return {};
  }
  if (key == "step") return number(0.005, 2, layer.step);
  if (key == "width") return number(0.05, 0.95, layer.width);
  if (key == "detune") return number(-1200, 1200, layer.detune);
  if (key == "delay") return number(0, 10, layer.delay);
  if (key == "attack") return number(0, 10, layer.attack);
  if (key == "decay") return number(0, 10, layer.decay);
  if (key == "sustain") return number(0, 1, layer.sustain);
  if (key == "hold") return number(0, 10, layer.hold);
  if (key == "release") return number(0, 10, layer.release);
  if (key == "q") return number(0.3, 30, layer.q);
  if (key == "drive") return number(0, 20, layer.drive);
  if (key == "gain") return number(0, 4, layer.gain);
  return "unknown layer setting '" + key + "'";
}

}  // namespace

// Past the span the value holds at its end, and a span of zero goes straight there. Two positive
// ends glide by equal ratios: 440 to 880 is about 622 halfway, not 660. With an end at 0 there is
// no usable ratio, so the glide is linear.
double Sweep::At(double t, double layerSeconds) const {
  const double span = time > 0 ? time : layerSeconds;
  const double u = span > 0 ? std::clamp(t / span, 0.0, 1.0) : 1.0;
  if (from > 0 && to > 0) return from * std::pow(to / from, u);
  return from + (to - from) * u;
}

std::optional<std::vector<EffectRecipe>> ParseEffects(std::string_view text,
                                                      const std::string& file, RecipeError& error) {
  std::vector<EffectRecipe> effects;
  // Runs parallel to effects, one entry pushed with each, and tells a written length from the
  // default one.
  std::vector<bool> lengthGiven;
  int line = 0;
  // Captures line by reference, so a failure reports the line the loop has reached.
  auto fail = [&](std::string message) -> std::optional<std::vector<EffectRecipe>> {
    error = {file, line, std::move(message)};
    return std::nullopt;
  };
  if (!RecipeSizeOk(text, file, error)) return std::nullopt;
  for (const RecipeLine& l : SplitRecipeLines(text)) {
    line = l.number;
    // Relies on SplitRecipeLines giving every line at least one word.
    const std::string& key = l.words[0];
    if (key.starts_with('[')) {
      if (effects.size() == kMaxEffects) return fail("more than 64 effects in one file");
      // Fewer than three characters means an empty name. A name with a space arrives as several
      // words and is refused too.
      if (key.size() < 3 || key.back() != ']' || l.words.size() != 1) {
        return fail("an effect starts with its name in brackets, such as [coin]");
      }
      EffectRecipe e;
      e.name = key.substr(1, key.size() - 2);
      for (const auto& other : effects) {
        if (other.name == e.name) return fail("a second effect named '" + e.name + "'");
      }
      effects.push_back(std::move(e));
      lengthGiven.push_back(false);
      continue;
    }
    // Must come before effects.back(), which is undefined on an empty vector.
    if (effects.empty()) return fail("'" + key + "' comes before the first [name]");
    EffectRecipe& e = effects.back();
    // The count is an upper limit only; echo and reverb also test v.size(), because they need all
    // their numbers.
    auto numbers = [&](std::size_t count, std::vector<double>& out) {
      out.clear();
      for (std::size_t i = 1; i < l.words.size(); ++i) {
        const auto v = ParseNumber(l.words[i]);
        if (!v) return false;
        out.push_back(*v);
      }
      return out.size() >= 1 && out.size() <= count;
    };
    std::vector<double> v;
    if (key == "layer") {
      if (l.words.size() < 2) return fail("'layer' needs a wave: sine square saw triangle noise");
      const auto wave = ParseWave(l.words[1]);
      if (!wave) return fail("unknown wave '" + l.words[1] + "': sine square saw triangle noise");
      if (e.layers.size() == kMaxLayers) return fail("more than 16 layers in one effect");
      // Built aside and appended only after every setting has passed; settings not named keep the
      // defaults of EffectLayer.
      EffectLayer layer;
      layer.wave = *wave;
      for (std::size_t i = 2; i < l.words.size(); ++i) {
        const auto kv = SplitKeyValue(l.words[i]);
        if (!kv) return fail("'" + l.words[i] + "' is not a setting=value");
        if (std::string bad = LayerSetting(layer, kv->first, kv->second); !bad.empty()) {
          return fail(bad + " (got '" + l.words[i] + "')");
        }
      }
      e.layers.push_back(std::move(layer));
    } else if (key == "length") {
      if (!numbers(1, v) || v[0] <= 0 || v[0] > 30) return fail("'length' needs seconds, 0 to 30");
      e.length = v[0];
      lengthGiven.back() = true;
    } else if (key == "echo") {
      // Each repeat is feedback times the last, so at 1 the echo would never die away.
      if (!numbers(3, v) || v.size() != 3 || v[0] <= 0 || v[0] > 2 || v[1] < 0 || v[1] >= 1 ||
          v[2] < 0 || v[2] > 1) {
        return fail("'echo' needs seconds (0 to 2), feedback (0 to below 1) and mix (0 to 1)");
      }
      e.echoTime = v[0];
      e.echoFeedback = v[1];
      e.echoMix = v[2];
    } else if (key == "reverb") {
      if (!numbers(2, v) || v.size() != 2 || v[0] < 0 || v[0] > 1 || v[1] < 0 || v[1] > 1) {
        return fail("'reverb' needs a mix and a room size, each 0 to 1");
      }
      e.reverbMix = v[0];
      e.reverbSize = v[1];
    } else if (key == "level") {
      if (!numbers(1, v) || v[0] > 0 || v[0] < -40)
        return fail("'level' needs a peak in dBFS, -40 to 0");
      e.level = v[0];
    } else {
      return fail("unknown word '" + key + "'");
    }
  }
  // Waits until all lines are read, because echo, reverb and further layers may follow in any
  // order and all affect the length.
  for (std::size_t i = 0; i < effects.size(); ++i) {
    EffectRecipe& e = effects[i];
    if (e.layers.empty()) {
      error = {file, 0, "effect [" + e.name + "] has no layers"};
      return std::nullopt;
    }
    if (!lengthGiven[i]) {
      double end = 0;
      // Layers are timed from the start of the effect, so the latest end counts, not the sum. A
      // layer with default times lasts 0.252 s; delayed by 0.1 it ends at 0.352, and with reverb
      // the effect is 0.602 s long.
      for (const EffectLayer& layer : e.layers) end = std::max(end, layer.delay + layer.seconds());
      e.length = end + (e.echoMix > 0 || e.reverbMix > 0 ? kTailForRoom : 0);
    }
  }
  return effects;
}

}  // namespace engine
