#include "front/byte_derives.h"

#include "front/crate_path.h"
#include "syntax/fresh_name.h"
#include "syntax/generics.h"
#include "tokens/quote.h"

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

const char kByteEq[] =
    "impl #impl_generics ::core::cmp::PartialEq for #name #ty_generics #where_clause {"
    "  #[inline] #[must_use] fn eq(&self, other: &Self) -> ::core::primitive::bool {"
    "    #crate::bytes_of(self) == #crate::bytes_of(other)"
    "  }"
    "}"
    "impl #impl_generics ::core::cmp::Eq for #name #ty_generics #where_clause {}";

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

// Both derives fill one template from the item exactly as written: no bound is added, and the
// kind of item is not looked at. `#hasher` is there for the one that hashes.
Result<TokenStream> generate(const DeriveItem& item, bool hashes) {
  MC_TRY(TokenStream crate_path, memcraft_crate_name(item));
  // A generic item's impls hold where the byte view does, `Self: NoUninit`: the derive proves
  // that for the item's own bounds plus the derived ones (`T: Pod`), which the user need not
  // write again.
  Vec<TokenStream> byte_view;
  if (!item.generics.params.empty())
    byte_view.push_back(quote("Self: #crate::NoUninit", {{"crate", crate_path}}));
  GenericsForms g = print_generics(item.generics);
  g.where_clause = where_clause(item.generics.where_clause, byte_view);
  const TokenTree hasher = hashes ? hasher_param(item, crate_path) : TokenTree();
  return quote(hashes ? kByteHash : kByteEq, {{"impl_generics", g.impl_generics},
                                              {"ty_generics", g.ty_generics},
                                              {"where_clause", g.where_clause},
                                              {"name", item.name},
                                              {"crate", crate_path},
                                              {"hasher", hasher}});
}

}  // namespace

Result<TokenStream> generate_byte_eq(const DeriveItem& item) { return generate(item, false); }

Result<TokenStream> generate_byte_hash(const DeriveItem& item) { return generate(item, true); }

}  // namespace memcraft
