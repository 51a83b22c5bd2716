#include "engine/core/BlockPool.h"

#include <algorithm>
#include <array>
#include <mutex>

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
constexpr std::size_t kClasses = BlockPoolTally::kClasses;
static_assert(kClasses * kClassBytes == kBlockPoolLargest);

struct FreeBlock {
  FreeBlock* next;
};

// An empty list is refilled with a slab of blocks at once, so the pool's growth (more traffic
// alive as play gets busier) reaches the heap once per slab, not once per block.
constexpr std::size_t kSlabBytes = 8 * 1024;
constexpr std::size_t kSlabLeastBlocks = 4;

// Slabs are never returned: a block may outlive the thread that carved it. The blocks free on
// a thread that ends, and those freed after, wait here for the next thread's lists. Both are
// trivially destroyed, so they serve until the process ends.
constinit std::mutex gOrphansLock;
constinit std::array<FreeBlock*, kClasses> gOrphans{};

void PushOrphan(FreeBlock* b, std::size_t c) {
  const std::lock_guard lock(gOrphansLock);
  b->next = gOrphans[c];
  gOrphans[c] = b;
}

// Set once a thread's lists are gone: blocks freed later (by objects that outlive them at exit)
// are handed on as orphans.
thread_local bool tListsGone = false;

// Per thread, so workers never contend.
struct FreeLists {
  std::array<FreeBlock*, kClasses> heads{};
  // Blocks on each list, and taken from this thread's lists and not returned to them.
  std::array<long, kClasses> free{};
  BlockPoolTally taken;
  FreeLists() {
    const std::lock_guard lock(gOrphansLock);
    heads = gOrphans;
    gOrphans.fill(nullptr);
    for (std::size_t c = 0; c < kClasses; ++c) {
      for (FreeBlock* b = heads[c]; b; b = b->next) ++free[c];
    }
  }
  ~FreeLists() {
    tListsGone = true;
    const std::lock_guard lock(gOrphansLock);
    for (std::size_t c = 0; c < kClasses; ++c) {
      for (FreeBlock* b = heads[c]; b;) {
        FreeBlock* next = b->next;
        b->next = gOrphans[c];
        gOrphans[c] = b;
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

// Puts a new slab of `count` blocks of class c in front of the list.
void CarveSlab(FreeLists& lists, std::size_t c, std::size_t count) {
  const std::size_t block = (c + 1) * kClassBytes;
  auto* slab = static_cast<unsigned char*>(::operator new(block* count));
  FreeBlock* head = lists.heads[c];
  for (std::size_t i = count; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(slab + i * block);
    b->next = head;
    head = b;
  }
  lists.heads[c] = head;
  lists.free[c] += static_cast<long>(count);
}

std::size_t SlabBlocks(std::size_t c) {
  return std::max(kSlabLeastBlocks, kSlabBytes / ((c + 1) * kClassBytes));
}

}  // namespace

void* BlockPoolAllocate(std::size_t bytes) {
  // Unpooled, the exact size: the sanitizer then sees every overrun.
  if (!kPooling || bytes > kBlockPoolLargest) return ::operator new(bytes);
  const std::size_t c = ClassOf(bytes);
  FreeLists* lists = Lists();
  if (!lists) return ::operator new((c + 1) * kClassBytes);  // freed later as an orphan
  if (!lists->heads[c]) CarveSlab(*lists, c, SlabBlocks(c));
  FreeBlock* b = lists->heads[c];
  lists->heads[c] = b->next;
  --lists->free[c];
  ++lists->taken.blocks[c];
  return b;
}

void BlockPoolFree(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (!kPooling || bytes > kBlockPoolLargest) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  const std::size_t c = ClassOf(bytes);
  FreeLists* lists = Lists();
  if (!lists) {
    PushOrphan(b, c);
    return;
  }
  b->next = lists->heads[c];
  lists->heads[c] = b;
  ++lists->free[c];
  --lists->taken.blocks[c];
}

BlockPoolTally BlockPoolTaken() {
  const FreeLists* lists = Lists();
  return lists ? lists->taken : BlockPoolTally{};
}

void BlockPoolReserve(const BlockPoolTally& free) {
  FreeLists* lists = Lists();
  if (!lists) return;
  for (std::size_t c = 0; c < kClasses; ++c) {
    const long shortBy = free.blocks[c] - lists->free[c];
    if (shortBy > 0) CarveSlab(*lists, c, static_cast<std::size_t>(shortBy));
  }
}

}  // namespace engine
