// Bump allocation for token texts and group contents, which are written once and never changed:
// nothing is freed one by one, so copying a token tree is copying a few words.
//
// Everything allocated while an ArenaScope lives goes when it ends (the C entry opens one per
// request); what is allocated outside any scope (tests, tools) lives as long as its thread.
#pragma once

#include <cstddef>

#include "base/string_view.h"

namespace memcraft {

// `size` bytes aligned for any object.
void* arena_allocate(std::size_t size);

// Grows `p`, the arena's last allocation of `size` bytes, to `bigger` bytes in place when its
// block has room; false (nothing changed) otherwise.
bool arena_extend(void* p, std::size_t size, std::size_t bigger);

// A copy of `text` in the arena.
StringView arena_copy(StringView text);

// For arrays whose memory goes with the arena (base/vec.h): freeing is a no-op, and an array
// that grows leaves its old buffer behind (its sizes double, so at most as much again).
struct ArenaBytes {
  static constexpr bool kFreesNothing = true;
  static void* allocate(std::size_t bytes) { return arena_allocate(bytes); }
  static bool extend(void* p, std::size_t bytes, std::size_t bigger) {
    return arena_extend(p, bytes, bigger);
  }
  static void deallocate(void*) {}
};

class ArenaScope {
 public:
  ArenaScope();
  ~ArenaScope();
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  std::size_t blocks_;
  std::size_t used_;
};

// While one lives, this thread allocates from the process's own arena, which is never released:
// for caches that outlive requests. Hold the cache's lock around it, so that one thread at a
// time uses that arena.
class PermanentAllocations {
 public:
  PermanentAllocations();
  ~PermanentAllocations();
  PermanentAllocations(const PermanentAllocations&) = delete;
  PermanentAllocations& operator=(const PermanentAllocations&) = delete;

 private:
  void* previous_;
};

}  // namespace memcraft
