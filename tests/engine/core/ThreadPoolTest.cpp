#include "engine/core/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace {

TEST(ThreadPool, WaitIdleRunsEveryQueuedJob) {
  engine::ThreadPool pool(2);
  std::atomic<int> ran{0};
  for (int i = 0; i < 100; ++i) pool.Post([&ran] { ++ran; });
  pool.WaitIdle();
  EXPECT_EQ(ran, 100);
}

// The destructor lets the running job finish and drops the queued ones unrun, destroying
// what they hold. The queued job's capture releases the running one when it is destroyed,
// so a pool that tried to run the whole queue would never get to it (the wait below ends the
// test rather than hanging it).
TEST(ThreadPool, DestroyingItFinishesRunningJobsAndDropsQueuedOnes) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  bool runningFinished = false;
  bool queuedRan = false;
  {
    engine::ThreadPool pool(1);
    pool.Post([&] {
      started.set_value();
      released.wait_for(std::chrono::seconds(30));
      runningFinished = true;
    });
    started.get_future().wait();
    struct Releaser {
      std::promise<void>* p;
      ~Releaser() { p->set_value(); }
    };
    std::shared_ptr<Releaser> capture(new Releaser{&release});
    pool.Post([capture, &queuedRan] { queuedRan = true; });
    capture.reset();  // the queued job holds the last reference
  }
  EXPECT_TRUE(runningFinished);
  EXPECT_FALSE(queuedRan);
  EXPECT_EQ(released.wait_for(std::chrono::seconds(0)), std::future_status::ready)
      << "the dropped job's captures were destroyed";
}

}  // namespace
