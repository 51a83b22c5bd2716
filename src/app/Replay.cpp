/*
 * Turns Input's records into replay text and turns that text back into injected input. When
 * recording, ReplayRecorder's wrapped clock numbers the frames, ReplayEventOf converts each record
 * and FormatReplayEvent makes its line. When playing, Load or Parse fills a Replay, then
 * ReplayPlayer's clock supplies the delta times and ProcessInput injects the events that are due.
 * Both sides count frames by clock readings, from -1 so that the first reading is frame 0; the
 * clock must therefore be read once a frame, before that frame's input is handled.
 */
#include "app/Replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/render/ViewportMapping.h"

namespace app {
namespace {

// Not a key: the window losing focus, which pauses a run.
constexpr const char* kFocusLost = "FocusLost";

// The whole word must be a number, so "1.5x" fails because parsing stops before its end.
// from_chars also accepts "inf" and "nan", which the last test turns away.
bool ParseNumber(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

std::string Num(double v) {
  char buf[32];
  // Nine significant digits bring a float coordinate back to the same value when it is read again.
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// The two tables are matched by index, both when writing and when parsing, so a new key needs its
// entry at the same place in each.
constexpr const char* kNavNames[] = {"up", "down", "left", "right", "submit"};
constexpr engine::NavigationKey kNavKeys[] = {
    engine::NavigationKey::Up, engine::NavigationKey::Down, engine::NavigationKey::Left,
    engine::NavigationKey::Right, engine::NavigationKey::Submit};

const char* NavName(engine::NavigationKey k) {
  for (std::size_t i = 0; i < std::size(kNavKeys); ++i)
    if (kNavKeys[i] == k) return kNavNames[i];
  return "submit";
}

std::string Point(engine::Vector2 p) {
  return Num(p.x) + " " + Num(p.y);
}

// Reads "<x> <y>" at w[i], w[i+1]: finite, and on the reference screen where every point the
// game sees lies.
bool ParsePoint(const std::vector<std::string>& w, std::size_t i, engine::Vector2& out,
                std::string& error) {
  double x = 0, y = 0;
  if (!ParseNumber(w[i], x) || !ParseNumber(w[i + 1], y)) {
    error = "the position '" + w[i] + " " + w[i + 1] + "' is not two numbers";
    return false;
  }
  // The edges count as on the screen. The test is made on the doubles, before they are narrowed to
  // float.
  if (x < 0 || x > engine::kReferenceWidth || y < 0 || y > engine::kReferenceHeight) {
    error = "the position '" + w[i] + " " + w[i + 1] + "' is off the 1080 x 1920 screen";
    return false;
  }
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

}  // namespace

std::string FormatReplayEvent(const ReplayEvent& e) {
  const std::string f = std::to_string(e.frame);
  switch (e.type) {
    case ReplayEvent::Type::Dt:
      return f + " dt " + Num(e.dt);
    case ReplayEvent::Type::Down:
      return f + " down " + Point(e.position);
    case ReplayEvent::Type::Move:
      return f + " move " + Point(e.position);
    case ReplayEvent::Type::Up:
      // A lift without a place writes neither point nor "cancel", since the parser accepts
      // "cancel" only after a point.
      if (!e.placed) return f + " up";
      return f + " up " + Point(e.position) + (e.cancel ? " cancel" : "");
    case ReplayEvent::Type::Hold:
      return f + (e.pad ? " hold pad" : " hold key");
    case ReplayEvent::Type::Release:
      return f + (e.pad ? " release pad" : " release key");
    case ReplayEvent::Type::Nav:
      return f + " nav " + NavName(e.nav);
    case ReplayEvent::Type::Hover:
      return f + " hover " + Point(e.position);
    case ReplayEvent::Type::Key:
      return f + " key " + e.key;
  }
  return f;
}

std::optional<ReplayEvent> ParseReplayLine(const std::string& line, std::string& error) {
  // An empty error together with nullopt means a line to skip; Parse tells comments from malformed
  // lines by this.
  error.clear();
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  // Splitting at whitespace yields no empty words, so w[0][0] exists, and a comment may be
  // indented.
  if (w.empty() || w[0][0] == '#') return std::nullopt;
  ReplayEvent e;
  auto [p, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), e.frame);
  // Refuses "12a" (parsing stops at the a), "-3" (negative) and numbers too large for the frame's
  // type (ec is set).
  if (ec != std::errc() || p != w[0].data() + w[0].size() || e.frame < 0) {
    error = "the frame number '" + w[0] + "' is not a whole number of 0 or more";
    return std::nullopt;
  }
  const std::string kind = w.size() > 1 ? w[1] : "";
  // n counts every word on the line, the frame and the event name included: "7 dt 0.5" has 3.
  auto expect = [&](std::size_t n, const char* shape) {
    if (w.size() == n) return true;
    error = std::string("expected '<frame> ") + shape + "'";
    return false;
  };
  if (kind == "dt") {
    if (!expect(3, "dt <seconds>")) return std::nullopt;
    if (!ParseNumber(w[2], e.dt) || e.dt < 0 || e.dt > 10) {
      error = "the delta time '" + w[2] + "' is not a number of seconds from 0 to 10";
      return std::nullopt;
    }
    e.type = ReplayEvent::Type::Dt;
  } else if (kind == "down" || kind == "move" || kind == "hover") {
    const std::string shape = kind + " <x> <y>";
    if (!expect(4, shape.c_str()) || !ParsePoint(w, 2, e.position, error)) return std::nullopt;
    e.type = kind == "down"   ? ReplayEvent::Type::Down
             : kind == "move" ? ReplayEvent::Type::Move
                              : ReplayEvent::Type::Hover;
  } else if (kind == "up") {
    e.type = ReplayEvent::Type::Up;
    // The word count picks the form: "7 up" has 2, "7 up 10 20" has 4, and "7 up 10 20 cancel" has
    // 5.
    if (w.size() == 2) return e;
    const bool cancel = w.size() == 5 && w[4] == "cancel";
    if (w.size() != 4 && !cancel) {
      error = "expected '<frame> up [<x> <y> [cancel]]'";
      return std::nullopt;
    }
    if (!ParsePoint(w, 2, e.position, error)) return std::nullopt;
    e.placed = true;
    e.cancel = cancel;
  } else if (kind == "hold" || kind == "release") {
    const std::string shape = kind + " key|pad";
    if (!expect(3, shape.c_str())) return std::nullopt;
    if (w[2] != "key" && w[2] != "pad") {
      error = "'" + w[2] + "' is neither key nor pad";
      return std::nullopt;
    }
    e.type = kind == "hold" ? ReplayEvent::Type::Hold : ReplayEvent::Type::Release;
    e.pad = w[2] == "pad";
  } else if (kind == "nav") {
    if (!expect(3, "nav up|down|left|right|submit")) return std::nullopt;
    const auto* name = std::find(std::begin(kNavNames), std::end(kNavNames), w[2]);
    if (name == std::end(kNavNames)) {
      error = "'" + w[2] + "' is not up, down, left, right or submit";
      return std::nullopt;
    }
    e.type = ReplayEvent::Type::Nav;
    e.nav = kNavKeys[name - std::begin(kNavNames)];
  } else if (kind == "key") {
    if (w.size() < 3) {
      error = "expected '<frame> key <key name>'";
      return std::nullopt;
    }
    e.type = ReplayEvent::Type::Key;
    // Key names may hold spaces ("Left Shift"): the name is the rest of the line.
    e.key = w[2];
    // Words are joined again with single spaces, so a run of spaces inside a name shrinks to one.
    for (std::size_t i = 3; i < w.size(); ++i) e.key += " " + w[i];
  } else {
    error = "unknown event '" + kind + "' (dt, down, move, up, hold, release, nav, hover or key)";
    return std::nullopt;
  }
  return e;
}

bool Replay::Load(const std::string& path, Replay& out, std::string& error) {
  // Only a regular file: a FIFO would block the start and a device never ends.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  // The type is checked on the open descriptor rather than the path, so the file examined is the
  // very one read below.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    error = fd < 0 ? "cannot open the replay " + path : path + " is not a regular file";
    return false;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxBytes) {
    ::close(fd);
    error = path + " is larger than a replay can be";
    return false;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  // A result of 0 is the end of the file. EINTR means a signal came before any byte was read, so
  // the read is simply tried again.
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      error = "cannot read the replay " + path;
      return false;
    }
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > kMaxBytes) {  // grew while being read
      ::close(fd);
      error = path + " is larger than a replay can be";
      return false;
    }
  }
  ::close(fd);
  return Parse(text, path, out, error);
}

