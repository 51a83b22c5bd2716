/*
 * Grants requests from per-key buckets that are refilled from elapsed time when touched, so no
 * timer runs.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace service {

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(mutex_);
  auto refill = [&](Bucket& b) {
    double seconds = std::chrono::duration<double>(now - b.updated).count();
    // At 2 per second and burst 5, level 0.5 becomes 2.5 after one second.
    b.level = std::min(burst_, b.level + std::max(0.0, seconds) * perSecond_);
    b.updated = now;
  };
  if (buckets_.size() >= kMaxKeys) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      refill(it->second);
      // A full bucket equals a new one, so erasing it changes no later answer.
      it = it->second.level >= burst_ ? buckets_.erase(it) : std::next(it);
    }
  }
  auto [it, made] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& bucket = it->second;
  if (!made) refill(bucket);
  if (bucket.level < 1) return false;
  bucket.level -= 1;
  return true;
}

}  // namespace service
