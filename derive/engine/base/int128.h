// 128-bit integers: the compiler's where it has them, otherwise (MSVC, or when
// MEMCRAFT_FORCE_PORTABLE_INT128 is defined) a pair of 64-bit halves with the same wrapping
// two's-complement arithmetic. Discriminants and literal magnitudes are the only users, so the
// portable type offers what they need and nothing else: any other operation fails to compile in
// the forced build, which the test command runs.
#pragma once

#include <cstdint>
#include <type_traits>

namespace memcraft {

#if defined(__SIZEOF_INT128__) && !defined(MEMCRAFT_FORCE_PORTABLE_INT128)

// `__extension__` keeps -pedantic-errors quiet about the one non-standard type we name.
__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;
constexpr bool kPortableInt128 = false;

#else

constexpr bool kPortableInt128 = true;

class i128;

class u128 {
 public:
  constexpr u128() = default;
  // From any built-in integer, sign-extended as the built-in conversion does.
  template <class T, std::enable_if_t<std::is_integral<T>::value, int> = 0>
  constexpr u128(T v)  // NOLINT: implicit like the built-in type
      : hi_(std::is_signed<T>::value && v < 0 ? ~std::uint64_t{0} : 0),
        lo_(static_cast<std::uint64_t>(v)) {}
  explicit constexpr u128(const i128& v);
  static constexpr u128 from_halves(std::uint64_t hi, std::uint64_t lo) {
    u128 r;
    r.hi_ = hi;
    r.lo_ = lo;
    return r;
  }

  // Truncates as the built-in conversion does.
  template <class T, std::enable_if_t<std::is_integral<T>::value, int> = 0>
  explicit constexpr operator T() const {
    return static_cast<T>(lo_);
  }

  constexpr std::uint64_t high() const { return hi_; }
  constexpr std::uint64_t low() const { return lo_; }

  friend constexpr bool operator==(u128 a, u128 b) { return a.hi_ == b.hi_ && a.lo_ == b.lo_; }
  friend constexpr bool operator!=(u128 a, u128 b) { return !(a == b); }
  friend constexpr bool operator<(u128 a, u128 b) {
    return a.hi_ != b.hi_ ? a.hi_ < b.hi_ : a.lo_ < b.lo_;
  }
  friend constexpr bool operator>(u128 a, u128 b) { return b < a; }
  friend constexpr bool operator<=(u128 a, u128 b) { return !(b < a); }
  friend constexpr bool operator>=(u128 a, u128 b) { return !(a < b); }

  friend constexpr u128 operator~(u128 a) { return from_halves(~a.hi_, ~a.lo_); }
  friend constexpr u128 operator+(u128 a, u128 b) {
    std::uint64_t lo = a.lo_ + b.lo_;
    return from_halves(a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo);
  }
  friend constexpr u128 operator-(u128 a) { return ~a + 1; }
  friend constexpr u128 operator-(u128 a, u128 b) { return a + -b; }
  friend constexpr u128 operator*(u128 a, u128 b) {
    // The low 128 bits of the product: a full 64x64 product of the low halves, plus the
    // cross terms, which only reach the high half.
    const std::uint64_t mask = 0xFFFFFFFFu;
    std::uint64_t a0 = a.lo_ & mask, a1 = a.lo_ >> 32, b0 = b.lo_ & mask, b1 = b.lo_ >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t middle = (p00 >> 32) + (p01 & mask) + (p10 & mask);
    std::uint64_t lo = (p00 & mask) | (middle << 32);
    std::uint64_t hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    return from_halves(hi + a.hi_ * b.lo_ + a.lo_ * b.hi_, lo);
  }
  friend constexpr u128 operator<<(u128 a, int n) {
    if (n <= 0) return a;
    if (n >= 128) return u128{};
    if (n >= 64) return from_halves(a.lo_ << (n - 64), 0);
    return from_halves((a.hi_ << n) | (a.lo_ >> (64 - n)), a.lo_ << n);
  }
  friend constexpr u128 operator>>(u128 a, int n) {
    if (n <= 0) return a;
    if (n >= 128) return u128{};
    if (n >= 64) return from_halves(0, a.hi_ >> (n - 64));
    return from_halves(a.hi_ >> n, (a.lo_ >> n) | (a.hi_ << (64 - n)));
  }
  friend constexpr u128 operator/(u128 a, u128 b);
  friend constexpr u128 operator%(u128 a, u128 b);

