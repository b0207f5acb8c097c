// The heap sort orders every shape of input the way a plain insertion sort does.
#include "base/sort.h"

#include <gtest/gtest.h>

#include "base/int128.h"
#include "base/vec.h"

namespace memcraft {
namespace {

Vec<i128> insertion_sorted(Vec<i128> v) {
  for (std::size_t i = 1; i < v.size(); ++i)
    for (std::size_t j = i; j > 0 && v[j] < v[j - 1]; --j) std::swap(v[j], v[j - 1]);
  return v;
}

TEST(HeapSort, OrdersLikeAnInsertionSort) {
  const i128 lowest = static_cast<i128>(static_cast<u128>(1) << 127);
  const i128 highest = ~lowest;
  Vec<Vec<i128>> cases = {
      {},
      {7},
      {2, 1},
      {1, 2, 3, 4, 5, 6, 7, 8},
      {8, 7, 6, 5, 4, 3, 2, 1},
      {3, 3, 1, 3, 1, 2, 2},
      {highest, 0, lowest, -1, 1, lowest, highest},
  };
  // A longer run with repeats, in an order no shape above has.
  Vec<i128> mixed;
  for (int i = 0; i < 1000; ++i) mixed.push_back((i * 7919) % 613 - 300);
  cases.push_back(mixed);
  for (const Vec<i128>& c : cases) {
    Vec<i128> sorted = c;
    heap_sort(sorted.data(), sorted.size());
    EXPECT_TRUE(sorted == insertion_sorted(c)) << "case of " << c.size() << " values";
  }
}

}  // namespace
}  // namespace memcraft
