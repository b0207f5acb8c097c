#include "front/byte_derives.h"

#include "front/crate_path.h"
#include "syntax/generics.h"
#include "tokens/quote.h"

namespace memcraft {
namespace {

// Both derives fill one template from the item exactly as written: no bound is added, and the
// kind of item is not looked at.
Result<TokenStream> generate(const DeriveItem& item, std::string_view tmpl) {
  MC_TRY(TokenStream crate_path, memcraft_crate_name(item));
  GenericsForms g = print_generics(item.generics);
  return quote(tmpl, {{"impl_generics", g.impl_generics},
                      {"ty_generics", g.ty_generics},
                      {"where_clause", g.where_clause},
                      {"name", item.name},
                      {"crate", crate_path}});
}

}  // namespace

Result<TokenStream> generate_byte_eq(const DeriveItem& item) {
  return generate(
      item,
      "impl #impl_generics ::core::cmp::PartialEq for #name #ty_generics #where_clause {"
      "  #[inline] #[must_use] fn eq(&self, other: &Self) -> ::core::primitive::bool {"
      "    #crate::bytes_of(self) == #crate::bytes_of(other)"
      "  }"
      "}"
      "impl #impl_generics ::core::cmp::Eq for #name #ty_generics #where_clause {}");
}

Result<TokenStream> generate_byte_hash(const DeriveItem& item) {
  return generate(
      item,
      "impl #impl_generics ::core::hash::Hash for #name #ty_generics #where_clause {"
      "  #[inline] fn hash<H: ::core::hash::Hasher>(&self, state: &mut H) {"
      "    ::core::hash::Hash::hash_slice(#crate::bytes_of(self), state)"
      "  }"
      "  #[inline] fn hash_slice<H: ::core::hash::Hasher>(data: &[Self], state: &mut H) {"
      "    ::core::hash::Hash::hash_slice(#crate::cast_slice::<_, ::core::primitive::u8>(data), "
      "state)"
      "  }"
      "}");
}

}  // namespace memcraft
