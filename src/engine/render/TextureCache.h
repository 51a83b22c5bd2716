// Art rasterized at the size it is drawn, on worker threads, uploaded on the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

class ThreadPool;

/// Textures by (source, pixel size). A source is an SVG path relative to the art folder, or a
/// "builtin:" name made in code. Sizes are rounded up to a bucket so small resizes reuse what
/// exists. A texture that is not ready yet is rasterized on a worker; meanwhile Get answers
/// with another size of the same source if one is ready, else nothing. Finished pictures
/// become textures in Pump, on the main thread, through the uploader the backend gives.
/// All calls except the preload jobs are main-thread only.
class TextureCache {
 public:
  /// A texture made by the backend.
  struct Texture {
    void* handle = nullptr;
    int width = 0, height = 0;
    /// Every pixel fully opaque: drawn at full alpha it covers what is under it, and a
    /// backend may skip blending it.
    bool opaque = false;
  };
  /// Makes a texture from straight-alpha pixels (main thread); nullptr on failure.
  using Uploader = std::function<void*(const Image&)>;
  using Releaser = std::function<void(void*)>;

  static constexpr int kMaxSize = 4096;
  /// Pixel sizes are rounded up to multiples of this (1: exact sizes, which a software renderer
  /// copies much faster than scaled ones).
  int bucket = 16;
  int Bucket(int pixels) const;

  /// workers: rasterizing threads (0 picks a small number).
  TextureCache(Uploader upload, Releaser release, int workers = 0);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The texture of source drawn at about width x height real pixels, or a stand-in of
  /// another size, or nullptr while nothing is ready or the art cannot be read.
  const Texture* Get(const std::string& source, int width, int height);
  /// Uploads the pictures the workers finished; returns how many. Once a frame, before drawing.
  int Pump();
  /// Jobs that rasterize these sources at these sizes (for a scene's background preload); they
  /// may run on any thread, and Pump uploads the results. Sizes already known are skipped.
  /// Every returned job must be run, or those sizes stay pending.
  struct Request {
    std::string source;
    int width = 0, height = 0;
  };
  std::vector<std::function<void()>> PreloadJobs(const std::vector<Request>& requests);
  /// Queues these for rasterizing behind everything else: while nothing drawn or preloaded is
  /// pending, Pump keeps at most kBackgroundJobs of them on the workers, so art the screen shows
  /// now never waits behind them and few pictures wait for upload at once. Known sizes are
  /// skipped; one that drawing asks for first is made at once, as usual.
  void Prefetch(const std::vector<Request>& requests);
  static constexpr int kBackgroundJobs = 2;
  /// Lets go of every size of these sources (art of a part of the game left behind): queued
  /// requests are dropped, pictures still being made are dropped when they arrive, and textures
  /// are released once they have gone kRecentFrames drawn frames undrawn (at once when they
  /// already have). Drawing one again after that makes it again.
  void Release(const std::vector<std::string>& sources);
  /// Sizes of one source kept once they go unused: when another is made, the sizes beyond the
  /// most recently drawn ones are let go as Release does.
  static constexpr std::size_t kSizesKept = 2;
  /// Drawn frames a texture counts as in use after it was drawn: neither Release nor the budget
  /// takes it.
  static constexpr std::uint64_t kRecentFrames = 60;
  /// Requests queued by Prefetch and not yet rasterized and uploaded.
  int backgroundCount() const;

  /// Frames are not shown (an offscreen run that draws only its captures): every Pump ages the
  /// textures, drawn or not, as nothing on a screen can go missing.
  void SetUnseen(bool unseen) { unseen_ = unseen; }

  /// Blocks until the workers are idle (tests, benchmarks, screenshots).
  void WaitForWorkers();
  /// Rasterizations requested or running whose pictures have not been uploaded yet.
  int pendingCount() const;
  /// Get calls since the last Pump that had to answer with a stand-in or nothing while their
  /// art was still being made: the frame drawn so far is incomplete.
  int missedCount() const { return missed_; }
  int textureCount() const;
  /// Memory above which textures unused for a while are released (bytes): room for the whole
  /// game's art at a phone-sized screen, so only a scene left behind (the comic) gives way.
  std::size_t budgetBytes = std::size_t{96} << 20;

  /// The picture for a source: SVG art, or a built-in texture. Any thread.
  static Image MakeImage(const std::string& source, int width, int height);

 private:
  struct Shared;
  struct Slot {
    enum class State { Pending, Ready, Failed } state = State::Pending;
    Texture texture;
    std::uint64_t lastUsed = 0;
    bool dropOnArrival = false;  // released while it was being made
    bool letGo = false;          // released while in use: goes once idle
  };
  using SizeKey = std::pair<int, int>;
  Uploader upload_;
  Releaser release_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<ThreadPool> pool_;
  std::map<std::string, std::map<SizeKey, Slot>> slots_;
  std::uint64_t frame_ = 0;
  std::size_t bytes_ = 0;
  int pending_ = 0;
  int missed_ = 0;
  bool drew_ = false;
  bool unseen_ = false;
  int lettingGo_ = 0;
  std::deque<Request> background_;  // sizes already bucketed
  int backgroundRunning_ = 0;

  void Schedule(const std::string& source, SizeKey size);
  void FeedBackground();
  std::function<void()> MakeJob(const std::string& source, SizeKey size,
                                bool background = false) const;
  void Evict();
  void ReleaseSlot(Slot& slot);
  void LetGoOfIdle();
  void KeepFewSizes(std::map<SizeKey, Slot>& sizes);
  /// Whether this size is known (made, or being made, which then is wanted again).
  bool KeepIfKnown(const std::string& source, SizeKey size);
};

}  // namespace engine
