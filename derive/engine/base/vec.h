// A growable array with only what the engine asks of one. The standard vector costs every
// build more than all our own code does to compile (its instantiations are deep layers of
// templates), and the engine needs none of its generality.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "base/always_inline.h"
#include "base/arena.h"

namespace memcraft {

// Whether destroying a T does nothing, from the compiler's own trait: the standard one
// instantiates a layer of templates for every element type, which costs every build
// (docs/benchmarks.md). GCC 12 lacks the newer builtin; its older one means the same for our types.
#if defined(__clang__) || defined(_MSC_VER)
template <class T>
inline constexpr bool kTriviallyDestructible = __is_trivially_destructible(T);
#else
template <class T>
inline constexpr bool kTriviallyDestructible = __has_trivial_destructor(T);
#endif

// Memory from the heap, for arrays that outlive requests (caches, the arena's own blocks).
// Every other array takes the arena's (`ArenaBytes`, base/arena.h), which the request frees
// at once.
struct HeapBytes {
  static constexpr bool kFreesNothing = false;
  static void* allocate(std::size_t bytes) { return ::operator new(bytes); }
  // Growing in place: never, here.
  static bool extend(void* /*p*/, std::size_t /*bytes*/, std::size_t /*bigger*/) { return false; }
  static void deallocate(void* p) { ::operator delete(p); }
};

// The array's words; it frees its elements and memory on destruction unless there is nothing
// to do (plain data in an arena), when it is trivially destructible: an unoptimised build
// then emits no destructor calls nor unwinding cleanups for the many token streams it handles.
template <class T, class Bytes, bool kNothingToFree>
struct VecStorage {
  T* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
  ~VecStorage() {
    if constexpr (!kTriviallyDestructible<T>)
      for (std::size_t i = 0; i < size; ++i) data[i].~T();
    if (data) Bytes::deallocate(data);
  }
};
template <class T, class Bytes>
struct VecStorage<T, Bytes, true> {
  T* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

template <class T, class Bytes = ArenaBytes>
class Vec {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reference = T&;
  using const_reference = const T&;

  Vec() = default;
  Vec(std::initializer_list<T> values) { append(values.begin(), values.end()); }
  explicit Vec(std::size_t n) { resize(n); }
  template <class It, class = std::enable_if_t<!std::is_integral<It>::value>>
  Vec(It first, It last) {
    append(first, last);
  }
  Vec(const Vec& other) { append(other.begin(), other.end()); }
  Vec(Vec&& other) noexcept {
    s_.data = other.s_.data;
    s_.size = other.s_.size;
    s_.capacity = other.s_.capacity;
    other.release_ownership();
  }
  Vec& operator=(const Vec& other) {
    if (this != &other) {
      clear();
      append(other.begin(), other.end());
    }
    return *this;
  }
  Vec& operator=(Vec&& other) noexcept {
    if (this != &other) {
      free_all();
      s_.data = other.s_.data;
      s_.size = other.s_.size;
      s_.capacity = other.s_.capacity;
      other.release_ownership();
    }
    return *this;
  }

  MC_ALWAYS_INLINE std::size_t size() const { return s_.size; }
  MC_ALWAYS_INLINE std::size_t capacity() const { return s_.capacity; }
  MC_ALWAYS_INLINE bool empty() const { return s_.size == 0; }
  MC_ALWAYS_INLINE T* data() { return s_.data; }
  MC_ALWAYS_INLINE const T* data() const { return s_.data; }
  MC_ALWAYS_INLINE T* begin() { return s_.data; }
  MC_ALWAYS_INLINE T* end() { return s_.data + s_.size; }
  MC_ALWAYS_INLINE const T* begin() const { return s_.data; }
  MC_ALWAYS_INLINE const T* end() const { return s_.data + s_.size; }
  MC_ALWAYS_INLINE T& operator[](std::size_t i) { return s_.data[i]; }
  MC_ALWAYS_INLINE const T& operator[](std::size_t i) const { return s_.data[i]; }
  MC_ALWAYS_INLINE T& front() { return s_.data[0]; }
  MC_ALWAYS_INLINE const T& front() const { return s_.data[0]; }
  MC_ALWAYS_INLINE T& back() { return s_.data[s_.size - 1]; }
  MC_ALWAYS_INLINE const T& back() const { return s_.data[s_.size - 1]; }

