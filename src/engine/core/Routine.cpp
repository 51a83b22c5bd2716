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
// Every wait remembers the frame it was set in, so it never ends in that same frame.
WaitAwaiter Make(RoutineWait::Kind kind, double until = 0) {
  RoutineWait w;
  w.kind = kind;
  w.until = until;
  Engine* e = Engine::TryCurrent();
  if (e) {
    w.stamp = kind == RoutineWait::Kind::EndOfFrame
                  ? e->endOfFramePass()
                  : static_cast<unsigned long long>(e->time().frameCount);
  }
  return WaitAwaiter{std::move(w)};
}
double Now(bool scaled) {
  Engine* e = Engine::TryCurrent();
  if (!e) return 0;
  return scaled ? e->time().time : e->time().unscaledTime;
}
}  // namespace

WaitAwaiter WaitForNextFrame() {
  return Make(RoutineWait::Kind::NextFrame);
}
WaitAwaiter WaitForEndOfFrame() {
  return Make(RoutineWait::Kind::EndOfFrame);
}
WaitAwaiter WaitForSeconds(float seconds) {
  return Make(RoutineWait::Kind::ScaledTime, Now(true) + seconds);
}
WaitAwaiter WaitForSecondsRealtime(float seconds) {
  return Make(RoutineWait::Kind::UnscaledTime, Now(false) + seconds);
}
WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  WaitAwaiter a = Make(RoutineWait::Kind::Predicate);
  a.wait.predicate = std::move(predicate);
  return a;
}
WaitAwaiter WaitForAsync(std::shared_ptr<AsyncOperation> operation) {
  WaitAwaiter a = Make(RoutineWait::Kind::Async);
  a.wait.operation = std::move(operation);
  return a;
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