bool Replay::Parse(std::string_view text, const std::string& name, Replay& out,
                   std::string& error) {
  const std::string& path = name;
  // Events from an earlier use are dropped first. After a failure, out keeps the events before the
  // bad line, so callers must go by the return value.
  out.events.clear();
  std::istringstream lines{std::string(text)};
  std::string line;
  // Comments and blank lines are counted too, so the number in a message matches the line in the
  // file.
  for (int n = 1; std::getline(lines, line); ++n) {
    std::string why;
    auto e = ParseReplayLine(line, why);
    if (!why.empty()) {
      error = path + ":" + std::to_string(n) + ": " + why;
      return false;
    }
    if (!e) continue;
    // Equal frames are fine, as one frame can hold many events: 5, 5, 7 passes, but a 6 after that
    // is refused. The player's cursors rely on this order, because they stop at the first event of
    // a later frame.
    if (!out.events.empty() && e->frame < out.events.back().frame) {
      error = path + ":" + std::to_string(n) + ": frame " + std::to_string(e->frame) +
              " comes after frame " + std::to_string(out.events.back().frame);
      return false;
    }
    out.events.push_back(std::move(*e));
  }
  return true;
}

ReplayRecorder::ReplayRecorder(const std::string& path) : out_(path, std::ios::trunc) {
  // The heading starts with '#', so the parser skips it.
  if (out_) out_ << "# squid input: <frame> dt|down|move|up|hold|release|nav|hover|key ...\n";
}