  constexpr u128& operator+=(u128 b) { return *this = *this + b; }
  constexpr u128& operator-=(u128 b) { return *this = *this - b; }
  constexpr u128& operator*=(u128 b) { return *this = *this * b; }
  constexpr u128& operator/=(u128 b) { return *this = *this / b; }
  constexpr u128& operator++() { return *this += 1; }
  constexpr u128& operator--() { return *this -= 1; }

 private:
  std::uint64_t hi_ = 0;
  std::uint64_t lo_ = 0;
};

struct U128Division {
  u128 quotient;
  u128 remainder;
};
// Long division, one bit at a time: only decimal printing divides, by ten.
constexpr U128Division divide(u128 a, u128 b) {
  U128Division d;
  if (b == 0) return d;  // the built-in type has undefined behaviour here; we give 0
  for (int bit = 127; bit >= 0; --bit) {
    d.remainder = (d.remainder << 1) + ((a >> bit).low() & 1);
    if (d.remainder >= b) {
      d.remainder -= b;
      d.quotient = d.quotient + (u128(1) << bit);
    }
  }
  return d;
}
constexpr u128 operator/(u128 a, u128 b) { return divide(a, b).quotient; }
constexpr u128 operator%(u128 a, u128 b) { return divide(a, b).remainder; }

// Two's complement over the same bits; ordered as signed.
class i128 {
 public:
  constexpr i128() = default;
  template <class T, std::enable_if_t<std::is_integral<T>::value, int> = 0>
  constexpr i128(T v) : bits_(v) {}  // NOLINT: implicit like the built-in type
  // Reinterprets the bits, as the built-in conversion does.
  explicit constexpr i128(u128 bits) : bits_(bits) {}

  template <class T, std::enable_if_t<std::is_integral<T>::value, int> = 0>
  explicit constexpr operator T() const {
    return static_cast<T>(bits_);
  }
  constexpr u128 bits() const { return bits_; }

  friend constexpr bool operator==(i128 a, i128 b) { return a.bits_ == b.bits_; }
  friend constexpr bool operator!=(i128 a, i128 b) { return a.bits_ != b.bits_; }
  friend constexpr bool operator<(i128 a, i128 b) { return a.biased() < b.biased(); }
  friend constexpr bool operator>(i128 a, i128 b) { return b < a; }
  friend constexpr bool operator<=(i128 a, i128 b) { return !(b < a); }
  friend constexpr bool operator>=(i128 a, i128 b) { return !(a < b); }

  // Wrapping, where the built-in type's overflow is undefined: callers check ranges first.
  friend constexpr i128 operator~(i128 a) { return i128(~a.bits_); }
  friend constexpr i128 operator-(i128 a) { return i128(-a.bits_); }
  friend constexpr i128 operator+(i128 a, i128 b) { return i128(a.bits_ + b.bits_); }
  friend constexpr i128 operator-(i128 a, i128 b) { return i128(a.bits_ - b.bits_); }
  friend constexpr i128 operator*(i128 a, i128 b) { return i128(a.bits_ * b.bits_); }
  constexpr i128& operator+=(i128 b) { return *this = *this + b; }
  constexpr i128& operator-=(i128 b) { return *this = *this - b; }
  constexpr i128& operator++() { return *this += 1; }
  constexpr i128& operator--() { return *this -= 1; }

 private:
  // Flipping the sign bit maps signed order onto unsigned order.
  constexpr u128 biased() const {
    return u128::from_halves(bits_.high() ^ (std::uint64_t{1} << 63), bits_.low());
  }
  u128 bits_;
};

constexpr u128::u128(const i128& v) : hi_(v.bits().high()), lo_(v.bits().low()) {}

#endif

// The limits, in one place.
constexpr u128 kU128Max = ~static_cast<u128>(0);
constexpr i128 kI128Max = static_cast<i128>(kU128Max >> 1);
constexpr i128 kI128Min = -kI128Max - 1;
// 2^127: the magnitude of kI128Min, which no positive i128 has.
constexpr u128 kI128MinMagnitude = static_cast<u128>(kI128Max) + 1;

}  // namespace memcraft
