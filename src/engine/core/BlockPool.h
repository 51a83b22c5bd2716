// Small blocks kept for reuse by size class, for objects made and ended all through play
// (coroutine frames, routine tasks): once play has warmed up they stop reaching the heap.
#pragma once

#include <cstddef>
#include <new>

namespace engine {

/// Blocks up to kBlockPoolLargest bytes come from per-thread free lists of 16-byte size
/// classes, larger ones straight from operator new. Freed blocks go back to their thread's
/// list and stay there (the memory of the busiest moment is kept, never returned). A block
/// must be freed with the size it was allocated with.
inline constexpr std::size_t kBlockPoolLargest = 1024;
void* BlockPoolAllocate(std::size_t bytes);
void BlockPoolFree(void* block, std::size_t bytes) noexcept;

/// A std allocator over the block pool, for small containers that churn.
template <class T>
struct BlockPoolAllocator {
  using value_type = T;
  BlockPoolAllocator() = default;
  template <class U>
  BlockPoolAllocator(const BlockPoolAllocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) { return static_cast<T*>(BlockPoolAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockPoolFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BlockPoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine
