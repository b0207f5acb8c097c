#include "traits/contiguous.h"

#include <utility>

#include "base/derives.h"
#include "base/sort.h"
#include "base/text.h"
#include "base/vec.h"
#include "driver/crate_path.h"
#include "layout/discriminant.h"
#include "layout/repr.h"
#include "layout/shape.h"
#include "layout/tag_type.h"
#include "tokens/literal.h"
#include "tokens/quote.h"

namespace memcraft {
namespace {

const char kNotContiguous[] = "Contiguous requires the enum discriminants to be contiguous";

// What to tell the user besides the fixed message: the smallest value in the range that no
// variant has. (Values that fill their range but repeat are the compiler's to report.)
Text not_contiguous_message(Vec<i128> values) {
  heap_sort(values.data(), values.size());
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    // values[i] < values[i + 1], so values[i] + 1 cannot overflow.
    if (values[i + 1] != values[i] && values[i + 1] != values[i] + 1)
      return Text(kNotContiguous) + ": no variant has the value " + decimal(values[i] + 1);
  }
  return kNotContiguous;
}

// Whether `value` is a value of the integer type. Where `overflowing_literals` is allowed the
// compiler wraps a literal that is not, and the variant's value is then another than the one the
// range is computed from (`#[repr(u8)]` with 255 and 256 would publish 255..=0). `usize` and
// `isize` are taken at 64 bits.
bool fits(IntegerRepr kind, i128 value) {
  const unsigned bits = integer_repr_bits(kind);
  const bool is_signed = integer_repr_is_signed(kind);
  if (bits == 128) return is_signed || value >= 0;
  if (is_signed) {
    const i128 half = static_cast<i128>(static_cast<u128>(1) << (bits - 1));
    return value >= -half && value < half;
  }
  return value >= 0 && value <= static_cast<i128>((static_cast<u128>(1) << bits) - 1);
}

}  // namespace

Result<TokenStream> Contiguous::ident(const DeriveItem& /*item*/, TokenSlice crate_path) {
  return crate_item_path(crate_path, runtime_trait(MEMCRAFT_CONTIGUOUS));
}

Result<ImplParts> Contiguous::trait_impl(const DeriveItem& item, const ItemFacts& facts) {
  const TokenSlice crate_path = facts.crate_path;
  MC_TRY(Representation repr, facts.repr);
  Option<IntegerRepr> int_kind = repr.repr.as_integer();
  if (!int_kind) return SpannedError::call_site("Contiguous requires the enum to be #[repr(Int)]");
  MC_TRY(const Vec<Variant>* variants, get_enum_variants(item));
  if (enum_has_fields(*variants))
    return SpannedError::between(item.first_span, item.last_span,
                                 "Only fieldless enums are supported");

  i128 min = kI128Max;
  i128 max = kI128Min;
  Vec<i128> values;
  values.reserve(variants->size());
  for (const VariantDiscriminant& d : facts.discriminants.values) {
    if (!fits(*int_kind, d.value)) {
      const char* message = "Contiguous requires the enum discriminants to fit in its integer type";
      if (d.variant->discriminant) return SpannedError::over(*d.variant->discriminant, message);
      return SpannedError::at(d.variant->name.span, message);
    }
    if (d.value < min) min = d.value;
    if (d.value > max) max = d.value;
    values.push_back(d.value);
  }
  if (facts.discriminants.error) return *facts.discriminants.error;
  const u128 count = values.size();
  // Without variants there is no range at all. Otherwise the spread is formed in unsigned
  // arithmetic, where it is exact even between the two ends of i128.
  if (count == 0) return SpannedError::call_site(kNotContiguous);
  if (static_cast<u128>(max) - static_cast<u128>(min) != count - 1)
    return SpannedError::call_site(not_contiguous_message(std::move(values)));

  TokenStream int_type = primitive_integer_type(*int_kind);
  ImplParts parts;
  if (repr.align) {
    // `#[repr(Int, align(N))]`: a value is an `Int` only when the alignment adds nothing.
    parts.items = quote(
        "const _: () = ::core::assert!(::core::mem::size_of::< #name >() == "
        "::core::mem::size_of::< #int >() "
        "&& ::core::mem::align_of::< #name >() == ::core::mem::align_of::< #int >(), "
        "\"derive(Contiguous) was applied to a type with padding\");",
        {{"name", item.name}, {"int", int_type}});
  }
  // With an alignment the enum may be larger than `Int`, which `transmute` would refuse with an
  // error of its own beside the assertion's; a copy of `Int`'s bytes is the same conversion
  // when the sizes agree, and the assertion stops the build when they do not.
  TokenStream conversion =
      repr.align ? quote("::core::mem::transmute_copy::< #int, Self >(&value)", {{"int", int_type}})
                 : quote("::core::mem::transmute::< #int, Self >(value)", {{"int", int_type}});
  // Every associated item through the trait: a variant named `MIN_VALUE` or `Int` would be
  // what `Self::MIN_VALUE` or `Self::Int` means.
  parts.body = quote(
      "type Int = #int; "
      "#[allow(clippy::missing_docs_in_private_items)] const MIN_VALUE: #int = #min; "
      "#[allow(clippy::missing_docs_in_private_items)] const MAX_VALUE: #int = #max; "
      "#[inline] fn from_integer(value: #int) -> ::core::option::Option<Self> { "
      "#[allow(clippy::manual_range_contains)] "
      "if <Self as #crate::Contiguous>::MIN_VALUE <= value && value <= <Self as "
      "#crate::Contiguous>::MAX_VALUE { "
      "::core::option::Option::Some(unsafe { #conversion }) } "
      "else { ::core::option::Option::None } } "
      "#[inline] fn into_integer(self) -> #int { self as #int }",
      {{"int", int_type},
       {"crate", crate_path},
       {"conversion", conversion},
       {"min", integer_token(min, item.first_span)},
       {"max", integer_token(max, item.first_span)}});
  return parts;
}

}  // namespace memcraft
