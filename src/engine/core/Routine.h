// Timed sequences as C++20 coroutines. A behaviour starts one with StartCoroutine; it runs at
// once up to its first wait and is resumed by the frame loop when the wait is over.
//
//   engine::Routine Flash() {
//     sprite->SetColor(red);
//     co_await engine::WaitForSeconds(0.2f);
//     sprite->SetColor(white);
//   }
//
// Compiler note: g++ 12 destroys a temporary that owns something (a lambda capturing a
// shared_ptr or a string by value, a std::function) twice when it is made inside a co_await
// expression. Build such arguments in a named local first and pass that; lambdas capturing
// only `this` or references are fine inline.
#pragma once

#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/BlockPool.h"

namespace engine {

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind {
    None,
    NextFrame,
    EndOfFrame,
    ScaledTime,
    UnscaledTime,
    Predicate,
    Async,
    Child
  };
  Kind kind = Kind::None;
  double until = 0;                 // ScaledTime / UnscaledTime: resume at this clock value
  unsigned long long stamp = 0;     // frame (or end-of-frame pass) in which the wait was set
  std::function<bool()> predicate;  // Predicate
  std::shared_ptr<AsyncOperation> operation;  // Async
};

class RoutineTask;

/// A coroutine handle; owns its frame until it is handed to StartCoroutine or awaited.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    RoutineTask* task = nullptr;
    std::coroutine_handle<promise_type> parent;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    // Frames come and go all through play (every bump, every flash): kept for reuse.
    static void* operator new(std::size_t bytes) { return BlockPoolAllocate(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept {
      BlockPoolFree(frame, bytes);
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  /// Gives up ownership of the frame.
  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  /// Awaiting a routine runs it as a nested step; the caller resumes when it has finished.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    bool await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && noexcept { return Awaiter{Release()}; }

 private:
  Handle handle_;
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  friend struct Awaiter;
};

/// Awaitable that stores a wait in the awaiting routine's promise.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

/// Resume on the next frame, in the routine phase after Update.
WaitAwaiter WaitForNextFrame();
/// Resume at the end of this frame, after rendering.
WaitAwaiter WaitForEndOfFrame();
/// Resume once this many seconds of scaled game time have passed (stops with time scale 0).
WaitAwaiter WaitForSeconds(float seconds);
/// Resume once this many real seconds have passed, whatever the time scale.
WaitAwaiter WaitForSecondsRealtime(float seconds);
/// Resume on the first frame on which the predicate is true (checked once a frame).
WaitAwaiter WaitUntil(std::function<bool()> predicate);
/// Resume on the first frame on which the operation reports done.
WaitAwaiter WaitForAsync(std::shared_ptr<AsyncOperation> operation);

/// One started routine and its stack of nested routines, owned by the scheduler.
class RoutineTask {
 public:
  RoutineTask(std::weak_ptr<void> owner, Routine::Handle root);
  ~RoutineTask();
  RoutineTask(const RoutineTask&) = delete;
  RoutineTask& operator=(const RoutineTask&) = delete;
  static void* operator new(std::size_t bytes) { return BlockPoolAllocate(bytes); }
  static void operator delete(void* task, std::size_t bytes) noexcept {
    BlockPoolFree(task, bytes);
  }

  /// Resumes the innermost routine and unwinds finished ones; true while work remains.
  bool Resume();
  bool finished() const { return stack_.empty(); }
  bool ownerAlive() const { return !owner_.expired(); }
  const void* ownerKey() const { return ownerKey_; }
  void SetOwnerKey(const void* key) { ownerKey_ = key; }
  /// The wait of the innermost routine.
  const RoutineWait& wait() const;
  void Push(Routine::Handle child);

 private:
  std::weak_ptr<void> owner_;
  const void* ownerKey_ = nullptr;
  std::vector<Routine::Handle, BlockPoolAllocator<Routine::Handle>> stack_;
};

}  // namespace engine