  void push_back(const T& value) {
    if constexpr (kTrivial) {
      // Plain data is assigned into place: no placement-new call per element unoptimised.
      if (s_.size == s_.capacity) {
        T copy(value);  // `value` may live in this array
        grow(s_.size + 1);
        s_.data[s_.size++] = copy;
      } else {
        s_.data[s_.size++] = value;
      }
      return;
    }
    if (s_.size == s_.capacity) {
      T copy(value);  // `value` may live in this array
      grow(s_.size + 1);
      new (s_.data + s_.size) T(std::move(copy));
    } else {
      new (s_.data + s_.size) T(value);
    }
    ++s_.size;
  }
  void push_back(T&& value) {
    if constexpr (kTrivial) {
      push_back(static_cast<const T&>(value));  // moving plain data is copying it
      return;
    }
    if (s_.size == s_.capacity) {
      T moved(std::move(value));
      grow(s_.size + 1);
      new (s_.data + s_.size) T(std::move(moved));
    } else {
      new (s_.data + s_.size) T(std::move(value));
    }
    ++s_.size;
  }
  // One more element at the end, for the caller to assign (plain data only: it holds whatever
  // bytes were there).
  MC_ALWAYS_INLINE T& push_slot() {
    static_assert(kTrivial, "push_slot leaves the element unconstructed");
    if (s_.size == s_.capacity) grow(s_.size + 1);
    return s_.data[s_.size++];
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T(std::forward<Args>(args)...));
    return back();
  }
  void pop_back() { s_.data[--s_.size].~T(); }
  void clear() {
    if constexpr (kTriviallyDestructible<T>) {
      s_.size = 0;
    } else {
      while (s_.size > 0) pop_back();
    }
  }
  void reserve(std::size_t n) {
    if (n > s_.capacity) reallocate(n);
  }
  // Room for `n` more elements, growing geometrically as appends do: an array built by repeated
  // appends stays linear.
  void reserve_more(std::size_t n) {
    if (s_.capacity - s_.size < n) grow(s_.size + n);
  }
  void resize(std::size_t n) {
    if constexpr (kTriviallyDestructible<T>) {
      if (n <= s_.size) {
        s_.size = n;
        return;
      }
    }
    while (s_.size > n) pop_back();
    reserve(n);
    for (; s_.size < n; ++s_.size) new (s_.data + s_.size) T();
  }
  // Inserts [first, last) before `pos`: what follows moves up once.
  template <class It>
  T* insert(const T* pos, It first, It last) {
    const std::size_t at = static_cast<std::size_t>(pos - s_.data);
    if (at == s_.size) {  // appending, as nearly every caller does
      append(first, last);
      return s_.data + at;
    }
    Vec tail;
    tail.reserve(s_.size - at);
    for (std::size_t i = at; i < s_.size; ++i) tail.push_back(std::move(s_.data[i]));
    while (s_.size > at) pop_back();
    append(first, last);
    for (T& t : tail) push_back(std::move(t));
    return s_.data + at;
  }
  T* insert(const T* pos, T value) {
    const std::size_t at = static_cast<std::size_t>(pos - s_.data);
    push_back(std::move(value));
    for (std::size_t i = s_.size - 1; i > at; --i) std::swap(s_.data[i], s_.data[i - 1]);
    return s_.data + at;
  }
  template <class It>
  void assign(It first, It last) {
    clear();
    append(first, last);
  }
  T* erase(const T* pos) {
    const std::size_t at = static_cast<std::size_t>(pos - s_.data);
    for (std::size_t i = at; i + 1 < s_.size; ++i) s_.data[i] = std::move(s_.data[i + 1]);
    pop_back();
    return s_.data + at;
  }

  friend bool operator==(const Vec& a, const Vec& b) {
    if (a.s_.size != b.s_.size) return false;
    for (std::size_t i = 0; i < a.s_.size; ++i)
      if (!(a.s_.data[i] == b.s_.data[i])) return false;
    return true;
  }
  friend bool operator!=(const Vec& a, const Vec& b) { return !(a == b); }

 private:
  // Plain data (tokens, spans, pointers) moves as bytes.
  static constexpr bool kTrivial = std::is_trivially_copyable<T>::value;

  template <class It>
  void append(It first, It last) {
    if constexpr (kTrivial && std::is_pointer<It>::value) {
      const std::size_t n = static_cast<std::size_t>(last - first);
      if (n == 0) return;
      if (s_.capacity - s_.size < n) grow(s_.size + n);
      std::memcpy(static_cast<void*>(s_.data + s_.size), first, n * sizeof(T));
      s_.size += n;
    } else {
      for (; first != last; ++first) push_back(*first);
    }
  }
  // Capacities double: a vector built by appends costs linear time.
  void grow(std::size_t need) {
    std::size_t next = s_.capacity ? 2 * s_.capacity : 8;
    reallocate(next < need ? need : next);
  }
  void reallocate(std::size_t capacity) {
    if constexpr (kTrivial) {
      if (s_.data && capacity > s_.capacity &&
          Bytes::extend(s_.data, s_.capacity * sizeof(T), capacity * sizeof(T))) {
        s_.capacity = capacity;
        return;
      }
    }
    T* fresh = static_cast<T*>(Bytes::allocate(capacity * sizeof(T)));
    if constexpr (kTrivial) {
      if (s_.size > 0) std::memcpy(static_cast<void*>(fresh), s_.data, s_.size * sizeof(T));
    } else {
      for (std::size_t i = 0; i < s_.size; ++i) {
        new (fresh + i) T(std::move(s_.data[i]));
        s_.data[i].~T();
      }
    }
    if (s_.data) Bytes::deallocate(s_.data);
    s_.data = fresh;
    s_.capacity = capacity;
  }
  void free_all() {
    clear();
    if (s_.data) Bytes::deallocate(s_.data);
    release_ownership();
  }
  void release_ownership() {
    s_.data = nullptr;
    s_.size = 0;
    s_.capacity = 0;
  }

  VecStorage<T, Bytes, kTriviallyDestructible<T> && Bytes::kFreesNothing> s_;
};

}  // namespace memcraft
