/*
 * Gathers run records, purchases and frame times and turns them into one JSON document. `open_`
 * tells whether the last entry of `runs_` is still being filled: BeginRun sets it, EndRun clears
 * it, and current hands out the record only in between. Frame times are counted in histograms,
 * from which ToJson works out the percentiles.
 */
#include "common/RunReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

constexpr int kStripsPerTimingBucket = 100;

// Must agree with Histogram::kClasses, which is 20 octaves of 32 classes starting at the lowest
// octave.
constexpr int kClassesPerOctave = 32;
constexpr int kLowestOctave = -7;

}  // namespace

void RunReport::Histogram::Add(float ms) {
  int c = 0;
  if (ms > 0 && std::isfinite(ms)) {
    // For 16 ms, log2 is 4, so (4 + 7) * 32 gives class 352.
    const double at = (std::log2(ms) - kLowestOctave) * kClassesPerOctave;
    c = static_cast<int>(std::clamp(std::floor(at), 0.0, double{kClasses - 1}));
  }
  // Zero, negative and non-finite times are counted too, in class 0; non-finite ones leave the
  // maximum alone.
  ++counts[static_cast<std::size_t>(c)];
  ++frames;
  if (std::isfinite(ms)) maxMs = std::max(maxMs, ms);
}

float RunReport::Histogram::Percentile(double p) const {
  if (frames == 0) return 0;
  // The same rank as the p-th value of the sorted frames.
  const auto rank = std::max<std::uint64_t>(
      1, static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(frames))));
  // Adds up classes from the fastest until the rank is covered: for p = 0.5 of 5 frames that is
  // the third frame.
  std::uint64_t seen = 0;
  for (int c = 0; c < kClasses; ++c) {
    seen += counts[static_cast<std::size_t>(c)];
    if (seen < rank) continue;
    // The middle of the class, never past the slowest frame seen.
    const double mid = std::exp2((c + 0.5) / kClassesPerOctave + kLowestOctave);
    return std::min(static_cast<float>(mid), maxMs);
  }
  return maxMs;
}

namespace {

nlohmann::json Summary(const RunReport::Histogram& h) {
  return {{"frames", h.frames},
          {"p50Ms", h.Percentile(0.50)},
          {"p90Ms", h.Percentile(0.90)},
          {"p99Ms", h.Percentile(0.99)},
          {"maxMs", h.maxMs}};
}

}  // namespace

// The reference points into `runs_`, so the next BeginRun may invalidate it.
RunRecord& RunReport::BeginRun() {
  if (open_) runs_.back().endCause = "quit";
  runs_.emplace_back();
  open_ = true;
  return runs_.back();
}

RunRecord* RunReport::current() {
  return open_ ? &runs_.back() : nullptr;
}

void RunReport::EndRun(const std::string& cause, float distance, float health) {
  if (!open_) return;
  RunRecord& r = runs_.back();
  r.endCause = cause;
  r.distance = distance;
  r.healthAtEnd = health;
  open_ = false;
}

void RunReport::AddPurchase(std::string item, int level, int price) {
  // The count includes a run that is still open.
  purchases_.push_back({static_cast<int>(runs_.size()), std::move(item), level, price});
}

void RunReport::AddFrameTime(double seconds, int strip) {
  const auto ms = static_cast<float>(seconds * 1000.0);
  allFrames_.Add(ms);
  // Strip 257 falls in bucket 2, reported as fromStrip 200; negative strips count in bucket 0.
  framesByStrips_[std::max(strip, 0) / kStripsPerTimingBucket].Add(ms);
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
    // A run without a marker still gets the key, with null.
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
    nlohmann::json timing = Summary(allFrames_);
    nlohmann::json per = nlohmann::json::array();
    for (const auto& [bucket, frames] : framesByStrips_) {
      nlohmann::json b = Summary(frames);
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
  // Closing flushes the buffer, so the test below also catches a write that fails only then, as
  // well as a failed open.
  f.close();
  if (!f) {
    engine::Log::Error("REPORT", "cannot write the run report to " + path);
    return false;
  }
  return true;
}
