#include "layout/discriminant.h"

namespace memcraft {
namespace {

constexpr i128 kMax = static_cast<i128>(~static_cast<u128>(0) >> 1);
constexpr i128 kMin = -kMax - 1;
constexpr u128 kMinMagnitude = static_cast<u128>(kMax) + 1;

const char kTooLarge[] = "number too large to fit in target type";
const char kTooSmall[] = "number too small to fit in target type";

// An integer or byte literal token.
Result<i128> literal_value(const TokenTree& t) {
  if (std::optional<IntegerLiteral> lit = parse_integer_literal(t.text)) {
    if (lit->negative) {
      if (lit->overflow || lit->magnitude > kMinMagnitude) return SpannedError::at(t.span, kTooSmall);
      // Negate in unsigned arithmetic so -2^127 has a magnitude too.
      return static_cast<i128>(~lit->magnitude + 1);
    }
    if (lit->overflow || lit->magnitude > static_cast<u128>(kMax)) return SpannedError::at(t.span, kTooLarge);
    return static_cast<i128>(lit->magnitude);
  }
  if (std::optional<unsigned char> byte = parse_byte_literal(t.text)) return static_cast<i128>(*byte);
  return SpannedError::call_site("Not an integer expression");
}

}  // namespace

Result<i128> parse_int_expr(const TokenStream& expr) {
  // The accepted forms are a chain of unary minus over one literal, so the tokens are some
  // `-` puncts and then exactly one literal. Anything else (groups, visible or invisible,
  // included) is some other expression.
  std::size_t minuses = 0;
  while (minuses < expr.size() && expr[minuses].is_punct('-')) ++minuses;
  if (expr.size() != minuses + 1 || !expr[minuses].is_literal())
    return SpannedError::call_site("Not an integer expression");
  const TokenTree& literal = expr[minuses];
  MC_TRY(i128 value, literal_value(literal));
  if (minuses == 0) return value;
  // Only a literal carrying its own sign can be -2^127, whose negation has no i128 value: the
  // innermost negation already overflows, so the literal is too large for what it becomes.
  if (value == kMin) return SpannedError::at(literal.span, kTooLarge);
  return minuses % 2 == 1 ? -value : value;
}

std::optional<Result<VariantDiscriminant>> VariantDiscriminantIterator::next() {
  if (pos_ >= variants_.size()) return std::nullopt;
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
