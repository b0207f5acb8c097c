// A value that may be absent, with only what the engine asks of one. The standard optional is
// several layers of templates per type, each emitted as functions in an unoptimised build;
// this one is a value and a flag, so it is as trivial as the type it holds and every member is
// inlined. The types held are cheap to default-construct (an absent option holds a default
// value).
#pragma once

#include <utility>

#include "base/always_inline.h"

namespace memcraft {

// `return none;` or `Option<T> x = none;`: no value.
struct None {};
constexpr None none{};

template <class T>
class Option {
 public:
  Option() = default;
  MC_ALWAYS_INLINE Option(None) {}  // NOLINT: implicit by design
  MC_ALWAYS_INLINE Option(T value) : value_(std::move(value)), has_(true) {}  // NOLINT

  MC_ALWAYS_INLINE bool has_value() const { return has_; }
  MC_ALWAYS_INLINE explicit operator bool() const { return has_; }
  MC_ALWAYS_INLINE T& value() & { return value_; }
  MC_ALWAYS_INLINE const T& value() const& { return value_; }
  MC_ALWAYS_INLINE T&& value() && { return std::move(value_); }
  MC_ALWAYS_INLINE T& operator*() & { return value_; }
  MC_ALWAYS_INLINE const T& operator*() const& { return value_; }
  MC_ALWAYS_INLINE T&& operator*() && { return std::move(value_); }
  MC_ALWAYS_INLINE T* operator->() { return &value_; }
  MC_ALWAYS_INLINE const T* operator->() const { return &value_; }

  // Sets a default value and returns it, to be filled in place.
  T& emplace() {
    value_ = T{};
    has_ = true;
    return value_;
  }

  // Equal to a value only when one is held and it is equal.
  template <class U>
  friend bool operator==(const Option& a, const U& b) {
    return a.has_ && a.value_ == b;
  }
  template <class U>
  friend bool operator!=(const Option& a, const U& b) {
    return !(a == b);
  }

 private:
  T value_{};
  bool has_ = false;
};

}  // namespace memcraft