void ReplayRecorder::Write(const ReplayEvent& e) {
  out_ << FormatReplayEvent(e) << '\n';
  out_.flush();
}

// The returned clock holds a pointer to this recorder, which must outlive it. Readings of 10.0 and
// 10.5 write "0 dt 0" and "1 dt 0.5"; the first has no earlier reading to measure from.
engine::Clock ReplayRecorder::Wrap(engine::Clock clock) {
  return [this, clock = std::move(clock)] {
    const double t = clock();
    ++frame_;
    ReplayEvent e;
    e.frame = frame_;
    e.dt = frame_ == 0 ? 0 : t - last_;
    last_ = t;
    Write(e);
    return t;
  };
}

std::optional<ReplayEvent> ReplayEventOf(const engine::Input::Record& r, std::int64_t frame) {
  using Kind = engine::Input::Record::Kind;
  using Origin = engine::Input::FingerOrigin;
  ReplayEvent e;
  e.frame = frame;
  e.position = r.position;
  // A finger that comes from a key or a gamepad is kept as hold and release, without its position.
  const bool standIn = r.origin != Origin::Pointer;
  e.pad = r.origin == Origin::Pad;
  switch (r.kind) {
    case Kind::Down:
      e.type = standIn ? ReplayEvent::Type::Hold : ReplayEvent::Type::Down;
      break;
    case Kind::Move:
      if (standIn) return std::nullopt;  // a held key does not move
      e.type = ReplayEvent::Type::Move;
      break;
    case Kind::Up:
      e.type = standIn ? ReplayEvent::Type::Release : ReplayEvent::Type::Up;
      // A negative coordinate marks a lift with no known place. Its cancel flag is dropped as
      // well, since the line format cannot carry one without a point.
      e.placed = r.position.x >= 0 && r.position.y >= 0;
      e.cancel = r.cancel && e.placed;
      break;
    case Kind::Back:
      // Back has no event type of its own; it travels as the key "Escape", which InjectReplayEvent
      // turns into Back again. Losing focus does the same through kFocusLost.
      e.type = ReplayEvent::Type::Key;
      e.key = "Escape";
      break;
    case Kind::Key:
      e.type = ReplayEvent::Type::Key;
      e.key = r.key;
      break;
    case Kind::Navigate:
      e.type = ReplayEvent::Type::Nav;
      e.nav = r.navigation;
      break;
    case Kind::Hover:
      e.type = ReplayEvent::Type::Hover;
      break;
    case Kind::FocusLost:
      e.type = ReplayEvent::Type::Key;
      e.key = kFocusLost;
      break;
  }
  return e;
}

void ReplayRecorder::Listen(engine::Input& input) {
  input.SetRecorder([this](const engine::Input::Record& r) { Record(r); });
}

void ReplayRecorder::Record(const engine::Input::Record& r) {
  // Input that arrives before the first clock reading is put at frame 0, as the parser refuses a
  // frame of -1.
  if (auto e = ReplayEventOf(r, std::max<std::int64_t>(frame_, 0))) Write(*e);
}

void InjectReplayEvent(const ReplayEvent& e) {
  // One finger id for every replay: the file does not tell fingers apart.
  constexpr int kReplayFinger = 98;
  switch (e.type) {
    case ReplayEvent::Type::Down:
      engine::Input::InjectFingerDown(e.position, kReplayFinger);
      break;
    case ReplayEvent::Type::Move:
      engine::Input::InjectFingerMove(e.position, kReplayFinger);
      break;
    case ReplayEvent::Type::Up:
      if (e.placed)
        engine::Input::InjectFingerUp(kReplayFinger, e.position, e.cancel);
      else
        engine::Input::InjectFingerUp(kReplayFinger);
      break;
    case ReplayEvent::Type::Hold:
    case ReplayEvent::Type::Release:
      engine::Input::InjectStandIn(
          e.pad ? engine::Input::FingerOrigin::Pad : engine::Input::FingerOrigin::Key,
          e.type == ReplayEvent::Type::Hold);
      break;
    case ReplayEvent::Type::Nav:
      engine::Input::InjectNavigation(e.nav);
      break;
    case ReplayEvent::Type::Hover:
      engine::Input::InjectHover(e.position);
      break;
    case ReplayEvent::Type::Key: {
      engine::NavigationKey navigation{};
      // The names that stand for something else are tested first; only what is left goes in as a
      // plain key.
      if (e.key == "Escape")
        engine::Input::InjectBack();
      else if (e.key == kFocusLost)
        engine::Input::InjectFocusLost();
      else if (engine::Input::NavigationFromName(e.key, navigation))  // older recordings
        engine::Input::InjectNavigation(navigation);
      else
        engine::Input::InjectKey(e.key);
      break;
    }
    // Delta times act through ReplayPlayer::Clock, so there is nothing to inject.
    case ReplayEvent::Type::Dt:
      break;
  }
}

// The clock and ProcessInput walk the same list with separate cursors, nextDt_ and nextEvent_, so
// neither takes events from the other; they share frame_, which only the clock advances. The
// returned clock points at this player, which must outlive it.
engine::Clock ReplayPlayer::Clock() {
  return [this] {
    ++frame_;
    constexpr double kUnrecordedFrame = 1.0 / 60.0;
    double dt = frame_ == 0 ? 0 : kUnrecordedFrame;
    // Passes everything up to the current frame and takes its dt. With "1 dt 0.02" and "1 down 5
    // 5" next, the reading for frame 1 moves past both and adds 0.02. If a frame has two dt lines
    // the later one wins; if it has none, the default stays.
    while (nextDt_ < replay_.events.size()) {
      const ReplayEvent& e = replay_.events[nextDt_];
      if (e.frame > frame_) break;
      ++nextDt_;
      if (e.type == ReplayEvent::Type::Dt && e.frame == frame_) dt = e.dt;
    }
    now_ += dt;
    return now_;
  };
}

void ReplayPlayer::ProcessInput() {
  // Before the first clock reading frame_ is -1 and nothing is due. Events of one frame are
  // injected in file order, and dt events pass through without effect.
  while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame <= frame_) {
    InjectReplayEvent(replay_.events[nextEvent_++]);
  }
}

}  // namespace app
