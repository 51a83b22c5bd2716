/*
 * Keeps one slot per source and bucketed size, which starts pending and becomes ready or failed.
 * Drawing, preloading and prefetching lead to pending slots; the jobs rasterize without touching
 * the slots and leave their pictures in a mutex-guarded list. Pump takes that list on the main
 * thread, uploads it, releases what has gone idle and then starts more background work. The
 * counters of pending, background and let-go entries steer these steps, so they must change
 * together with the slots.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/core/ThreadPool.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/SvgRasterizer.h"

namespace engine {

// The hand-over point between workers and the main thread; jobs keep it alive past the cache.
struct TextureCache::Shared {
  struct Done {
    std::string source;
    SizeKey size;
    Image image;
    bool background = false;
    bool opaque = false;
  };
  std::mutex mutex;
  std::vector<Done> done;
};

// Clamping comes first, so a size of zero still gets one bucket: with a bucket of 16, 0 gives 16,
// 16 stays 16 and 17 gives 32. The outer min keeps a bucket that does not divide kMaxSize from
// rounding past it.
int TextureCache::Bucket(int pixels) const {
  const int p = std::clamp(pixels, 1, kMaxSize);
  const int b = std::max(1, bucket);
  return std::min(kMaxSize, (p + b - 1) / b * b);
}

TextureCache::TextureCache(Uploader upload, Releaser release, int workers)
    : upload_(std::move(upload)),
      release_(std::move(release)),
      shared_(std::make_shared<Shared>()),
      pool_(std::make_unique<ThreadPool>(workers)) {}

TextureCache::~TextureCache() {
  pool_.reset();  // lets running jobs finish and drops queued ones; results go with the slots
  for (auto& [source, sizes] : slots_) {
    for (auto& [size, slot] : sizes) {
      if (slot.texture.handle && release_) release_(slot.texture.handle);
    }
  }
}

Image TextureCache::MakeImage(const std::string& source, int width, int height) {
  if (source.rfind("builtin:", 0) == 0) return MakeBuiltinImage(source.substr(8), width, height);
  return RasterizeSvg(source, width, height);
}

// Replaces whatever slot is there without releasing its texture, so the caller must have found
// none.
void TextureCache::Schedule(const std::string& source, SizeKey size) {
  slots_[source][size] = Slot{};
  ++pending_;
  pool_->Post(MakeJob(source, size));
}

std::function<void()> TextureCache::MakeJob(const std::string& source, SizeKey size,
                                            bool background) const {
  // The job owns copies of its inputs and only a weak reference to the list, so it can still run
  // once the cache is gone; its picture is then dropped.
  std::weak_ptr<Shared> weak = shared_;
  return [weak, source, size, background] {
    Image image = MakeImage(source, size.first, size.second);
    // Scanned on the worker to spare the main thread a walk over the pixels. The empty test is
    // needed because all_of is true for no pixels.
    const bool opaque =
        !image.empty() && std::all_of(image.pixels.begin(), image.pixels.end(),
                                      [](std::uint32_t p) { return (p >> 24) == 0xff; });
    if (auto shared = weak.lock()) {
      std::lock_guard lock(shared->mutex);
      shared->done.push_back({source, size, std::move(image), background, opaque});
    }
  };
}

// Also takes back an earlier Release: a pending picture is kept when it arrives, and a ready
// texture no longer goes once idle. Failed slots count as known too, so unreadable art is not
// requested again.
bool TextureCache::KeepIfKnown(const std::string& source, SizeKey size) {
  auto found = slots_.find(source);
  if (found == slots_.end()) return false;
  auto it = found->second.find(size);
  if (it == found->second.end()) return false;
  Slot& slot = it->second;
  slot.dropOnArrival = false;
  if (std::exchange(slot.letGo, false)) --lettingGo_;
  return true;
}

void TextureCache::Prefetch(const std::vector<Request>& requests) {
  for (const auto& r : requests) {
    const SizeKey key{Bucket(r.width), Bucket(r.height)};
    if (KeepIfKnown(r.source, key)) continue;
    // No slot is made yet, so the same size can be queued twice; FeedBackground skips the second.
    background_.push_back({r.source, key.first, key.second});
  }
  FeedBackground();
}

// Running background jobs are part of pending_, so any surplus is more urgent work: 3 pending with
// 2 in the background means one picture is still awaited, and nothing new starts.
void TextureCache::FeedBackground() {
  // Only while nothing else is being made: the scene's preload and what drawing asks for first.
  if (pending_ > backgroundRunning_) return;
  while (backgroundRunning_ < kBackgroundJobs && !background_.empty()) {
    Request r = std::move(background_.front());
    background_.pop_front();
    const SizeKey key{r.width, r.height};
    auto& sizes = slots_[r.source];
    if (sizes.count(key)) continue;  // drawing asked for it first
    sizes[key] = Slot{};
    ++pending_;
    ++backgroundRunning_;
    pool_->Post(MakeJob(r.source, key, true));
  }
}

int TextureCache::backgroundCount() const {
  return static_cast<int>(background_.size()) + backgroundRunning_;
}

const TextureCache::Texture* TextureCache::Get(const std::string& source, int width, int height) {
  drew_ = true;
  const SizeKey key{Bucket(width), Bucket(height)};
  auto& sizes = slots_[source];
  auto it = sizes.find(key);
  if (it == sizes.end()) {
    Schedule(source, key);
    it = sizes.find(key);
  }
  if (it->second.state == Slot::State::Ready) {
    // Drawing leaves letGo set and so only postpones the release until the texture has been idle
    // long enough.
    it->second.lastUsed = frame_;
    return &it->second.texture;
  }
  if (it->second.state == Slot::State::Pending) {
    it->second.dropOnArrival = false;  // wanted after all
    ++missed_;
  }
  // Not ready: stand in with the largest ready size, so a resize shows soft art, not holes.
  Slot* best = nullptr;
  for (auto& [size, slot] : sizes) {
    if (slot.state == Slot::State::Ready &&
        (!best ||
         slot.texture.width * slot.texture.height > best->texture.width * best->texture.height))
      best = &slot;
  }
  if (!best) return nullptr;
  best->lastUsed = frame_;
  return &best->texture;
}

int TextureCache::Pump() {
  // Ages count frames that drew or that nobody sees: a window's picture left standing (paused,
  // not redrawn) must not lose the art it shows.
  if (std::exchange(drew_, false) || unseen_) ++frame_;
  missed_ = 0;
  std::vector<Shared::Done> done;
  {
    // Swapping the list out keeps the lock short, so workers can go on delivering during the
    // uploads.
    std::lock_guard lock(shared_->mutex);
    done.swap(shared_->done);
  }
  int uploaded = 0;
  for (auto& d : done) {
    if (d.background) --backgroundRunning_;
    auto& sizes = slots_[d.source];
    auto& slot = sizes[d.size];
    if (slot.state != Slot::State::Pending) continue;  // a duplicate preload
    --pending_;
    if (slot.dropOnArrival) {
      sizes.erase(d.size);
      continue;
    }
    void* handle = d.image.empty() || !upload_ ? nullptr : upload_(d.image);
    if (!handle) {
      slot.state = Slot::State::Failed;  // logged by the rasterizer; not retried
      continue;
    }
    slot.state = Slot::State::Ready;
    slot.texture = {handle, d.image.width, d.image.height, d.opaque};
    slot.lastUsed = frame_;
    bytes_ += static_cast<std::size_t>(d.image.width) * d.image.height * 4;
    ++uploaded;
    d.image = {};  // the pixels live on the GPU now; no need to hold them until the end
    KeepFewSizes(sizes);
  }
  // Runs after the uploads, which may have marked surplus sizes, and before the budget check, so
  // that Evict only has to find what is still over. Background work comes last because the
  // arrivals above have lowered pending_.
  if (lettingGo_ > 0) LetGoOfIdle();
  if (bytes_ > budgetBytes) Evict();
  FeedBackground();
  return uploaded;
}

// Leaves the slot itself and lettingGo_ to the caller, who must erase the slot so its handle is
// not used again.
void TextureCache::ReleaseSlot(Slot& slot) {
  bytes_ -= static_cast<std::size_t>(slot.texture.width) * slot.texture.height * 4;
  if (release_) release_(slot.texture.handle);
}

void TextureCache::Release(const std::vector<std::string>& sources) {
  std::erase_if(background_, [&](const Request& r) {
    return std::find(sources.begin(), sources.end(), r.source) != sources.end();
  });
  for (const auto& source : sources) {
    auto found = slots_.find(source);
    if (found == slots_.end()) continue;
    auto& sizes = found->second;
    for (auto it = sizes.begin(); it != sizes.end();) {
      Slot& slot = it->second;
      if (slot.state == Slot::State::Pending) {
        // A job already handed out is not called back; Pump discards its picture before upload.
        slot.dropOnArrival = true;
      } else if (slot.state == Slot::State::Ready && !slot.letGo) {
        slot.letGo = true;
        ++lettingGo_;
      }
      ++it;
    }
  }
  LetGoOfIdle();
}

void TextureCache::KeepFewSizes(std::map<SizeKey, Slot>& sizes) {
  if (sizes.size() <= kSizesKept) return;
  std::vector<Slot*> ready;
  for (auto& [size, slot] : sizes) {
    if (slot.state == Slot::State::Ready) ready.push_back(&slot);
  }
  if (ready.size() <= kSizesKept) return;
  // Zooms and growing particles ask for a size per step; all but the latest go once idle.
  std::sort(ready.begin(), ready.end(),
            [](const Slot* a, const Slot* b) { return a->lastUsed > b->lastUsed; });
  // With three ready sizes last used in frames 90, 80 and 10, the third is marked. It is not
  // released here, as it may have been drawn a moment ago.
  for (std::size_t i = kSizesKept; i < ready.size(); ++i) {
    if (!std::exchange(ready[i]->letGo, true)) ++lettingGo_;
  }
}

void TextureCache::LetGoOfIdle() {
  for (auto& [source, sizes] : slots_) {
    for (auto it = sizes.begin(); it != sizes.end();) {
      Slot& slot = it->second;
      // A texture last used in frame 100 goes when frame_ reaches 161. The sum avoids subtracting
      // from the unsigned frame_, which would wrap during the first frames.
      if (slot.letGo && slot.lastUsed + kRecentFrames < frame_) {
        --lettingGo_;
        ReleaseSlot(slot);
        it = sizes.erase(it);
        continue;
      }
      ++it;
    }
  }
}

void TextureCache::Evict() {
  // Oldest first, never what was drawn in the last second or so.
  std::vector<std::pair<std::uint64_t, std::pair<const std::string*, SizeKey>>> candidates;
  // The candidates point at the keys of slots_, which stay valid because the loop below erases
  // sizes but no source.
  for (auto& [source, sizes] : slots_) {
    for (auto& [size, slot] : sizes) {
      if (slot.state == Slot::State::Ready && slot.lastUsed + kRecentFrames < frame_)
        candidates.push_back({slot.lastUsed, {&source, size}});
    }
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [used, where] : candidates) {
    // Goes down to three quarters of the budget, 72 MiB of the default 96, so the next upload does
    // not set off another round. Recently drawn textures can keep the total above that.
    if (bytes_ <= budgetBytes * 3 / 4) break;
    auto& sizes = slots_[*where.first];
    auto it = sizes.find(where.second);
    // Eviction may pick a texture already marked by Release or KeepFewSizes, and the count must
    // drop with it.
    if (it->second.letGo) --lettingGo_;
    ReleaseSlot(it->second);
    sizes.erase(it);
  }
}

std::vector<std::function<void()>> TextureCache::PreloadJobs(const std::vector<Request>& requests) {
  std::vector<std::function<void()>> jobs;
  for (const auto& r : requests) {
    const SizeKey key{Bucket(r.width), Bucket(r.height)};
    if (KeepIfKnown(r.source, key)) continue;
    slots_[r.source][key] = Slot{};
    ++pending_;
    jobs.push_back(MakeJob(r.source, key));
  }
  return jobs;
}

// Covers the cache's own pool only: preload jobs run elsewhere are not waited for, and finished
// pictures still need a Pump to become textures.
void TextureCache::WaitForWorkers() {
  pool_->WaitIdle();
}

int TextureCache::pendingCount() const {
  return pending_;
}

int TextureCache::textureCount() const {
  int n = 0;
  for (const auto& [source, sizes] : slots_) {
    for (const auto& [size, slot] : sizes) n += slot.state == Slot::State::Ready;
  }
  return n;
}

}  // namespace engine
