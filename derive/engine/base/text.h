// Text built by appending: error messages, literal values, printed tokens. Its bytes are in the
// arena (base/arena.h), like the tokens it is made from and for, so it is trivially
// destructible: an unoptimised build emits no destructor call and no unwinding cleanup for the
// many temporary texts that messages are built from. The standard string header costs every
// unit of the engine's build a large part of its compile (docs/benchmarks.md). Its own buffer
// rather than a `Vec<char>`: appends are one check and one copy, which matters unoptimised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/always_inline.h"
#include "base/arena.h"
#include "base/string_view.h"

namespace memcraft {

class Text {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  Text() = default;
  Text(StringView s) { append(s); }               // NOLINT(google-explicit-constructor)
  Text(const char* s) { append(StringView(s)); }  // NOLINT(google-explicit-constructor)
  Text(std::size_t count, char c) {
    if (count == 0) return;
    reserve(count);
    std::memset(data_, c, count);
    size_ = count;
  }
  Text(const Text& other) { append(other.view()); }
  Text(Text&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  Text& operator=(const Text& other) {
    if (this != &other) {
      size_ = 0;
      append(other.view());
    }
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
    }
    return *this;
  }

  MC_ALWAYS_INLINE std::size_t size() const { return size_; }
  MC_ALWAYS_INLINE bool empty() const { return size_ == 0; }
  // Not terminated: print with a length.
  MC_ALWAYS_INLINE const char* data() const { return data_; }
  MC_ALWAYS_INLINE char* data() { return data_; }
  MC_ALWAYS_INLINE StringView view() const { return StringView(data_, size_); }
  MC_ALWAYS_INLINE operator StringView() const { return view(); }  // NOLINT
#ifdef MEMCRAFT_STANDARD_STRINGS
  template <class S, class = typename S::traits_type>  // as base/string_view.h says
  operator S() const {                                 // NOLINT(google-explicit-constructor)
    return S(data_, size_);
  }
#endif
  char operator[](std::size_t i) const { return data_[i]; }
  char back() const { return data_[size_ - 1]; }

  void reserve(std::size_t n) {
    if (n > capacity_) reallocate(n);
  }
  void pop_back() { --size_; }
  MC_ALWAYS_INLINE void push_back(char c) {
    if (size_ == capacity_) grow(1);
    data_[size_++] = c;
  }
  // `n` more bytes at the end, for the caller to fill.
  MC_ALWAYS_INLINE char* extend(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    char* at = data_ + size_;
    size_ += n;
    return at;
  }
  Text& append(StringView s) {
    const std::size_t n = s.size();
    if (capacity_ - size_ < n) {
      // The text may be appending part of itself, which growing would move.
      const auto from = reinterpret_cast<std::uintptr_t>(s.data());
      const auto own = reinterpret_cast<std::uintptr_t>(data_);
      const bool inside = data_ && from >= own && from < own + size_;
      grow(n);
      if (inside) s = StringView(data_ + (from - own), n);
    }
    if (n) std::memcpy(data_ + size_, s.data(), n);
    size_ += n;
    return *this;
  }
  Text& operator+=(StringView s) { return append(s); }
  Text& operator+=(const char* s) { return append(StringView(s)); }
  Text& operator+=(const Text& s) { return append(s.view()); }
  Text& operator+=(char c) {
    push_back(c);
    return *this;
  }

  std::size_t find(StringView needle, std::size_t from = 0) const {
    return view().find(needle, from);
  }
  bool starts_with(StringView prefix) const { return view().substr(0, prefix.size()) == prefix; }

  friend Text operator+(Text a, StringView b) { return std::move(a.append(b)); }
  friend Text operator+(Text a, const char* b) { return std::move(a.append(b)); }
  friend Text operator+(Text a, const Text& b) { return std::move(a.append(b.view())); }
  friend Text operator+(Text a, char b) { return std::move(a += b); }
  friend Text operator+(StringView a, const Text& b) { return std::move(Text(a).append(b)); }
  friend Text operator+(const char* a, const Text& b) { return std::move(Text(a).append(b)); }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator==(const Text& a, StringView b) { return a.view() == b; }
  friend bool operator==(StringView a, const Text& b) { return a == b.view(); }
  friend bool operator==(const Text& a, const char* b) { return a.view() == b; }
  friend bool operator==(const char* a, const Text& b) { return a == b.view(); }
  friend bool operator!=(const Text& a, const Text& b) { return !(a == b); }
  friend bool operator!=(const Text& a, StringView b) { return !(a == b); }
  friend bool operator!=(StringView a, const Text& b) { return !(a == b); }
  friend bool operator!=(const Text& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const Text& b) { return !(a == b); }
  friend bool operator<(const Text& a, const Text& b) { return a.view() < b.view(); }

  // For any output stream (the tests' printers), without including one here.
  template <class Stream>
  friend auto operator<<(Stream& out, const Text& t)
      -> decltype(out.write(static_cast<const char*>(nullptr), 1)) {
    return out.write(t.data(), static_cast<long>(t.size()));
  }

 private:
  // Room for `more` bytes past the end; capacities at least double, so appending stays linear.
  void grow(std::size_t more) {
    const std::size_t need = size_ + more, doubled = 2 * capacity_;
    reallocate(need > doubled ? need : doubled);
  }
  // Messages are short: the first buffer holds most of them whole. A text appended to with
  // nothing allocated in between grows where it stands; otherwise its old buffer is left to the
  // arena (capacities double, so at most as much again).
  void reallocate(std::size_t capacity) {
    if (capacity < 32) capacity = 32;
    if (data_ && arena_extend(data_, capacity_, capacity)) {
      capacity_ = capacity;
      return;
    }
    char* fresh = static_cast<char*>(arena_allocate(capacity));
    if (size_) std::memcpy(fresh, data_, size_);
    data_ = fresh;
    capacity_ = capacity;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The decimal digits of `value`.
inline Text decimal_text(std::uint64_t value) {
  char digits[20];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  Text out;
  out.reserve(n);
  while (n > 0) out.push_back(digits[--n]);
  return out;
}

}  // namespace memcraft
