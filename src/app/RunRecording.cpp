/*
 * Converts a RunRecording to its line-based text and back. ToText writes the headers in a fixed
 * order, then merges input and track by frame. Parse goes through the text once, cuts each line
 * into words and passes it to ParseHeader, the track branch or ParseReplayLine. The required
 * headers have to come before the first event, because each event's frame is checked against the
 * frame count on arrival. Parse fills its output as it reads, so after a false return the output
 * may be half filled.
 */
#include "app/RunRecording.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "server/ServiceText.h"

namespace app {
namespace {

constexpr std::string_view kMagic = "squid-run 1";

// Enough digits that a double reads back as itself.
std::string Exact(double v) {
  // The longest results, such as -1.7976931348623157e+308, take 24 characters and the terminator,
  // so 40 bytes cannot cut one short.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
// Nine significant digits are enough to tell any two floats apart, which keeps track lines shorter
// than Exact would.
std::string Short(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// The whole word has to be the number: "12x" stops at the x and fails, though out may already hold
// 12 by then. Leading blanks, a plus sign and values too large for T fail too, as does a minus
// when T is unsigned.
template <class T>
bool Whole(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
// from_chars also reads "inf" and "nan" as doubles, hence the extra isfinite test.
bool Finite(std::string_view s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The returned views point into the caller's text and last only as long as it does.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks bring the scan to the end with i == start; without this test they would add
    // an empty word, and Parse looks at w[0][0].
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}

// Checks the shape only: "2024-13-99" passes here and is left for VerifyRecording to refuse
// through DailySeedOf.
bool ValidDay(std::string_view d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (d[i] < '0' || d[i] > '9') return false;
  return true;
}

// The header lines, in the order ToText writes them; each may appear once.
enum Header { kVersion, kDay, kWorld, kRandom, kClock, kScore, kFrames, kSave, kHeaders };
// Indexed by Header, so both lists must keep the same order; Parse turns a position found here
// straight into the enum value.
constexpr std::array<std::string_view, kHeaders> kHeaderNames = {
    "version", "day", "world", "random", "clock", "score", "frames", "save"};

// w[0] is the header's own name and rest is the line after it, without leading blanks. On false,
// why holds the reason; Parse adds the line number.
bool ParseHeader(Header h, const std::vector<std::string_view>& w, std::string_view rest,
                 RunRecording& out, std::string& why) {
  auto one = [&] {
    if (w.size() == 2) return true;
    why = "expected '" + std::string(kHeaderNames[h]) + " <value>'";
    return false;
  };
  switch (h) {
    case kVersion:
      if (!one()) return false;
      out.version = std::string(w[1]);
      return true;
    case kDay:
      if (!one()) return false;
      if (!ValidDay(w[1])) {
        why = "the day '" + std::string(w[1]) + "' is not YYYY-MM-DD";
        return false;
      }
      out.day = std::string(w[1]);
      return true;
    case kWorld:
      if (!one() || !Whole(w[1], out.world)) {
        // With the wrong number of words, one() has already set its reason, and that one is kept.
        if (why.empty()) why = "the world seed is not a whole number";
        return false;
      }
      return true;
    case kRandom:
      // The generator's own text: 312 words of state and its position; checked when restored.
      if (w.size() != 314) {
        why = "the generator state is not 313 numbers";
        return false;
      }
      // Starts at 1 to skip the name. Each number must fit in 64 bits.
      for (std::size_t i = 1; i < w.size(); ++i) {
        std::uint64_t v = 0;
        if (!Whole(w[i], v)) {
          why = "the generator state holds '" + std::string(w[i]) + "'";
          return false;
        }
      }
      // Kept as text, not as numbers, because VerifyRecording streams it straight into a
      // std::mt19937_64.
      out.random = std::string(rest);
      return true;
    case kClock: {
      RecordedClock& c = out.clock;
      // The word count is tested first, since the tests after it index up to w[5].
      if (w.size() != 6 || !Finite(w[1], c.time) || !Finite(w[2], c.fixedTime) ||
          !Finite(w[3], c.fixedAccumulator) || !Finite(w[4], c.unscaledTime) ||
          !Whole(w[5], c.frameCount) || c.time < 0 || c.fixedTime < 0 || c.fixedAccumulator < 0 ||
          c.unscaledTime < 0 || c.frameCount < 0) {
        why = "expected 'clock <time> <fixedTime> <fixedAccumulator> <unscaledTime> <frameCount>'";
        return false;
      }
      return true;
    }
    case kScore:
      if (!one() || !Whole(w[1], out.score) || out.score < 0) {
        why = "the score is not a whole number of 0 or more";
        return false;
      }
      return true;
    case kFrames:
      // The upper bound also limits a replay, as PlayRecording derives its frame limit from this
      // number.
      if (!one() || !Whole(w[1], out.frames) || out.frames < 1 ||
          out.frames > RunRecording::kMaxFrames) {
        why = "the frame count is not a whole number from 1 to " +
              std::to_string(RunRecording::kMaxFrames);
        return false;
      }
      return true;
    case kSave:
      if (w.size() > 2) {
        why = "the save text is not base64";
        return false;
      }
      // ToText writes an empty save as the bare header word, so one word means empty text and is
      // not an error.
      if (w.size() == 1) {
        out.save.clear();
        return true;
      }
      if (std::optional<std::string> save = service::Base64Decode(w[1])) {
        out.save = std::move(*save);
        return true;
      }
      why = "the save text is not base64";
      return false;
    // kHeaders is the count of headers, not a header; Parse never passes it.
    case kHeaders:
      break;
  }
  return false;
}

}  // namespace

std::string RunRecording::ToText() const {
  std::string t;
  // An estimate to save reallocations: base64 turns 3000 bytes into 4000, and each event is taken
  // as 24 characters. Longer events only make the string grow.
  t.reserve(256 + random.size() + save.size() * 4 / 3 + (input.size() + track.size()) * 24);
  t.append(kMagic).append("\n");
  t.append("version ").append(version).append("\n");
  // Left out when empty, because Parse accepts a missing day line but refuses one without a value.
  if (!day.empty()) t.append("day ").append(day).append("\n");
  t.append("world ").append(std::to_string(world)).append("\n");
  t.append("random ").append(random).append("\n");
  t.append("clock ")
      .append(Exact(clock.time) + " " + Exact(clock.fixedTime) + " " +
              Exact(clock.fixedAccumulator) + " " + Exact(clock.unscaledTime) + " " +
              std::to_string(clock.frameCount))
      .append("\n");
  t.append("score ").append(std::to_string(score)).append("\n");
  t.append("frames ").append(std::to_string(frames)).append("\n");
  t.append("save ").append(service::Base64Encode(save)).append("\n");
  // Input and track merged by frame; input first within a frame, as it was delivered.
  std::size_t i = 0, k = 0;
  // Input frames 0, 5 and track frames 0, 3 come out as input 0, track 0, track 3, input 5. Both
  // lists must already be in frame order, or Parse would refuse the result.
  while (i < input.size() || k < track.size()) {
    if (k >= track.size() || (i < input.size() && input[i].frame <= track[k].frame)) {
      t.append(FormatReplayEvent(input[i++])).append("\n");
    } else {
      const TrackPoint& p = track[k++];
      t.append(std::to_string(p.frame))
          .append(" at ")
          .append(Short(p.position.x))
          .append(" ")
          .append(Short(p.position.y))
          .append("\n");
    }
  }
  t.append("end\n");
  return t;
}

bool RunRecording::Parse(std::string_view text, RunRecording& out, std::string& error) {
  out = RunRecording{};
  error.clear();
  // Checked before any line is read, so this is the one error without a line number.
  if (text.size() > kMaxBytes) {
    error = "larger than a recording can be (" + std::to_string(kMaxBytes) + " bytes)";
    return false;
  }
  std::array<bool, kHeaders> seen{};
  bool magic = false, ended = false;
  // Shared by input and track lines, so the body as a whole has to stay in order. Starting at 0,
  // it also refuses a negative frame from ParseReplayLine.
  std::int64_t lastFrame = 0;
  std::size_t pos = 0;
  int n = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(n) + ": " + why;
    return false;
  };
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    // A last line without a line break still counts; pos then passes the end and the loop stops.
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++n;
    // Accepts Windows line ends, which would otherwise break the exact comparison with kMagic.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> w = Words(line);
    // Comes after the line count and before the 'end' test, so skipped lines keep error numbers
    // right and may also follow 'end'.
    if (w.empty() || w[0][0] == '#') continue;
    if (ended) return fail("text after 'end'");
    if (!magic) {
      if (line != kMagic)
        return fail("not a squid recording (expected '" + std::string(kMagic) + "')");
      magic = true;
      continue;
    }
    if (w[0] == "end" && w.size() == 1) {
      ended = true;
      continue;
    }
    const auto* h = std::find(kHeaderNames.begin(), kHeaderNames.end(), w[0]);
    if (h != kHeaderNames.end()) {
      const auto which = static_cast<Header>(h - kHeaderNames.begin());
      if (seen[which]) return fail("a second '" + std::string(w[0]) + "' line");
      // The required headers have all been seen by the first event, so a second one fails above;
      // what reaches this test is a late day line.
      if (!out.input.empty() || !out.track.empty())
        return fail("'" + std::string(w[0]) + "' after the first event");
      seen[which] = true;
      std::string why;
      const std::string_view rest = line.substr(line.find(w[0]) + w[0].size());
      const std::size_t first = rest.find_first_not_of(" \t");
      if (!ParseHeader(which, w, first == std::string_view::npos ? "" : rest.substr(first), out,
                       why))
        return fail(why);
      continue;
    }
    // The day is missing from this list because only daily games have one.
    for (int must : {kVersion, kWorld, kRandom, kClock, kScore, kFrames, kSave})
      if (!seen[static_cast<std::size_t>(must)])
        return fail("an event before the '" +
                    std::string(kHeaderNames[static_cast<std::size_t>(must)]) + "' line");
    std::int64_t frame = 0;
    if (w.size() >= 2 && w[1] == "at") {
      double x = 0, y = 0;
      // The limit of 1e9 also keeps the casts to float below within a float's range.
      if (!Whole(w[0], frame) || frame < 0 || w.size() != 4 || !Finite(w[2], x) ||
          !Finite(w[3], y) || std::abs(x) > 1e9 || std::abs(y) > 1e9)
        return fail("expected '<frame> at <x> <y>' with finite coordinates");
      out.track.push_back({frame, {static_cast<float>(x), static_cast<float>(y)}});
    } else {
      std::string why;
      auto e = ParseReplayLine(std::string(line), why);
      if (!e) return fail(why.empty() ? "not an event" : why);
      frame = e->frame;
      out.input.push_back(std::move(*e));
    }
    if (frame < lastFrame)
      return fail("frame " + std::to_string(frame) + " comes after frame " +
                  std::to_string(lastFrame));
    // Frames count from 0: a recording of 100 frames has 99 as its last.
    if (frame >= out.frames)
      return fail("frame " + std::to_string(frame) + " is past the recording's " +
                  std::to_string(out.frames) + " frames");
    lastFrame = frame;
  }
  if (!magic) return fail("empty");
  if (!ended) return fail("the recording stops before its 'end' line");
  // A text with no events never reached the header check in the loop, so a missing header is named
  // here.
  for (std::size_t i = 0; i < kHeaders; ++i)
    if (!seen[i] && i != kDay) return fail("no '" + std::string(kHeaderNames[i]) + "' line");
  // RecordingPlayer starts with a delta time of 0, so without this line the replay's first frames
  // would take no time.
  if (out.input.empty() || out.input.front().type != ReplayEvent::Type::Dt ||
      out.input.front().frame != 0)
    return fail("the input does not start with frame 0's delta time");
  return true;
}

}  // namespace app
