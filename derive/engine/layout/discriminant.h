// Evaluating enum discriminants from the syntax: integer and byte literals, and unary minus.
#pragma once

#include <cstddef>
#include <utility>

#include "base/option.h"
#include "base/vec.h"
#include "syntax/error.h"
#include "syntax/item.h"
#include "tokens/literal.h"

namespace memcraft {

// The value of an explicit discriminant expression (the tokens after `=`).
Result<i128> parse_int_expr(TokenSlice expr);

struct VariantDiscriminant {
  const Variant* variant;
  i128 value;
};

// Walks the variants in order, lazily: a variant's expression is read when its item is asked
// for. Implicit discriminants count on from the last one, wrapping at 128 bits.
class VariantDiscriminantIterator {
 public:
  explicit VariantDiscriminantIterator(const Vec<Variant>& variants) : variants_(variants) {}

  // Nothing when all variants are done; otherwise the next pair or the error of its variant
  // (which leaves `last_value` unchanged).
  Option<Result<VariantDiscriminant>> next();

 private:
  const Vec<Variant>& variants_;
  std::size_t pos_ = 0;
  i128 last_value_ = -1;
};

// Every variant's discriminant, evaluated in order once: the values up to the first variant
// that cannot be evaluated, and that variant's error. A reader walks `values` and then raises
// `error`, as it would have walked the variants with the iterator.
struct EnumDiscriminants {
  Vec<VariantDiscriminant> values;
  Option<SpannedError> error;
};
EnumDiscriminants get_enum_discriminants(const Vec<Variant>& variants);

}  // namespace memcraft
