// A view of bytes someone else owns: token texts in the request, templates, words. The engine's
// own rather than the standard one, whose header (with the character traits and iterators it
// brings) was two thirds of what the standard headers cost each unit of the engine's build.
// The accessors are inlined even unoptimised; `substr` clamps instead of throwing.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

#include "base/always_inline.h"

namespace memcraft {

class StringView {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  constexpr StringView() = default;
  MC_ALWAYS_INLINE constexpr StringView(const char* data, std::size_t size)
      : data_(data), size_(size) {}
  // NOLINTNEXTLINE(google-explicit-constructor): a C string is a view.
  MC_ALWAYS_INLINE StringView(const char* text) : data_(text), size_(std::strlen(text)) {}
#ifdef MEMCRAFT_STANDARD_STRINGS
  // The tests and tools (CMake defines this) pass and take the standard strings; build.rs leaves
  // these templates out, since overload resolution tries them at every conversion and they
  // cost the engine's build more than the standard header they replace.
  template <class S, class = decltype(static_cast<const char*>(std::declval<const S&>().data())),
            class = decltype(static_cast<std::size_t>(std::declval<const S&>().size()))>
  StringView(const S& text) : data_(text.data()), size_(text.size()) {}  // NOLINT
  template <class S, class = typename S::traits_type>
  operator S() const {  // NOLINT(google-explicit-constructor)
    return S(data_, size_);
  }
#endif

  MC_ALWAYS_INLINE constexpr std::size_t size() const { return size_; }
  MC_ALWAYS_INLINE constexpr std::size_t length() const { return size_; }
  MC_ALWAYS_INLINE constexpr bool empty() const { return size_ == 0; }
  MC_ALWAYS_INLINE constexpr const char* data() const { return data_; }
  MC_ALWAYS_INLINE constexpr const char* begin() const { return data_; }
  MC_ALWAYS_INLINE constexpr const char* end() const { return data_ + size_; }
  MC_ALWAYS_INLINE constexpr char operator[](std::size_t i) const { return data_[i]; }
  MC_ALWAYS_INLINE constexpr char front() const { return data_[0]; }
  MC_ALWAYS_INLINE constexpr char back() const { return data_[size_ - 1]; }

  // At most `count` bytes from `pos`; empty past the end.
  constexpr StringView substr(std::size_t pos, std::size_t count = npos) const {
    if (pos > size_) pos = size_;
    if (count > size_ - pos) count = size_ - pos;
    return StringView(data_ + pos, count);
  }
  constexpr void remove_prefix(std::size_t count) {
    data_ += count;
    size_ -= count;
  }
  constexpr void remove_suffix(std::size_t count) { size_ -= count; }

  std::size_t find(char c, std::size_t from = 0) const {
    if (from >= size_) return npos;
    const void* at = std::memchr(data_ + from, c, size_ - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - data_) : npos;
  }
  std::size_t find(StringView needle, std::size_t from = 0) const {
    if (from > size_ || needle.size_ > size_ - from) return npos;
    if (needle.size_ == 0) return from;
    for (std::size_t at = from; at + needle.size_ <= size_; ++at) {
      if (data_[at] == needle.data_[0] && std::memcmp(data_ + at, needle.data_, needle.size_) == 0)
        return at;
    }
    return npos;
  }
  std::size_t rfind(char c) const {
    for (std::size_t at = size_; at > 0; --at)
      if (data_[at - 1] == c) return at - 1;
    return npos;
  }

  // Negative, zero or positive as this view sorts before, with or after `other` (bytes as
  // unsigned, then length).
  int compare(StringView other) const {
    const std::size_t common = size_ < other.size_ ? size_ : other.size_;
    const int bytes = common == 0 ? 0 : std::memcmp(data_, other.data_, common);
    if (bytes != 0) return bytes;
    return size_ < other.size_ ? -1 : size_ > other.size_ ? 1 : 0;
  }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Lengths first, then the bytes.
MC_ALWAYS_INLINE bool operator==(StringView a, StringView b) {
  const std::size_t size = a.size();
  return size == b.size() && (size == 0 || std::memcmp(a.data(), b.data(), size) == 0);
}
MC_ALWAYS_INLINE bool operator!=(StringView a, StringView b) { return !(a == b); }
inline bool operator<(StringView a, StringView b) { return a.compare(b) < 0; }

}  // namespace memcraft
