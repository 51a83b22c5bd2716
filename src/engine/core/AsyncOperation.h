// What a routine can wait for besides time: work that finishes later.
#pragma once

namespace engine {

/// Something that finishes later: an asynchronous scene load or a service request.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
  /// From 0 to 1.
  virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

}  // namespace engine
