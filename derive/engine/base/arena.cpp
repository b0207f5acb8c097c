#include "base/arena.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/vec.h"

// Under AddressSanitizer what a scope released is poisoned until it is handed out again, so a
// token kept past its request is reported as it would be on the heap.
#if defined(__SANITIZE_ADDRESS__)
#define MEMCRAFT_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEMCRAFT_ARENA_ASAN 1
#endif
#endif
#ifdef MEMCRAFT_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#define MEMCRAFT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MEMCRAFT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define MEMCRAFT_POISON(p, n) ((void)(p), (void)(n))
#define MEMCRAFT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace memcraft {
namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kFirstBlock = 16 * 1024;

// `size` rounded up to the alignment every allocation gets.
constexpr std::size_t aligned(std::size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    for (Block& b : blocks_) std::free(b.data);
  }

  void* allocate(std::size_t size) {
    size = aligned(size);
    if (blocks_.empty() || blocks_.back().size - used_ < size) grow(size);
    void* p = blocks_.back().data + used_;
    used_ += size;
    MEMCRAFT_UNPOISON(p, size);
    return p;
  }

  // Grows the last allocation, `p` of `size` bytes, to `bigger` bytes where it stands, if it
  // is the last and its block has room: an array appended to with nothing allocated in between
  // then grows without a copy and leaves no old buffer behind.
  bool extend(void* p, std::size_t size, std::size_t bigger) {
    if (blocks_.empty()) return false;
    size = aligned(size);
    bigger = aligned(bigger);
    Block& b = blocks_.back();
    if (static_cast<char*>(p) + size != b.data + used_) return false;
    const std::size_t start = used_ - size;
    if (b.size - start < bigger) return false;
    MEMCRAFT_UNPOISON(b.data + used_, bigger - size);
    used_ = start + bigger;
    return true;
  }

  std::size_t block_count() const { return blocks_.size(); }
  std::size_t used() const { return used_; }

  // Back to a mark taken earlier; the first block is kept for the next request.
  void release(std::size_t blocks, std::size_t used) {
    std::size_t keep = blocks > 0 ? blocks : 1;
    while (blocks_.size() > keep) {
      std::free(blocks_.back().data);
      blocks_.pop_back();
    }
    used_ = blocks > 0 ? used : 0;
    if (!blocks_.empty()) MEMCRAFT_POISON(blocks_.back().data + used_, blocks_.back().size - used_);
  }

 private:
  struct Block {
    char* data;
    std::size_t size;
  };

  // Blocks double, so an item of any size costs a logarithmic number of them.
  void grow(std::size_t size) {
    std::size_t next = blocks_.empty() ? kFirstBlock : 2 * blocks_.back().size;
    if (next < size) next = size;
    char* data = static_cast<char*>(std::malloc(next));
    if (!data) throw std::bad_alloc();
    blocks_.push_back(Block{data, next});
    used_ = 0;
    MEMCRAFT_POISON(data, next);
  }

  Vec<Block, HeapBytes> blocks_;
  std::size_t used_ = 0;  // of the last block
};

thread_local Arena own_arena;
thread_local Arena* current_arena = nullptr;  // null: `own_arena`

Arena& current() { return current_arena ? *current_arena : own_arena; }

Arena& permanent_arena() {
  static Arena arena;
  return arena;
}

}  // namespace

void* arena_allocate(std::size_t size) { return current().allocate(size ? size : 1); }

bool arena_extend(void* p, std::size_t size, std::size_t bigger) {
  return current().extend(p, size ? size : 1, bigger);
}

StringView arena_copy(StringView text) {
  if (text.empty()) return {};
  char* p = static_cast<char*>(arena_allocate(text.size()));
  std::memcpy(p, text.data(), text.size());
  return {p, text.size()};
}

ArenaScope::ArenaScope() : blocks_(own_arena.block_count()), used_(own_arena.used()) {}

ArenaScope::~ArenaScope() { own_arena.release(blocks_, used_); }

PermanentAllocations::PermanentAllocations() : previous_(current_arena) {
  current_arena = &permanent_arena();
}

PermanentAllocations::~PermanentAllocations() { current_arena = static_cast<Arena*>(previous_); }

}  // namespace memcraft
