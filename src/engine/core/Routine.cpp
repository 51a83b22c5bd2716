#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
  Log::Error("ENGINE", "an exception escaped a routine; the game does not throw, so this is a bug");
  std::terminate();
}

bool Routine::Awaiter::await_suspend(Handle parent) noexcept {
  RoutineTask* task = parent.promise().task;
  child.promise().parent = parent;
  child.promise().task = task;
  Handle owned = child;
  child = {};
  // The task takes the child's frame; it runs now, up to its first wait.
  task->Push(owned);
  return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  h.promise().wait = std::move(wait);
}

namespace {
WaitAwaiter Make(RoutineWait w) {
  return WaitAwaiter{std::move(w)};
}
unsigned long long FrameStamp() {
  Engine* e = Engine::TryCurrent();
  return e ? static_cast<unsigned long long>(e->time().frameCount) : 0;
}
}  // namespace

WaitAwaiter WaitForNextFrame() {
  RoutineWait w;
  w.kind = RoutineWait::Kind::NextFrame;
  w.stamp = FrameStamp();
  return Make(std::move(w));
}
WaitAwaiter WaitForEndOfFrame() {
  RoutineWait w;
  w.kind = RoutineWait::Kind::EndOfFrame;
  Engine* e = Engine::TryCurrent();
  w.stamp = e ? e->endOfFramePass() : 0;
  return Make(std::move(w));
}
WaitAwaiter WaitForSeconds(float seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::ScaledTime;
  Engine* e = Engine::TryCurrent();
  w.until = (e ? e->time().time : 0.0) + seconds;
  w.stamp = FrameStamp();
  return Make(std::move(w));
}
WaitAwaiter WaitForSecondsRealtime(float seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::UnscaledTime;
  Engine* e = Engine::TryCurrent();
  w.until = (e ? e->time().unscaledTime : 0.0) + seconds;
  w.stamp = FrameStamp();
  return Make(std::move(w));
}
WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Predicate;
  w.predicate = std::move(predicate);
  w.stamp = FrameStamp();
  return Make(std::move(w));
}
WaitAwaiter WaitForAsync(std::shared_ptr<AsyncOperation> operation) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Async;
  w.operation = std::move(operation);
  w.stamp = FrameStamp();
  return Make(std::move(w));
}

RoutineTask::RoutineTask(std::weak_ptr<void> owner, Routine::Handle root)
    : owner_(std::move(owner)) {
  root.promise().task = this;
  stack_.push_back(root);
}

RoutineTask::~RoutineTask() {
  // Innermost first, so a parent's locals outlive the child that may point at them.
  while (!stack_.empty()) {
    stack_.back().destroy();
    stack_.pop_back();
  }
}

void RoutineTask::Push(Routine::Handle child) {
  stack_.push_back(child);
}

const RoutineWait& RoutineTask::wait() const {
  static const RoutineWait none;
  return stack_.empty() ? none : stack_.back().promise().wait;
}

bool RoutineTask::Resume() {
  // A resumed routine may push a child (which must run at once) or finish (so its parent
  // continues at once); loop until the innermost routine is waiting on something.
  while (!stack_.empty()) {
    Routine::Handle top = stack_.back();
    const std::size_t depth = stack_.size();
    top.promise().wait = RoutineWait{};
    top.resume();
    if (stack_.size() > depth) continue;  // a child was pushed: run it up to its first wait
    if (top.done()) {
      top.destroy();
      stack_.pop_back();
      continue;  // the parent goes on right after its co_await
    }
    return true;
  }
  return false;
}

}  // namespace engine
