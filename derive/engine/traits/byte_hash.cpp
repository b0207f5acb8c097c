#include "traits/byte_hash.h"

#include "driver/crate_path.h"
#include "syntax/fresh_name.h"
#include "tokens/quote.h"
#include "traits/byte_view.h"

namespace memcraft {
namespace {

// The hasher's type parameter: `H`, unless the item's own parameters or the crate path use that
// name (`impl<H> Hash for S<H> { fn hash<H: Hasher>` is refused, and inside the method a crate
// path `H::...` would name the parameter).
TokenTree hasher_param(const DeriveItem& item, TokenSlice crate_path) {
  Vec<StringView> taken;
  for (const GenericParam& p : item.generics.params) add_identifiers(taken, p.name);
  add_identifiers(taken, crate_path);
  return TokenTree::ident(fresh_name("H", taken));
}

const char kByteHash[] =
    "impl #impl_generics ::core::hash::Hash for #name #ty_generics #where_clause {"
    "  #[inline] fn hash<#hasher: ::core::hash::Hasher>(&self, state: &mut #hasher) {"
    "    ::core::hash::Hash::hash_slice(#crate::bytes_of(self), state)"
    "  }"
    "  #[inline] fn hash_slice<#hasher: ::core::hash::Hasher>(data: &[Self], state: &mut "
    "#hasher) {"
    "    ::core::hash::Hash::hash_slice(#crate::cast_slice::<_, ::core::primitive::u8>(data), "
    "state)"
    "  }"
    "}";

}  // namespace

Result<TokenStream> generate_byte_hash(const DeriveItem& item) {
  MC_TRY(TokenStream crate_path, memcraft_crate_name(item));
  GenericsForms g = byte_view_generics(item, crate_path);
  const TokenTree hasher = hasher_param(item, crate_path);
  return quote(kByteHash, {{"impl_generics", g.impl_generics},
                           {"ty_generics", g.ty_generics},
                           {"where_clause", g.where_clause},
                           {"name", item.name},
                           {"crate", crate_path},
                           {"hasher", hasher}});
}

}  // namespace memcraft
