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

// Accessors the engine calls in every loop: inlined even in unoptimised builds.
#if defined(_MSC_VER)
#define MC_ALWAYS_INLINE __forceinline
#else
#define MC_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

namespace memcraft {

// Memory from the heap; an arena allocator (base/arena.h) has the same two functions.
struct HeapBytes {
  static void* allocate(std::size_t bytes) { return ::operator new(bytes); }
  static void deallocate(void* p) { ::operator delete(p); }
};

template <class T, class Bytes = HeapBytes>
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
  Vec(Vec&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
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
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.release_ownership();
    }
    return *this;
  }
  ~Vec() { free_all(); }

  MC_ALWAYS_INLINE std::size_t size() const { return size_; }
  MC_ALWAYS_INLINE std::size_t capacity() const { return capacity_; }
  MC_ALWAYS_INLINE bool empty() const { return size_ == 0; }
  MC_ALWAYS_INLINE T* data() { return data_; }
  MC_ALWAYS_INLINE const T* data() const { return data_; }
  MC_ALWAYS_INLINE T* begin() { return data_; }
  MC_ALWAYS_INLINE T* end() { return data_ + size_; }
  MC_ALWAYS_INLINE const T* begin() const { return data_; }
  MC_ALWAYS_INLINE const T* end() const { return data_ + size_; }
  MC_ALWAYS_INLINE T& operator[](std::size_t i) { return data_[i]; }
  MC_ALWAYS_INLINE const T& operator[](std::size_t i) const { return data_[i]; }
  MC_ALWAYS_INLINE T& front() { return data_[0]; }
  MC_ALWAYS_INLINE const T& front() const { return data_[0]; }
  MC_ALWAYS_INLINE T& back() { return data_[size_ - 1]; }
  MC_ALWAYS_INLINE const T& back() const { return data_[size_ - 1]; }

  void push_back(const T& value) {
    if (size_ == capacity_) {
      T copy(value);  // `value` may live in this array
      grow(size_ + 1);
      new (data_ + size_) T(std::move(copy));
    } else {
      new (data_ + size_) T(value);
    }
    ++size_;
  }
  void push_back(T&& value) {
    if (size_ == capacity_) {
      T moved(std::move(value));
      grow(size_ + 1);
      new (data_ + size_) T(std::move(moved));
    } else {
      new (data_ + size_) T(std::move(value));
    }
    ++size_;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T(std::forward<Args>(args)...));
    return back();
  }
  void pop_back() { data_[--size_].~T(); }
  void clear() {
    if constexpr (std::is_trivially_destructible<T>::value) {
      size_ = 0;
    } else {
      while (size_ > 0) pop_back();
    }
  }
  void reserve(std::size_t n) {
    if (n > capacity_) reallocate(n);
  }
  void resize(std::size_t n) {
    while (size_ > n) pop_back();
    reserve(n);
    for (; size_ < n; ++size_) new (data_ + size_) T();
  }
  // Inserts [first, last) before `pos`: what follows moves up once.
  template <class It>
  T* insert(const T* pos, It first, It last) {
    const std::size_t at = static_cast<std::size_t>(pos - data_);
    if (at == size_) {  // appending, as nearly every caller does
      append(first, last);
      return data_ + at;
    }
    Vec tail;
    tail.reserve(size_ - at);
    for (std::size_t i = at; i < size_; ++i) tail.push_back(std::move(data_[i]));
    while (size_ > at) pop_back();
    append(first, last);
    for (T& t : tail) push_back(std::move(t));
    return data_ + at;
  }
  T* insert(const T* pos, T value) {
    const std::size_t at = static_cast<std::size_t>(pos - data_);
    push_back(std::move(value));
    for (std::size_t i = size_ - 1; i > at; --i) std::swap(data_[i], data_[i - 1]);
    return data_ + at;
  }
  template <class It>
  void assign(It first, It last) {
    clear();
    append(first, last);
  }
  T* erase(const T* pos) {
    const std::size_t at = static_cast<std::size_t>(pos - data_);
    for (std::size_t i = at; i + 1 < size_; ++i) data_[i] = std::move(data_[i + 1]);
    pop_back();
    return data_ + at;
  }

  friend bool operator==(const Vec& a, const Vec& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i)
      if (!(a.data_[i] == b.data_[i])) return false;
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
      if (capacity_ - size_ < n) grow(size_ + n);
      std::memcpy(static_cast<void*>(data_ + size_), first, n * sizeof(T));
      size_ += n;
    } else {
      for (; first != last; ++first) push_back(*first);
    }
  }
  // Capacities double: a vector built by appends costs linear time.
  void grow(std::size_t need) {
    std::size_t next = capacity_ ? 2 * capacity_ : 8;
    reallocate(next < need ? need : next);
  }
  void reallocate(std::size_t capacity) {
    T* fresh = static_cast<T*>(Bytes::allocate(capacity * sizeof(T)));
    if constexpr (kTrivial) {
      if (size_ > 0) std::memcpy(static_cast<void*>(fresh), data_, size_ * sizeof(T));
    } else {
      for (std::size_t i = 0; i < size_; ++i) {
        new (fresh + i) T(std::move(data_[i]));
        data_[i].~T();
      }
    }
    if (data_) Bytes::deallocate(data_);
    data_ = fresh;
    capacity_ = capacity;
  }
  void free_all() {
    clear();
    if (data_) Bytes::deallocate(data_);
    release_ownership();
  }
  void release_ownership() {
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace memcraft
