/*
 * Collects runs, purchases and frame times in memory and turns them into JSON. BeginRun opens a
 * record, current() hands it out while it is open, and EndRun fills in the result and closes it.
 * Purchases and frame times are kept in lists of their own, and ToJson summarises the frame times
 * only when timing is asked for.
 */
#include "run/RunReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

constexpr int kStripsPerTimingBucket = 100;

// Nearest-rank percentile: for five values and p 0.5, ceil(2.5) - 1 = 2 picks the third smallest.
// The list is taken by value, so sorting leaves the caller's order alone. The empty case must
// return first, as there is no element to pick.
float Percentile(std::vector<float> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
  return values[std::min(i, values.size() - 1)];
}

nlohmann::json Summary(const std::vector<float>& ms) {
  return {{"frames", ms.size()},
          {"p50Ms", Percentile(ms, 0.50)},
          {"p90Ms", Percentile(ms, 0.90)},
          {"p99Ms", Percentile(ms, 0.99)},
          {"maxMs", ms.empty() ? 0.0f : *std::max_element(ms.begin(), ms.end())}};
}

}  // namespace

RunRecord& RunReport::BeginRun() {
  // A run still open here never got an EndRun, so it is closed as "quit" and its other fields stay
  // as they were.
  if (open_) runs_.back().endCause = "quit";
  runs_.emplace_back();
  open_ = true;
  return runs_.back();
}

RunRecord* RunReport::current() {
  return open_ ? &runs_.back() : nullptr;
}

void RunReport::EndRun(const std::string& cause, float distance, float health) {
  // Only the first call after BeginRun counts; a repeat leaves the recorded cause and distance
  // untouched.
  if (!open_) return;
  RunRecord& r = runs_.back();
  r.endCause = cause;
  r.distance = distance;
  r.healthAtEnd = health;
  open_ = false;
}

void RunReport::AddPurchase(std::string item, int level, int price) {
  // Stores the number of runs begun so far, an open one included, so a purchase before the first
  // run gets 0.
  purchases_.push_back({static_cast<int>(runs_.size()), std::move(item), level, price});
}

void RunReport::AddFrameTime(double seconds, int strip) {
  frames_.push_back({static_cast<float>(seconds * 1000.0), strip});
}

std::string RunReport::ToJson(bool withTiming) const {
  nlohmann::json runs = nlohmann::json::array();
  for (const RunRecord& r : runs_) {
    nlohmann::json j = {{"endCause", r.endCause},
                        {"distance", r.distance},
                        {"healthAtEnd", r.healthAtEnd},
                        {"damageContacts", r.damageContacts},
                        {"checkpoints", r.checkpoints},
                        {"coinsEarned", r.coinsEarned},
                        {"powerups", r.powerups},
                        {"sectorsReached", r.sectorsReached},
                        {"stripsGenerated", r.stripsGenerated},
                        {"vehiclesSpawned", r.vehiclesSpawned},
                        {"powerupCarsSeen", r.powerupCarsSeen}};
    j["markerY"] = r.markerY ? nlohmann::json(*r.markerY) : nlohmann::json(nullptr);
    runs.push_back(std::move(j));
  }
  nlohmann::json purchases = nlohmann::json::array();
  for (const PurchaseRecord& p : purchases_) {
    purchases.push_back(
        {{"afterRun", p.afterRun}, {"item", p.item}, {"level", p.level}, {"price", p.price}});
  }
  nlohmann::json out = {{"runs", std::move(runs)}, {"purchases", std::move(purchases)}};
  if (withTiming) {
    std::vector<float> all;
    std::map<int, std::vector<float>> buckets;
    for (const Frame& f : frames_) {
      all.push_back(f.ms);
      // Integer division groups the strips: strip 250 goes to bucket 2, reported below as
      // fromStrip 200. Negative strips count as strip 0.
      buckets[std::max(f.strip, 0) / kStripsPerTimingBucket].push_back(f.ms);
    }
    nlohmann::json timing = Summary(all);
    nlohmann::json per = nlohmann::json::array();
    for (const auto& [bucket, ms] : buckets) {
      nlohmann::json b = Summary(ms);
      b["fromStrip"] = bucket * kStripsPerTimingBucket;
      per.push_back(std::move(b));
    }
    timing["perHundredStrips"] = std::move(per);
    out["timing"] = std::move(timing);
  }
  return out.dump(2) + "\n";
}

bool RunReport::Write(const std::string& path) const {
  std::ofstream f(path, std::ios::trunc);
  f << ToJson();
  // Closed before the check, so that a failure while flushing the last data is caught too.
  f.close();
  if (!f) {
    engine::Log::Error("REPORT", "cannot write the run report to " + path);
    return false;
  }
  return true;
}
