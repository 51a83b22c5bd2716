/*
 * Checks the cache that turns art files into textures, with a fake GPU in place of a real one. Get
 * returns a texture or starts a job and returns what it has so far; workers make the pictures, and
 * Pump uploads finished ones on the calling thread. Pump also marks the passing of a frame, so the
 * tests age textures by calling it and keep one fresh by calling Get. WaitForWorkers before Pump
 * makes the results independent of thread timing.
 */
#include "RenderTestSupport.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"

namespace {

// Stands in for the GPU: remembers what was uploaded, and on which thread.
struct FakeGpu {
  // Kept in upload order, so tests can tell which picture arrived first and inspect its pixels.
  std::vector<engine::Image> uploads;
  std::vector<std::thread::id> threads;
  int released = 0;
  // The callbacks hold this object's address, so a FakeGpu must outlive its cache. The tests
  // declare it first, because the cache still calls the release callback while it is destroyed.
  engine::TextureCache Make() {
    return engine::TextureCache(
        [this](const engine::Image& img) -> void* {
          uploads.push_back(img);
          threads.push_back(std::this_thread::get_id());
          // The handle is the number of uploads so far, counted after the push, so the first is 1
          // and none is null.
          return reinterpret_cast<void*>(uploads.size());
        },
        [this](void*) { ++released; }, 2);
  }
};

TEST(TextureCache, RasterizesOnWorkersAndUploadsOnTheMainThreadAtBucketSizes) {
  FakeGpu gpu;
  const std::string red = rendertest::SolidSvg("squid-cache-red.svg", "#ff0000");
  {
    // The inner block destroys the cache before the end of the test, so that the textures released
    // by its destructor can be counted.
    engine::TextureCache cache = gpu.Make();
    EXPECT_EQ(cache.Get(red, 300, 290), nullptr) << "nothing until a worker has finished";
    EXPECT_EQ(cache.pendingCount(), 1);
    EXPECT_EQ(cache.Get(red, 300, 290), nullptr);
    EXPECT_EQ(cache.pendingCount(), 1) << "asking again does not rasterize twice";
    // Waiting only finishes the pictures. They become textures in Pump, which is why uploads is
    // still empty here.
    cache.WaitForWorkers();
    EXPECT_TRUE(gpu.uploads.empty()) << "workers never touch the GPU";
    EXPECT_EQ(cache.Pump(), 1);
    ASSERT_EQ(gpu.uploads.size(), 1u);
    EXPECT_EQ(gpu.threads[0], std::this_thread::get_id());
    // Sizes are rounded up to shared steps so that small changes of size don't need new art: with
    // a step of 16, both 300 and 290 become 304, and 600 becomes 608.
    EXPECT_EQ(gpu.uploads[0].width, 304);
    EXPECT_EQ(gpu.uploads[0].height, 304);
    EXPECT_EQ(gpu.uploads[0].At(150, 150), 0xFFFF0000u);

    const auto* t = cache.Get(red, 295, 300);
    ASSERT_NE(t, nullptr) << "a size in the same bucket reuses the texture";
    EXPECT_EQ(t->width, 304);

    // A bigger size is rasterized anew; meanwhile the small one stands in.
    const auto* standIn = cache.Get(red, 600, 600);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->width, 304);
    cache.WaitForWorkers();
    cache.Pump();
    // The bigger texture is added beside the small one, not in its place, so the cache now holds
    // two.
    EXPECT_EQ(cache.Get(red, 600, 600)->width, 608);
    EXPECT_EQ(cache.textureCount(), 2);
  }
  EXPECT_EQ(gpu.released, 2) << "the cache gives its textures back";
}

