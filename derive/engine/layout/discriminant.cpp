#include "layout/discriminant.h"

namespace memcraft {
namespace {

const char kTooLarge[] = "number too large to fit in target type";
const char kTooSmall[] = "number too small to fit in target type";
const char kNotInteger[] = "Not an integer expression";

// An integer or byte literal under `negations` unary minuses. Negation is exact: the literal
// 2^127 under one minus is -2^127, as rustc reads `i128::MIN` written out.
Result<i128> negated_literal(const TokenTree& t, std::size_t negations) {
  bool odd = negations % 2 == 1;
  if (Option<IntegerLiteral> lit = parse_integer_literal(t.text)) {
    if (lit->negative) {
      // A token with its own sign (only another macro makes one): -2^127 cannot be negated.
      if (lit->overflow || lit->magnitude > kI128MinMagnitude)
        return SpannedError::at(t.span, kTooSmall);
      if (lit->magnitude == kI128MinMagnitude)
        return negations == 0 ? Result<i128>(kI128Min) : SpannedError::at(t.span, kTooLarge);
      odd = !odd;
    } else if (lit->overflow || lit->magnitude > static_cast<u128>(kI128Max)) {
      // 2^127 is -2^127 under exactly one minus; any further minus overflows.
      if (!lit->overflow && lit->magnitude == kI128MinMagnitude && negations == 1) return kI128Min;
      return SpannedError::at(t.span, kTooLarge);
    }
    i128 magnitude = static_cast<i128>(lit->magnitude);
    return odd ? -magnitude : magnitude;
  }
  if (Option<unsigned char> byte = parse_byte_literal(t.text)) {
    i128 value = static_cast<i128>(*byte);
    return odd ? -value : value;
  }
  return SpannedError::call_site(kNotInteger);
}

}  // namespace

Result<i128> parse_int_expr(TokenSlice expr) {
  // The accepted forms are a chain of unary minus over one literal. A declarative macro's
  // `$d:literal` or `$d:expr` arrives in an invisible group, which reads as its contents; any
  // other group, or anything else beside the literal, is some other expression. Looping rather
  // than recursing: invisible groups nest as deep as macros do.
  const TokenSlice* tokens = &expr;
  std::size_t negations = 0;
  while (true) {
    std::size_t i = 0;
    while (i < tokens->size() && (*tokens)[i].is_punct('-')) ++i;
    if (tokens->size() != i + 1) return SpannedError::call_site(kNotInteger);
    negations += i;
    const TokenTree& operand = (*tokens)[i];
    if (operand.is_literal()) return negated_literal(operand, negations);
    if (!operand.is_group(Delimiter::None)) return SpannedError::call_site(kNotInteger);
    tokens = &operand.stream;
  }
}

EnumDiscriminants get_enum_discriminants(const Vec<Variant>& variants) {
  EnumDiscriminants out;
  out.values.reserve(variants.size());
  VariantDiscriminantIterator it(variants);
  while (Option<Result<VariantDiscriminant>> next = it.next()) {
    if (!*next) {
      out.error = next->take_error();
      break;
    }
    out.values.push_back(std::move(*next).value());
  }
  return out;
}

Option<Result<VariantDiscriminant>> VariantDiscriminantIterator::next() {
  if (pos_ >= variants_.size()) return none;
  const Variant& variant = variants_[pos_++];
  if (variant.discriminant) {
    Result<i128> value = parse_int_expr(*variant.discriminant);
    if (!value) return Result<VariantDiscriminant>(value.take_error());
    last_value_ = *value;
  } else {
    // Two's complement wrap: after 2^127 - 1 comes -2^127.
    last_value_ = static_cast<i128>(static_cast<u128>(last_value_) + 1);
  }
  return Result<VariantDiscriminant>(VariantDiscriminant{&variant, last_value_});
}

}  // namespace memcraft
