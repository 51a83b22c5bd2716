// The daily world: one world seed per UTC day, the same in every process on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The world seed of a calendar day (a pure function of the date, through the world's own
/// hashing, never std::hash).
std::uint64_t DailySeed(int year, int month, int day);
/// The UTC day of a moment as "YYYY-MM-DD".
std::string DailyDay(std::int64_t unixSeconds);
/// The seed of a "YYYY-MM-DD" day; nullopt for text that is not a real date.
std::optional<std::uint64_t> DailySeedOf(std::string_view day);
/// Today's UTC day.
std::string DailyToday();
