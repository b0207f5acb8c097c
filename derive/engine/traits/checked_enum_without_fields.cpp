#include "traits/checked_enum_without_fields.h"

#include <utility>

#include "layout/discriminant.h"
#include "layout/discriminant_helpers.h"
#include "tokens/literal.h"
#include "tokens/quote.h"

namespace memcraft {
namespace {


// `*bits >= #min && *bits <= #max` when the values form one run, else `matches!` over them.
Result<TokenStream> validity_test(const std::vector<Variant>& variants, SpanId item_span) {
  i128 min = kI128Max;
  i128 max = kI128Min;
  u128 count = 0;
  std::vector<TokenStream> literals;
  literals.reserve(variants.size());
  VariantDiscriminantIterator discriminants(variants);
  while (std::optional<Result<VariantDiscriminant>> next = discriminants.next()) {
    MC_TRY(VariantDiscriminant d, std::move(*next));
    if (d.value < min) min = d.value;
    if (d.value > max) max = d.value;
    ++count;
    literals.push_back({integer_token(d.value, item_span)});
  }
  if (count == 0) return quote("false");
  // The spread in unsigned arithmetic is exact even when the values reach both ends of i128.
  const u128 spread = static_cast<u128>(max) - static_cast<u128>(min);
  if (spread == count - 1) {
    return quote("*bits >= #min && *bits <= #max",
                 {{"min", integer_token(min, item_span)}, {"max", integer_token(max, item_span)}});
  }
  TokenStream first = std::move(literals.front());
  std::vector<TokenStream> rest(std::make_move_iterator(literals.begin() + 1),
                                std::make_move_iterator(literals.end()));
  return quote("matches!(*bits, #first #( | #rest )*)", {{"first", first}, {"rest", rest}});
}

}  // namespace

Result<ImplParts> generate_checked_bit_pattern_enum_without_fields(const DeriveItem& item,
                                                                   const std::vector<Variant>& variants,
                                                                   const TokenStream& crate_path) {
  MC_TRY(TokenStream test, validity_test(variants, item.first_span));
  MC_TRY(EnumDiscriminant discriminant, get_enum_discriminant(item, crate_path));
  ImplParts parts;
  parts.items = std::move(discriminant.extra_definitions);
  parts.body = quote(
      "type Bits = #discriminant_type; "
      "#[inline] #[allow(clippy::double_comparisons)] "
      "fn is_valid_bit_pattern(bits: &Self::Bits) -> bool { #validity_test }",
      {{"discriminant_type", discriminant.type}, {"validity_test", test}});
  return parts;
}

}  // namespace memcraft
