/*
 * Fills one template with the item's name and generics to make a `PartialEq` that compares bytes,
 * with an `Eq` under the same where clause.
 */
#include "traits/byte_eq.h"

#include "driver/crate_path.h"
#include "tokens/quote.h"
#include "traits/byte_view.h"

namespace memcraft {
namespace {

// Equality is of bytes, not of field values: an `f32` NaN equals itself when the bits match, while
// 0.0 and -0.0 differ.
const char kByteEq[] =
    "impl #impl_generics ::core::cmp::PartialEq for #name #ty_generics #where_clause {"
    "  #[inline] #[must_use] fn eq(&self, other: &Self) -> ::core::primitive::bool {"
    "    #crate::bytes_of(self) == #crate::bytes_of(other)"
    "  }"
    "}"
    "impl #impl_generics ::core::cmp::Eq for #name #ty_generics #where_clause {}";

}  // namespace

Result<TokenStream> generate_byte_eq(const DeriveItem& item) {
  MC_TRY(TokenStream crate_path, memcraft_crate_name(item));
  GenericsForms g = byte_view_generics(item, crate_path);
  return quote(kByteEq, {{"impl_generics", g.impl_generics},
                         {"ty_generics", g.ty_generics},
                         {"where_clause", g.where_clause},
                         {"name", item.name},
                         {"crate", crate_path}});
}

}  // namespace memcraft
