// Small blocks kept for reuse by size class, for objects made and ended all through play
// (scene objects and their components, coroutine frames, routine tasks): once play has warmed
// up they stop reaching the heap.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <vector>

namespace engine {

/// Blocks up to kBlockPoolLargest bytes come from per-thread free lists of 16-byte size
/// classes, carved from slabs of several blocks; larger ones straight from operator new. Freed
/// blocks go back to their thread's list and stay there (the memory of the busiest moment is
/// kept, never returned); a thread that ends hands its free blocks on to the next one. A block
/// must be freed with the size it was allocated with.
inline constexpr std::size_t kBlockPoolLargest = 2048;
void* BlockPoolAllocate(std::size_t bytes);
void BlockPoolFree(void* block, std::size_t bytes) noexcept;

/// Blocks of each size class this thread has taken and not yet returned. The difference of
/// two, read around building something, is what one of it takes (a block taken on one thread
/// and freed on another makes the counts drift, so read them around work on one thread).
struct BlockPoolTally {
  static constexpr std::size_t kClasses = kBlockPoolLargest / 16;
  std::array<long, kClasses> blocks{};
};
BlockPoolTally BlockPoolTaken();
/// Makes sure this thread's free lists hold at least the given number of blocks of each
/// class, with one slab for each class that is short: room made ahead of play, so the play
/// itself takes its blocks without reaching the heap. Does nothing when the pool is off.
void BlockPoolReserve(const BlockPoolTally& free);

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

template <class T>
using PooledVector = std::vector<T, BlockPoolAllocator<T>>;

/// A base whose `new` and `delete` (and its subclasses') go through the block pool, for things
/// made and ended through play: scene objects, their components, their parts.
struct Pooled {
  static void* operator new(std::size_t bytes) { return BlockPoolAllocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept {
    BlockPoolFree(block, bytes);
  }
  // The pool's blocks have the heap's alignment; over-aligned types keep the heap.
  static void* operator new(std::size_t bytes, std::align_val_t align) {
    return ::operator new(bytes, align);
  }
  static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(block, align);
  }
};

}  // namespace engine
