#include "app/Replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/input/Input.h"

namespace app {
namespace {

// Not a key: the window losing focus, which pauses a run.
constexpr const char* kFocusLost = "FocusLost";
// A replay is a few lines a frame; anything far larger is not one.
constexpr std::streamoff kMaxReplayBytes = 256ll << 20;

bool ParseNumber(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

std::string FormatReplayEvent(const ReplayEvent& e) {
  const std::string f = std::to_string(e.frame);
  switch (e.type) {
    case ReplayEvent::Type::Dt:
      return f + " dt " + Num(e.dt);
    case ReplayEvent::Type::Down:
      return f + " down " + Num(e.position.x) + " " + Num(e.position.y);
    case ReplayEvent::Type::Move:
      return f + " move " + Num(e.position.x) + " " + Num(e.position.y);
    case ReplayEvent::Type::Up:
      return f + " up";
    case ReplayEvent::Type::Key:
      return f + " key " + e.key;
  }
  return f;
}

std::optional<ReplayEvent> ParseReplayLine(const std::string& line, std::string& error) {
  error.clear();
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  if (w.empty() || w[0][0] == '#') return std::nullopt;
  ReplayEvent e;
  auto [p, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), e.frame);
  if (ec != std::errc() || p != w[0].data() + w[0].size() || e.frame < 0) {
    error = "the frame number '" + w[0] + "' is not a whole number of 0 or more";
    return std::nullopt;
  }
  const std::string kind = w.size() > 1 ? w[1] : "";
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
  } else if (kind == "down" || kind == "move") {
    if (!expect(4, kind == "down" ? "down <x> <y>" : "move <x> <y>")) return std::nullopt;
    double x = 0, y = 0;
    if (!ParseNumber(w[2], x) || !ParseNumber(w[3], y)) {
      error = "the position '" + w[2] + " " + w[3] + "' is not two numbers";
      return std::nullopt;
    }
    e.type = kind == "down" ? ReplayEvent::Type::Down : ReplayEvent::Type::Move;
    e.position = {static_cast<float>(x), static_cast<float>(y)};
  } else if (kind == "up") {
    if (!expect(2, "up")) return std::nullopt;
    e.type = ReplayEvent::Type::Up;
  } else if (kind == "key") {
    if (!expect(3, "key <key name>")) return std::nullopt;
    e.type = ReplayEvent::Type::Key;
    e.key = w[2];
  } else {
    error = "unknown event '" + kind + "' (dt, down, move, up or key)";
    return std::nullopt;
  }
  return e;
}

bool Replay::Load(const std::string& path, Replay& out, std::string& error) {
  std::ifstream f(path);
  if (!f) {
    error = "cannot open the replay " + path;
    return false;
  }
  out.events.clear();
  std::string line;
  std::streamoff read = 0;
  for (int n = 1; std::getline(f, line); ++n) {
    read += static_cast<std::streamoff>(line.size()) + 1;
    if (read > kMaxReplayBytes) {
      error = path + " is larger than a replay can be";
      return false;
    }
    std::string why;
    auto e = ParseReplayLine(line, why);
    if (!why.empty()) {
      error = path + ":" + std::to_string(n) + ": " + why;
      return false;
    }
    if (!e) continue;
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
  if (out_) out_ << "# squid input: <frame> dt|down|move|up|key ...\n";
}

void ReplayRecorder::Write(const ReplayEvent& e) {
  out_ << FormatReplayEvent(e) << '\n';
  out_.flush();
}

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

void ReplayRecorder::Listen(engine::Input& input) {
  input.SetRecorder([this](const engine::Input::Record& r) {
    ReplayEvent e;
    e.frame = std::max<std::int64_t>(frame_, 0);
    e.position = r.position;
    switch (r.kind) {
      case engine::Input::Record::Kind::Down:
        e.type = ReplayEvent::Type::Down;
        break;
      case engine::Input::Record::Kind::Move:
        e.type = ReplayEvent::Type::Move;
        break;
      case engine::Input::Record::Kind::Up:
        e.type = ReplayEvent::Type::Up;
        break;
      case engine::Input::Record::Kind::Back:
        e.type = ReplayEvent::Type::Key;
        e.key = "Escape";
        break;
      case engine::Input::Record::Kind::Key:
      case engine::Input::Record::Kind::Navigate:
        e.type = ReplayEvent::Type::Key;
        e.key = r.key;
        break;
      case engine::Input::Record::Kind::FocusLost:
        e.type = ReplayEvent::Type::Key;
        e.key = kFocusLost;
        break;
    }
    Write(e);
  });
}

engine::Clock ReplayPlayer::Clock() {
  return [this] {
    ++frame_;
    constexpr double kUnrecordedFrame = 1.0 / 60.0;
    double dt = frame_ == 0 ? 0 : kUnrecordedFrame;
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
  // One finger id for the whole replay: the file does not tell fingers apart.
  constexpr int kReplayFinger = 98;
  while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame <= frame_) {
    const ReplayEvent& e = replay_.events[nextEvent_++];
    switch (e.type) {
      case ReplayEvent::Type::Down:
        engine::Input::InjectFingerDown(e.position, kReplayFinger);
        break;
      case ReplayEvent::Type::Move:
        engine::Input::InjectFingerMove(e.position, kReplayFinger);
        break;
      case ReplayEvent::Type::Up:
        engine::Input::InjectFingerUp(kReplayFinger);
        break;
      case ReplayEvent::Type::Key: {
        engine::NavigationKey navigation{};
        if (e.key == "Escape")
          engine::Input::InjectBack();
        else if (e.key == kFocusLost)
          engine::Input::InjectFocusLost();
        else if (engine::Input::NavigationFromName(e.key, navigation))
          engine::Input::InjectNavigation(navigation);
        else
          engine::Input::InjectKey(e.key);
        break;
      }
      case ReplayEvent::Type::Dt:
        break;
    }
  }
}

}  // namespace app
