#include "engine/core/BlockPool.h"

#include <array>

#if defined(__SANITIZE_ADDRESS__)
#define SQUID_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SQUID_BLOCK_POOL_OFF 1
#endif
#endif

namespace engine {
namespace {

// Under the address sanitizer every block goes back to the heap, so a frame used after it was
// freed is still caught.
#ifdef SQUID_BLOCK_POOL_OFF
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

constexpr std::size_t kClassBytes = 16;
constexpr std::size_t kClasses = kBlockPoolLargest / kClassBytes;

struct FreeBlock {
  FreeBlock* next;
};

// Set once a thread's lists are gone: blocks freed later (by objects that outlive them at exit)
// go straight back to the heap.
thread_local bool tListsGone = false;

// Per thread, so workers never contend; the lists' blocks are released with the thread.
struct FreeLists {
  std::array<FreeBlock*, kClasses> heads{};
  ~FreeLists() {
    tListsGone = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
      for (FreeBlock* b = heads[c]; b;) {
        FreeBlock* next = b->next;
        ::operator delete(b);
        b = next;
      }
    }
  }
};

FreeLists* Lists() {
  if (!kPooling || tListsGone) return nullptr;
  thread_local FreeLists lists;
  return &lists;
}

std::size_t ClassOf(std::size_t bytes) {
  return bytes == 0 ? 0 : (bytes - 1) / kClassBytes;
}

}  // namespace

void* BlockPoolAllocate(std::size_t bytes) {
  if (bytes > kBlockPoolLargest) return ::operator new(bytes);
  const std::size_t c = ClassOf(bytes);
  FreeLists* lists = Lists();
  if (!lists) return ::operator new((c + 1) * kClassBytes);
  FreeBlock*& head = lists->heads[c];
  if (FreeBlock* b = head) {
    head = b->next;
    return b;
  }
  return ::operator new((c + 1) * kClassBytes);
}

void BlockPoolFree(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  FreeLists* lists = bytes > kBlockPoolLargest ? nullptr : Lists();
  if (!lists) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  FreeBlock*& head = lists->heads[ClassOf(bytes)];
  b->next = head;
  head = b;
}

}  // namespace engine
