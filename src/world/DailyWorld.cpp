#include "world/DailyWorld.h"

#include <charconv>
#include <chrono>

#include "common/RandomStream.h"
#include "server/GameService.h"

namespace {
// Names the daily stream apart from every WorldStream, so a day's seed is unrelated to them.
constexpr std::int64_t kDailyStream = 0x6461696c79;  // "daily"

bool RealDate(int y, int m, int d) {
  using namespace std::chrono;
  return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}
      .ok();
}
}  // namespace

std::uint64_t DailySeed(int year, int month, int day) {
  return RandomStream::For(0, {kDailyStream, year, month, day}).Next();
}

std::string DailyDay(std::int64_t unixSeconds) {
  // The service names days the same way: a game's day is the board's day.
  return service::DayOf(unixSeconds * 1000);
}

std::optional<std::uint64_t> DailySeedOf(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int v[3] = {};
  const std::size_t at[3][2] = {{0, 4}, {5, 2}, {8, 2}};
  for (int i = 0; i < 3; ++i) {
    const char* b = text.data() + at[i][0];
    const char* e = b + at[i][1];
    auto [p, ec] = std::from_chars(b, e, v[i]);
    if (ec != std::errc() || p != e || *b == '-' || *b == '+') return std::nullopt;
  }
  if (v[0] < 1970 || !RealDate(v[0], v[1], v[2])) return std::nullopt;
  return DailySeed(v[0], v[1], v[2]);
}

std::string DailyToday() {
  using namespace std::chrono;
  return DailyDay(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}
