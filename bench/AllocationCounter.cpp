// The benchmark binary's global operator new and delete, and its malloc family (Box2D and the
// C libraries allocate with malloc), counting every allocation. Only squid_bench links this
// file; the game and the tests keep the standard ones. Sanitizer builds keep theirs and count
// nothing.
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {
// Both totals only grow, since nothing resets them or subtracts freed memory, so a reader takes
// the difference between two readings.
std::atomic<std::uint64_t> gCount{0};
std::atomic<std::uint64_t> gBytes{0};
}  // namespace

namespace bench {
// The two loads are separate, so while other threads allocate, the pair may include a request's
// count without its bytes.
AllocationTally Allocations() {
  return {gCount.load(std::memory_order_relaxed), gBytes.load(std::memory_order_relaxed)};
}
}  // namespace bench

#if !defined(__SANITIZE_ADDRESS__)

extern "C" {
// The C library's own entry points: calling plain malloc from the replacements below would come
// straight back to them and recurse.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);
}

namespace {
// Relaxed order is enough because no other data is published through the counters; atomicity alone
// keeps concurrent additions from being lost.
void Tally(std::size_t size) {
  gCount.fetch_add(1, std::memory_order_relaxed);
  gBytes.fetch_add(size, std::memory_order_relaxed);
}

// An align of 0 means the default alignment. The size is tallied before it is raised to 1, so a
// zero-size new adds one allocation and no bytes, yet still gets a real block. Going to the
// __libc_ functions directly counts each new once, not again in malloc.
void* Allocate(std::size_t size, std::size_t align) {
  Tally(size);
  if (size == 0) size = 1;
  void* p = align > alignof(std::max_align_t) ? __libc_memalign(align, size) : __libc_malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) noexcept {
  Tally(size);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  // One calloc is one allocation of the whole array: calloc(10, 8) adds 1 and 80 bytes.
  Tally(count * size);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  // Tallied as a fresh request for the full new size: growing a block from 100 to 150 bytes adds
  // 150, not 50.
  Tally(size);
  return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
  Tally(size);
  return __libc_memalign(align, size);
}
void* memalign(std::size_t align, std::size_t size) noexcept {
  Tally(size);
  return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
  Tally(size);
  void* p = __libc_memalign(align, size);
  // Failure is told by the return value, and *out keeps what it held.
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) noexcept {
  __libc_free(p);
}
}

void* operator new(std::size_t size) {
  return Allocate(size, 0);
}
void* operator new[](std::size_t size) {
  return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return Allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return Allocate(size, static_cast<std::size_t>(align));
}
// Allocate reports failure by throwing, which must not leave a noexcept function, so it becomes
// the null this form promises.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
// Every form of delete ends in the same call, because __libc_free takes blocks from both
// __libc_malloc and __libc_memalign; size and alignment are not needed.
void operator delete(void* p) noexcept {
  __libc_free(p);
}
void operator delete[](void* p) noexcept {
  __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  __libc_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  __libc_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  __libc_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  __libc_free(p);
}

#endif
