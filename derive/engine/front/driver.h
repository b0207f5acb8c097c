// The marker-trait driver shared by the seven layout traits.
#pragma once

#include <utility>

#include "front/crate_path.h"
#include "front/derivable.h"
#include "front/helper_attributes.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "tokens/quote.h"

namespace memcraft {

// Appends `T: #trait_path` to the where clause for every type parameter, in order.
void add_trait_marker(Generics& generics, const TokenStream& trait_path);

// Appends `predicate` to the where clause, creating an empty clause first.
void add_where_predicate(Generics& generics, TokenStream predicate);

template <class D>
Result<TokenStream> derive_marker_trait_inner(DeriveItem item) {
  MC_TRY(TokenStream crate_path, memcraft_crate_name(item));
  MC_TRY(TokenStream trait_path, D::ident(item, crate_path));
  const std::optional<WhereClause> user_where = item.generics.where_clause;

  const char* bounds_attr = D::explicit_bounds_attribute_name();
  bool explicit_bounds = false;
  if (bounds_attr) {
    MC_TRY(std::vector<std::vector<TokenStream>> lists,
           find_and_parse_helper_attributes<std::vector<TokenStream>>(
               item.attrs, bounds_attr, "bound", &parse_where_predicates, "Type: Trait",
               "invalid where predicate"));
    if (!lists.empty()) {
      explicit_bounds = true;
      std::optional<Fields> fields = D::perfect_derive_fields(item);
      if (!fields) {
        if (item.kind == ItemKind::Struct) {
          fields = item.fields;
        } else {
          return SpannedError::over(trait_path, item.kind == ItemKind::Enum
                                                    ? "perfect derive is not supported for enums"
                                                    : "perfect derive is not supported for unions");
        }
      }
      if (!item.generics.where_clause) item.generics.where_clause = WhereClause{};
      for (std::vector<TokenStream>& list : lists)
        for (TokenStream& predicate : list) add_where_predicate(item.generics, std::move(predicate));
      for (const Field& field : fields->fields)
        add_where_predicate(item.generics, quote("#ty: #trait", {{"ty", field.ty}, {"trait", trait_path}}));
    }
  }
  if (!explicit_bounds) add_trait_marker(item.generics, trait_path);

  GenericsForms forms = print_generics(item.generics);
  MC_CHECK(D::check_attributes(item, item.attrs));
  MC_TRY(TokenStream asserts, D::asserts(item, crate_path));
  MC_TRY(ImplParts parts, D::trait_impl(item, crate_path));

  TokenStream name{item.name};
  TokenStream out = std::move(asserts);
  extend(out, std::move(parts.items));
  TokenStream main_where = D::requires_where_clause() ? forms.where_clause : where_clause(user_where);
  quote_into(out, "unsafe impl #impl_generics #trait_path for #name #ty_generics #where_clause { #body }",
             {{"impl_generics", forms.impl_generics},
              {"trait_path", trait_path},
              {"name", name},
              {"ty_generics", forms.ty_generics},
              {"where_clause", main_where},
              {"body", parts.body}});
  if (std::optional<TokenStream> implied = D::implies_trait(crate_path)) {
    quote_into(out, "unsafe impl #impl_generics #implied for #name #ty_generics #where_clause {}",
               {{"impl_generics", forms.impl_generics},
                {"implied", *implied},
                {"name", name},
                {"ty_generics", forms.ty_generics},
                {"where_clause", forms.where_clause}});
  }
  return out;
}

// The generated code, or the compile error of the first failure.
template <class D>
TokenStream derive_marker_trait(DeriveItem item) {
  auto result = derive_marker_trait_inner<D>(std::move(item));
  if (!result) return result.error().to_compile_error();
  return std::move(result).value();
}

}  // namespace memcraft
