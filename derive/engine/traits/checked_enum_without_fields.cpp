#include "traits/checked_enum_without_fields.h"

#include <utility>

#include "base/sort.h"
#include "checks/padding.h"
#include "driver/crate_path.h"
#include "layout/discriminant.h"
#include "layout/packing.h"
#include "layout/repr.h"
#include "layout/tag_type.h"
#include "tokens/literal.h"
#include "tokens/quote.h"
#include "traits/checked_bit_pattern.h"

namespace memcraft {
namespace {

// Up to this many scattered values the test is one `matches!`; beyond, a sorted slice searched
// by the runtime: on many values the pattern costs the user's `cargo check` far more than the
// slice does, on a few the two cost the same (docs/benchmarks.md).
constexpr std::size_t kMaxPatternValues = 16;

Result<TokenStream> validity_test(const EnumDiscriminants& discriminants, SpanId item_span) {
  i128 min = kI128Max;
  i128 max = kI128Min;
  u128 count = 0;
  Vec<i128> values;
  values.reserve(discriminants.values.size());
  for (const VariantDiscriminant& d : discriminants.values) {
    if (d.value < min) min = d.value;
    if (d.value > max) max = d.value;
    ++count;
    values.push_back(d.value);
  }
  if (discriminants.error) return *discriminants.error;
  if (count == 0) return quote("false");
  // The spread in unsigned arithmetic is exact even when the values reach both ends of i128.
  const u128 spread = static_cast<u128>(max) - static_cast<u128>(min);
  if (spread == count - 1) {
    return quote("*bits >= #min && *bits <= #max",
                 {{"min", integer_token(min, item_span)}, {"max", integer_token(max, item_span)}});
  }
  // Both forms are flat: the alternatives of one pattern, or the elements of one slice.
  Vec<TokenStream> literals;
  literals.reserve(values.size());
  if (values.size() <= kMaxPatternValues) {
    for (i128 v : values) literals.push_back({integer_token(v, item_span)});
    TokenStream first = std::move(literals.front());
    Vec<TokenStream> rest;
    rest.reserve(literals.size() - 1);
    for (std::size_t i = 1; i < literals.size(); ++i) rest.push_back(std::move(literals[i]));
    return quote("::core::matches!(*bits, #first #( | #rest )*)",
                 {{"first", first}, {"rest", rest}});
  }
  // Sorted as the tag type orders them: the literals of an unsigned tag are never negative
  // (the compiler refuses those), so the signed order is the tag's order.
  heap_sort(values.data(), values.size());
  for (i128 v : values) literals.push_back({integer_token(v, item_span)});
  // The slice's own binary search, which nothing of the user's or of a crate path can stand in
  // for.
  return quote("::core::result::Result::is_ok(&<[_]>::binary_search(&[ #( #value ),* ], bits))",
               {{"value", literals}});
}

}  // namespace

Result<ImplParts> generate_checked_bit_pattern_enum_without_fields(
    const DeriveItem& item, const Vec<Variant>& /*variants*/, const Representation& repr,
    const EnumDiscriminants& discriminants, TokenSlice crate_path) {
  MC_TRY(TokenStream test, validity_test(discriminants, item.first_span));
  MC_TRY(EnumDiscriminant discriminant,
         get_enum_discriminant(item, repr, discriminants, crate_path));
  ImplParts parts;
  parts.items = std::move(discriminant.extra_definitions);
  if (fieldless_enum_may_outgrow_its_tag(repr)) {
    // Then the enum may be larger than its bits: the compiler compares the enum with its tag
    // alone (the same variants without the alignment).
    MC_TRY(TokenStream tag_enum, generate_enum_discriminant(item, repr));
    quote_into(
        parts.items, "const _: () = { #tag_enum #assert };",
        {{"tag_enum", tag_enum},
         {"assert", generate_assert_enum_is_its_tag(item, "CheckedBitPattern", crate_path)}});
  }
  if (repr.repr.kind == ReprKind::C && !is_default_crate_path(crate_path))
    extend(parts.items, assert_tag_is_an_integer(discriminant.type, TokenStream{item.name}));
  quote_into(
      parts.body,
      "type Bits = #discriminant_type; "
      "#[inline] #[allow(clippy::double_comparisons)] "
      "fn is_valid_bit_pattern(bits: &<Self as #crate::CheckedBitPattern>::Bits) -> "
      "::core::primitive::bool "
      "{ #validity_test }",
      {{"discriminant_type", discriminant.type}, {"crate", crate_path}, {"validity_test", test}});
  return parts;
}

}  // namespace memcraft
