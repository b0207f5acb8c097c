// The arena: scopes give back what they took, and the last allocation grows where it stands.
#include "base/arena.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/vec.h"

namespace memcraft {
namespace {

TEST(Arena, OnlyTheLastAllocationGrowsInPlace) {
  ArenaScope scope;
  char* a = static_cast<char*>(arena_allocate(24));
  // Within its rounded-up size there is always room.
  EXPECT_TRUE(arena_extend(a, 24, 32));
  std::memset(a, 'a', 32);  // the grown bytes are ours (AddressSanitizer would say otherwise)
  char* b = static_cast<char*>(arena_allocate(8));
  EXPECT_NE(a, b);
  // No longer the last: growing it would run into `b`.
  EXPECT_FALSE(arena_extend(a, 32, 64));
  // Past the end of any block it cannot grow where it is.
  EXPECT_FALSE(arena_extend(b, 8, std::size_t{1} << 40));
  EXPECT_TRUE(arena_extend(b, 8, 16));
}

TEST(Arena, ArrayAppendedToAloneRarelyMoves) {
  ArenaScope scope;
  // Doubling from 8 to 1024 elements would move it seven times; growing in place it moves only
  // when its block is full (then into a block of at least twice the size).
  Vec<int, ArenaBytes> alone;
  Vec<const int*> buffers;
  for (int i = 0; i < 1000; ++i) {
    alone.push_back(i);
    if (buffers.empty() || buffers.back() != alone.data()) buffers.push_back(alone.data());
  }
  EXPECT_LE(buffers.size(), 3u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(alone[i], i);

  // Two arrays appended to in turn take each other's place at the end: they move, and keep
  // their contents when they do.
  Vec<int, ArenaBytes> x, y;
  for (int i = 0; i < 1000; ++i) {
    x.push_back(i);
    y.push_back(-i);
  }
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(x[i], i);
    ASSERT_EQ(y[i], -i);
  }
}

TEST(Arena, ScopeReleasesWhatItTook) {
  ArenaScope outer;
  char* before = static_cast<char*>(arena_allocate(16));
  char* inside = nullptr;
  {
    ArenaScope inner;
    inside = static_cast<char*>(arena_allocate(16));
  }
  // The inner scope's memory is handed out again (when it was in the outer one's block, as it
  // is unless that block was full); the outer one's stays.
  char* again = static_cast<char*>(arena_allocate(16));
  if (inside == before + 16) {
    EXPECT_EQ(again, inside);
  }
  EXPECT_NE(again, before);
  std::memset(before, 'x', 16);
}

}  // namespace
}  // namespace memcraft
