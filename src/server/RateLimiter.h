// Requests allowed per key (a token, or an address for calls without one): a bucket that
// holds `burst` requests and refills at `perSecond`. Kept per server process.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace service {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  /// perSecond 0 allows everything (benchmarks).
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}
  /// Takes one request from key's bucket; false when it is empty. Any thread.
  bool Allow(const std::string& key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double level = 0;
    Clock::time_point updated;
  };
  // Keys come from outside, so the table is bounded: full buckets are dropped when it grows.
  static constexpr std::size_t kMaxKeys = 100000;

  double perSecond_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace service