TEST(TextureCache, ArtWithEveryPixelOpaqueIsMarkedSo) {
  // Cases that come close to opaque: slight translucency, a missing strip, and a rounded corner
  // that clears only a few pixels. One such pixel is enough to rule out drawing without blending.
  struct Case {
    const char* name;
    std::string svg;
    bool opaque;
  } cases[] = {
      {"solid", R"(<rect width="4" height="4" fill="#204060"/>)", true},
      {"translucent", R"(<rect width="4" height="4" fill="#204060" fill-opacity="0.9"/>)", false},
      {"a hole", R"(<rect width="4" height="3" fill="#204060"/>)", false},
      {"a round corner", R"(<rect width="4" height="4" rx="1" fill="#204060"/>)", false},
  };
  FakeGpu gpu;
  engine::TextureCache cache = gpu.Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The index of the case goes into the file name. With a shared path the cache would answer
    // later cases with the texture of the first.
    const auto path = std::filesystem::temp_directory_path() /
                      (std::string("squid-cache-opaque-") + std::to_string(&c - cases) + ".svg");
    std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4">)" << c.svg
                        << "</svg>";
    cache.Get(path.string(), 64, 64);
    cache.WaitForWorkers();
    cache.Pump();
    const auto* t = cache.Get(path.string(), 64, 64);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->opaque, c.opaque);
  }
}

TEST(TextureCache, BrokenArtIsLoggedOnceAndNotRetried) {
  FakeGpu gpu;
  engine::TextureCache cache = gpu.Make();
  engine::LogCapture log;
  // Get asks again every frame, as drawing would. The failure has to be remembered, or each round
  // would start a new job and log again.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(cache.Get("/nonexistent/missing.svg", 64, 64), nullptr);
    cache.WaitForWorkers();
    cache.Pump();
  }
  EXPECT_EQ(log.Count("ART: cannot load"), 1);
  EXPECT_TRUE(gpu.uploads.empty());
  EXPECT_EQ(cache.pendingCount(), 0);
}

TEST(TextureCache, PreloadJobsFillTheCacheBeforeTheFirstDraw) {
  FakeGpu gpu;
  engine::TextureCache cache = gpu.Make();
  const std::string blue = rendertest::SolidSvg("squid-cache-blue.svg", "#0000ff");
  // Two of the three requests are the same, so two jobs come back. The "builtin:" one names a
  // picture that needs no file.
  auto jobs =
      cache.PreloadJobs({{blue, 100, 100}, {blue, 100, 100}, {"builtin:softcircle", 64, 64}});
  ASSERT_EQ(jobs.size(), 2u) << "the same size is asked for once";
  // The jobs are run by a thread of the test's own. Joining it before Pump makes sure that both
  // pictures are ready.
  std::thread worker([&] {
    for (auto& j : jobs) j();
  });
  worker.join();
  EXPECT_EQ(cache.Pump(), 2);
  ASSERT_NE(cache.Get(blue, 100, 100), nullptr);
  const auto* soft = cache.Get("builtin:softcircle", 64, 64);
  ASSERT_NE(soft, nullptr);
  // The thread ran the jobs in order, so the blue square was uploaded first and the circle second.
  const engine::Image& circle = gpu.uploads[1];
  EXPECT_EQ(circle.At(32, 32) >> 24, 255u) << "opaque in the middle";
  EXPECT_EQ(circle.At(0, 0) >> 24, 0u) << "clear in the corners";
  EXPECT_TRUE(cache.PreloadJobs({{blue, 100, 100}}).empty()) << "already cached";
}

// Over its memory budget the cache gives back what has not been drawn for a while, oldest
// first, and never what was drawn in the last 60 frames.
TEST(TextureCache, OverBudgetItReleasesArtUnusedForAWhileButNotRecentArt) {
  FakeGpu gpu;
  engine::TextureCache cache = gpu.Make();
  // A step of 1 keeps sizes exact, so the byte counts below hold.
  cache.bucket = 1;
  // Four bytes a pixel: 64 * 64 * 4 = 16384. The budget is then 24576, while two textures need
  // 32768.
  constexpr std::size_t kOne = 64 * 64 * 4;
  cache.budgetBytes = kOne * 3 / 2;  // room for one texture of this size, not two
  const std::string old = rendertest::SolidSvg("squid-cache-old.svg", "#112233");
  const std::string fresh = rendertest::SolidSvg("squid-cache-fresh.svg", "#445566");
  // Takes one picture all the way from request to texture. The last Get also marks it as drawn in
  // the current frame.
  auto load = [&](const std::string& art) {
    cache.Get(art, 64, 64);
    cache.WaitForWorkers();
    cache.Pump();
    return cache.Get(art, 64, 64) != nullptr;
  };
  ASSERT_TRUE(load(old));
  ASSERT_TRUE(load(fresh));
  EXPECT_EQ(cache.textureCount(), 2) << "both drawn just now: over budget, nothing released";
  EXPECT_EQ(gpu.released, 0);
  // Only the fresh art is drawn from now on.
  int frames = 0;
  // The limit of 100 ends the loop should nothing ever be released; the checks after it then fail
  // instead of the test hanging.
  while (gpu.released == 0 && frames < 100) {
    ASSERT_NE(cache.Get(fresh, 64, 64), nullptr);
    cache.Pump();
    ++frames;
  }
  EXPECT_EQ(gpu.released, 1);
  // A range rather than an exact 60, because loading the fresh art already pumped once after the
  // old art was last drawn.
  EXPECT_GE(frames, 59) << "not before it went a second undrawn";
  EXPECT_LE(frames, 61);
  EXPECT_EQ(cache.textureCount(), 1);
  EXPECT_NE(cache.Get(fresh, 64, 64), nullptr) << "the art in use stays";
  // This Get finds no texture and starts a new job, which is the one counted on the next line.
  EXPECT_EQ(cache.Get(old, 64, 64), nullptr) << "released art is made again when asked for";
  EXPECT_EQ(cache.pendingCount(), 1);
}

// Art for later waits behind what is drawn now, a few pictures at a time, and all of it
// arrives: nothing prefetched goes missing, and what drawing asks for first is made at once.
TEST(TextureCache, PrefetchedArtWaitsBehindDrawnArtAndAllOfItArrives) {
  FakeGpu gpu;
  engine::TextureCache cache = gpu.Make();
  const std::string now = rendertest::SolidSvg("squid-cache-now.svg", "#00ff00");
  std::vector<std::string> later;
  for (int i = 0; i < 6; ++i) {
    // The appended numbers run from 10 to 15, which completes six-digit fills from "#000010" to
    // "#000015", a different one for each file.
    later.push_back(rendertest::SolidSvg("squid-cache-later-" + std::to_string(i) + ".svg",
                                         "#0000" + std::to_string(10 + i)));
  }
  EXPECT_EQ(cache.Get(now, 64, 64), nullptr);
  std::vector<engine::TextureCache::Request> requests;
  for (const auto& art : later) requests.push_back({art, 64, 64});
  // now is already being made for drawing, so queueing it again would make the same picture twice.
  requests.push_back({now, 64, 64});
  cache.Prefetch(requests);
  EXPECT_EQ(cache.backgroundCount(), 6) << "a size already asked for is not queued";
  EXPECT_EQ(cache.pendingCount(), 1) << "nothing for later starts while drawn art is pending";

  cache.WaitForWorkers();
  cache.Pump();
  ASSERT_EQ(gpu.uploads.size(), 1u);
  EXPECT_EQ(gpu.uploads[0].At(1, 1), 0xFF00FF00u) << "the drawn art came first";
  // With the drawn art finished, Pump starts waiting requests, but no more than kBackgroundJobs at
  // once.
  EXPECT_EQ(cache.pendingCount(), engine::TextureCache::kBackgroundJobs);
  // Drawing asks for the last one before its turn: it is made now, not after the others.
  EXPECT_EQ(cache.Get(later.back(), 64, 64), nullptr);
  // Counts art that drawing wanted before its prefetch had finished. It is back at 0 below, once
  // everything has arrived.
  EXPECT_EQ(cache.missedCount(), 1);
  for (int frame = 0; frame < 20 && cache.backgroundCount() > 0; ++frame) {
    cache.WaitForWorkers();
    cache.Pump();
    // The one extra job is the picture that drawing asked for, which doesn't wait for a background
    // place.
    EXPECT_LE(cache.pendingCount(), engine::TextureCache::kBackgroundJobs + 1);
  }
  EXPECT_EQ(cache.backgroundCount(), 0);
  EXPECT_EQ(cache.pendingCount(), 0);
  for (const auto& art : later) EXPECT_NE(cache.Get(art, 64, 64), nullptr) << art;
  EXPECT_EQ(cache.missedCount(), 0);
  EXPECT_EQ(gpu.uploads.size(), later.size() + 1) << "each picture made once";
  EXPECT_EQ(cache.textureCount(), static_cast<int>(later.size()) + 1);
}

// Art of a part of the game left behind goes whatever the budget: textures not drawn lately and
// pictures still being made at once, requests still queued too; what is on screen once it has
// gone a second undrawn (a screen left standing ages nothing). Anything asked for again is made
// again.
TEST(TextureCache, ReleasedArtGoesUnlessDrawnLatelyAndComesBackWhenAskedFor) {
  FakeGpu gpu;
  engine::TextureCache cache = gpu.Make();
  cache.bucket = 1;
  const std::string left = rendertest::SolidSvg("squid-release-left.svg", "#112233");
  const std::string shown = rendertest::SolidSvg("squid-release-shown.svg", "#445566");
  const std::string making = rendertest::SolidSvg("squid-release-making.svg", "#778899");
  const std::string queued = rendertest::SolidSvg("squid-release-queued.svg", "#aabbcc");
  // Together with the 32 x 32 size below this makes three textures, two of them of left.
  for (const auto& art : {left, shown}) cache.Get(art, 64, 64);
  cache.Get(left, 32, 32);
  cache.WaitForWorkers();
  cache.Pump();
  // Only shown is asked for during these frames, so both sizes of left fall out of the recent
  // range while shown stays in it.
  for (std::uint64_t f = 0; f <= engine::TextureCache::kRecentFrames; ++f) {
    ASSERT_NE(cache.Get(shown, 64, 64), nullptr);
    cache.Pump();
  }
  // Three requests, but only two start at once; the 48 x 48 one is still waiting when Release is
  // called and can be dropped without any work.
  cache.Prefetch({{making, 64, 64}, {queued, 64, 64}, {queued, 48, 48}});
  ASSERT_EQ(cache.textureCount(), 3);
  ASSERT_EQ(cache.backgroundCount(), 3);

  cache.Release({left, shown, making, queued});
  EXPECT_EQ(gpu.released, 2) << "both sizes of the art not drawn lately";
  EXPECT_EQ(cache.textureCount(), 1);
  EXPECT_NE(cache.Get(shown, 64, 64), nullptr) << "art drawn just now stays";
  EXPECT_EQ(cache.backgroundCount(), 2) << "two pictures being made; the queued one is dropped";
  // The two running jobs can't be taken back, so they finish normally. Pump then has to discard
  // their pictures, which leaves uploads at the three from before.
  cache.WaitForWorkers();
  cache.Pump();
  EXPECT_EQ(cache.pendingCount(), 0);
  EXPECT_EQ(cache.backgroundCount(), 0);
  EXPECT_EQ(cache.textureCount(), 1) << "what arrives after its release is not kept";
  EXPECT_EQ(gpu.uploads.size(), 3u) << "nor uploaded";

  // Asking again overrides the release: these pictures are made, uploaded and kept like new ones.
  EXPECT_EQ(cache.Get(left, 64, 64), nullptr);
  EXPECT_EQ(cache.Get(making, 64, 64), nullptr);
  cache.WaitForWorkers();
  cache.Pump();
  EXPECT_NE(cache.Get(left, 64, 64), nullptr) << "released art is made again when drawn";
  EXPECT_NE(cache.Get(making, 64, 64), nullptr);

  // No Get between these Pumps, so they stand for a screen that isn't redrawn. Far more than 60
  // pass without releasing shown.
  for (int frame = 0; frame < 200; ++frame) cache.Pump();
  EXPECT_EQ(gpu.released, 2) << "frames that draw nothing do not age what is on screen";
  int frames = 0;
  while (gpu.released == 2 && frames < 100) {
    // Drawing something else makes the frames count again, and shown, which is no longer asked
    // for, starts to age.
    ASSERT_NE(cache.Get(left, 64, 64), nullptr);
    cache.Pump();
    ++frames;
  }
  EXPECT_EQ(gpu.released, 3) << "the art shown when it was released goes once it is not drawn";
  // The lower limit allows for the frames pumped between the last Get of shown and this loop.
  EXPECT_GE(frames, 57) << "not before it went about a second undrawn";
  EXPECT_LE(frames, 61);
  EXPECT_EQ(cache.Get(shown, 64, 64), nullptr);
  // left and making remain, since both were asked for again after their release.
  EXPECT_EQ(cache.textureCount(), 2);
}

// A zoom asks for a size of the same art at every step: once idle, only the latest sizes stay.
TEST(TextureCache, OfOneArtDrawnAtManySizesOnlyTheLatestStayOnceIdle) {
  FakeGpu gpu;
  engine::TextureCache cache = gpu.Make();
  cache.bucket = 1;
  const std::string art = rendertest::SolidSvg("squid-cache-zoom.svg", "#336699");
  const int steps[] = {32, 40, 48, 56};
  // Each step becomes a texture of its own, because bucket = 1 stops neighbouring sizes from
  // sharing one.
  for (int size : steps) {
    cache.Get(art, size, size);
    cache.WaitForWorkers();
    cache.Pump();
    ASSERT_NE(cache.Get(art, size, size), nullptr);
    EXPECT_EQ(gpu.released, 0) << "nothing goes while it was drawn a moment ago";
  }
  int frames = 0;
  while (gpu.released < 2 && frames < 100) {
    // Only the last size is drawn from here on. The older three go idle, yet just 32 and 40 are
    // released.
    ASSERT_NE(cache.Get(art, 56, 56), nullptr);
    cache.Pump();
    ++frames;
  }
  EXPECT_EQ(gpu.released, 2);
  EXPECT_GE(frames, 57);
  // The 48 size goes undrawn through all these frames as well, so it stays for being among the two
  // latest, not for recent use.
  for (int more = 0; more < 200; ++more) {
    ASSERT_NE(cache.Get(art, 56, 56), nullptr);
    cache.Pump();
  }
  EXPECT_EQ(gpu.released, 2) << "the two latest sizes stay";
  EXPECT_EQ(cache.textureCount(), 2);
  const engine::TextureCache::Texture* before = cache.Get(art, 48, 48);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->width, 48);
  // The 32 size was released, so this request starts it anew and returns the 56 texture for the
  // time being.
  const engine::TextureCache::Texture* gone = cache.Get(art, 32, 32);
  ASSERT_NE(gone, nullptr) << "a size let go is made again, another size standing in";
  EXPECT_EQ(gone->width, 56);
}

}  // namespace
