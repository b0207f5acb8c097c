// Sorting without the standard algorithm header, whose cost every unit of the build would pay:
// an in-place heap sort, O(n log n) with no recursion, for the few arrays the engine orders.
#pragma once

#include <cstddef>
#include <utility>

namespace memcraft {

namespace sort_detail {

// Moves data[root] down until the heap of the first `size` elements is ordered again.
template <class T>
void sift_down(T* data, std::size_t root, std::size_t size) {
  while (true) {
    std::size_t child = 2 * root + 1;
    if (child >= size) return;
    if (child + 1 < size && data[child] < data[child + 1]) ++child;
    if (!(data[root] < data[child])) return;
    std::swap(data[root], data[child]);
    root = child;
  }
}

}  // namespace sort_detail

// Ascending by `<` (not stable).
template <class T>
void heap_sort(T* data, std::size_t size) {
  if (size < 2) return;
  for (std::size_t i = size / 2; i-- > 0;) sort_detail::sift_down(data, i, size);
  for (std::size_t end = size - 1; end > 0; --end) {
    std::swap(data[0], data[end]);
    sort_detail::sift_down(data, 0, end);
  }
}

}  // namespace memcraft
