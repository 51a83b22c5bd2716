// What happened in each run of one invocation, for `--report FILE`: a JSON summary that the
// same seed, bot or replay and frame count reproduce exactly, apart from its timing section.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// One run (one load of the game scene) as the report shows it.
struct RunRecord {
  /// "health", "bottom", "forced", "nextRun" or "quit" (still playing when the program ended).
  std::string endCause = "quit";
  float distance = 0;
  float healthAtEnd = 0;
  int damageContacts = 0;
  int checkpoints = 0;
  int coinsEarned = 0;
  /// Power-ups collected, by vehicle type name ("coinCar", ...).
  std::map<std::string, int> powerups;
  /// Sectors entered, the first one included.
  int sectorsReached = 1;
  /// Strips the run's generator made.
  int stripsGenerated = 0;
  /// Vehicles spawned by roads, by vehicle type name; power-up cars seen in play.
  std::map<std::string, int> vehiclesSpawned;
  int powerupCarsSeen = 0;
  /// World y of the best-distance marker when the run started, if it was shown.
  std::optional<float> markerY;
};

/// One purchase in the shop, made between runs.
struct PurchaseRecord {
  /// Runs begun before it (so 3: after the third run).
  int afterRun = 0;
  /// A PowerupType name for an upgrade, a skin identifier for a skin.
  std::string item;
  /// The level bought (0 for a skin).
  int level = 0;
  int price = 0;
};

/// An engine service (`engine.GetService<RunReport>()`); game code that finds none reports
/// nothing. Runs are opened by the run controller's set-up and closed by its end.
class RunReport {
 public:
  /// Starts a new record; a record still open is closed as "quit".
  RunRecord& BeginRun();
  /// The open record, or nullptr between runs.
  RunRecord* current();
  /// Closes the open record with this cause; later calls for the same run change nothing.
  void EndRun(const std::string& cause, float distance, float health);

  /// Records a purchase after the runs so far.
  void AddPurchase(std::string item, int level, int price);
  const std::vector<PurchaseRecord>& purchases() const { return purchases_; }

  /// One frame's wall-clock duration and the strip the squid was on. Kept as counts per
  /// duration class, so hours of frames take no more room than a minute's; percentiles are
  /// exact to about 2 %, the maximum exactly.
  void AddFrameTime(double seconds, int strip);

  const std::vector<RunRecord>& runs() const { return runs_; }
  /// The whole report; `withTiming` false leaves out the only part that differs between
  /// identical runs.
  std::string ToJson(bool withTiming = true) const;
  /// Writes ToJson() to path; false (logged) when it cannot be written.
  bool Write(const std::string& path) const;

  /// Frame times in classes of 1/32 octave from 2^-7 ms to 2^13 ms; times outside fall in
  /// the end classes.
  struct Histogram {
    static constexpr int kClasses = 20 * 32;
    std::array<std::uint32_t, kClasses> counts{};
    std::uint64_t frames = 0;
    float maxMs = 0;
    void Add(float ms);
    float Percentile(double p) const;
  };

 private:
  std::vector<RunRecord> runs_;
  std::vector<PurchaseRecord> purchases_;
  bool open_ = false;
  Histogram allFrames_;
  /// By strip / 100.
  std::map<int, Histogram> framesByStrips_;
};
