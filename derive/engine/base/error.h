// Errors are values: one message over a span range, rendered as one compile_error!.
#pragma once

#include <cstddef>
#include <utility>

#include "base/span.h"
#include "base/text.h"
#include "base/vec.h"

namespace memcraft {

// How deep groups, and generic brackets `<...>`, may nest in what the derives read. Every pass
// over a request either works without recursion or recurses in frames small enough for this
// many levels on a compiler thread's stack.
constexpr std::size_t kMaxNesting = 4096;

}  // namespace memcraft

namespace memcraft {

struct SpannedError {
  Text message;
  SpanId start = kCallSite;
  SpanId end = kCallSite;

  static SpannedError at(SpanId span, Text message) {
    return SpannedError{std::move(message), span, span};
  }
  static SpannedError call_site(Text message) {
    return SpannedError{std::move(message), kCallSite, kCallSite};
  }
  static SpannedError between(SpanId start, SpanId end, Text message) {
    return SpannedError{std::move(message), start, end};
  }
  // Spanned from the first to the last token of a node (the call site when it has none).
  template <class Tokens>
  static SpannedError over(const Tokens& tokens, Text message) {
    if (tokens.empty()) return call_site(std::move(message));
    return between(tokens.front().first_span(), tokens.back().last_span(), std::move(message));
  }

  // Rendered as tokens by `to_compile_error` (syntax/error.h).
};

// "nesting too deep (more than N levels)", at the group or `<` that goes past the limit.
inline SpannedError nesting_too_deep(SpanId span) {
  return SpannedError::at(span,
                          "nesting too deep (more than " + decimal_text(kMaxNesting) + " levels)");
}

// Either a value or the one error that ended the request.
template <class T>
class [[nodiscard]] Result {
 public:
  // Empty storage (an `Option<Result<T>>` that holds none), never returned.
  Result() : ok_(false) {}
  Result(T value) : value_(std::move(value)), ok_(true) {}  // NOLINT: implicit by design
  Result(SpannedError error) : error_(std::move(error)), ok_(false) {}  // NOLINT

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  T& value() & { return value_; }
  const T& value() const& { return value_; }
  T&& value() && { return std::move(value_); }
  T& operator*() & { return value_; }
  const T& operator*() const& { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }
  const SpannedError& error() const { return error_; }
  SpannedError take_error() { return std::move(error_); }

 private:
  T value_{};
  SpannedError error_{};
  bool ok_;
};

// Result<void>.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace memcraft

// MC_TRY(var, expr): returns the error of `expr` from the enclosing function, or binds its
// value to `var`. MC_TRY_STATUS(expr): the same for a `Status`, which has no value to bind.
#define MC_CONCAT_INNER(a, b) a##b
#define MC_CONCAT(a, b) MC_CONCAT_INNER(a, b)
#define MC_TRY_IMPL(tmp, var, expr)       \
  auto tmp = (expr);                      \
  if (!tmp.ok()) return tmp.take_error(); \
  var = std::move(tmp).value()
#define MC_TRY(var, expr) MC_TRY_IMPL(MC_CONCAT(mc_try_, __LINE__), var, expr)
#define MC_TRY_STATUS(expr)                                     \
  do {                                                          \
    auto mc_try_status = (expr);                                \
    if (!mc_try_status.ok()) return mc_try_status.take_error(); \
  } while (0)
