#include "traits/contiguous.h"

#include <utility>

#include "front/crate_path.h"
#include "layout/discriminant.h"
#include "layout/repr.h"
#include "layout/shape.h"
#include "tokens/literal.h"
#include "tokens/quote.h"

namespace memcraft {
namespace {


}  // namespace

Result<TokenStream> Contiguous::ident(const DeriveItem& /*item*/, const TokenStream& crate_path) {
  return crate_item_path(crate_path, "Contiguous");
}

Result<ImplParts> Contiguous::trait_impl(const DeriveItem& item, const TokenStream& /*crate_path*/) {
  MC_TRY(Representation repr, get_repr(item.attrs));
  std::optional<IntegerRepr> int_kind = repr.repr.as_integer();
  if (!int_kind) return SpannedError::call_site("Contiguous requires the enum to be #[repr(Int)]");
  MC_TRY(const std::vector<Variant>* variants, get_enum_variants(item));
  if (enum_has_fields(*variants))
    return SpannedError::between(item.first_span, item.last_span, "Only fieldless enums are supported");

  i128 min = kI128Max;
  i128 max = kI128Min;
  u128 count = 0;
  VariantDiscriminantIterator discriminants(*variants);
  while (std::optional<Result<VariantDiscriminant>> next = discriminants.next()) {
    MC_TRY(VariantDiscriminant d, std::move(*next));
    if (d.value < min) min = d.value;
    if (d.value > max) max = d.value;
    ++count;
  }
  // Without variants there is no range at all. Otherwise the spread is formed in unsigned
  // arithmetic, where it is exact even between the two ends of i128.
  if (count == 0 || static_cast<u128>(max) - static_cast<u128>(min) != count - 1)
    return SpannedError::call_site("Contiguous requires the enum discriminants to be contiguous");

  TokenTree int_type = print_integer_repr(*int_kind);
  ImplParts parts;
  parts.body = quote(
      "type Int = #int; "
      "#[allow(clippy::missing_docs_in_private_items)] const MIN_VALUE: #int = #min; "
      "#[allow(clippy::missing_docs_in_private_items)] const MAX_VALUE: #int = #max; "
      "#[inline] fn from_integer(value: Self::Int) -> Option<Self> { "
      "#[allow(clippy::manual_range_contains)] "
      "if Self::MIN_VALUE <= value && value <= Self::MAX_VALUE { "
      "Some(unsafe { ::core::mem::transmute(value) }) } else { None } } "
      "#[inline] fn into_integer(self) -> Self::Int { self as #int }",
      {{"int", int_type},
       {"min", integer_token(min, item.first_span)},
       {"max", integer_token(max, item.first_span)}});
  return parts;
}

}  // namespace memcraft
