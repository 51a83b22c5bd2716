// Base of everything the engine owns (objects and components) and the weak handles to them.
#pragma once

#include <memory>

#include "engine/core/Assert.h"
#include "engine/core/BlockPool.h"

namespace engine {

/// Anything a weak handle may point at. Its life token expires when the object is deleted.
class Object : public Pooled {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  /// A token that expires when this object is deleted (at the end of the frame it was destroyed
  /// in).
  std::weak_ptr<void> LifeToken() const { return life_; }

 private:
  std::shared_ptr<char> life_ = std::allocate_shared<char>(BlockPoolAllocator<char>{}, 0);
};

/// A reference that may outlive its target: reads as empty once the target is deleted.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* target)  // NOLINT: converting from a raw pointer is the common case
      : ptr_(target), life_(target ? target->LifeToken() : std::weak_ptr<void>{}) {}
  Weak(T& target) : Weak(&target) {}  // NOLINT

  /// The target, or nullptr once it has been deleted.
  T* Get() const { return life_.expired() ? nullptr : ptr_; }
  /// Only on a target known to be alive: using an empty or expired handle is a programmer
  /// error (dev builds stop; release logs it, and `->` gives nullptr). Test the handle first.
  T* operator->() const {
    T* target = Get();
    ENGINE_ASSERT(target, "ENGINE", "a handle to a destroyed object was used; test it first");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Weak& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { *this = Weak(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace engine
