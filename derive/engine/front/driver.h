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
void add_trait_marker(Generics& generics, TokenSlice trait_path);

// Appends `predicate` to the where clause, creating an empty clause first.
void add_where_predicate(Generics& generics, TokenStream predicate);

// The predicates of every `#[attr_name(bound = "...")]` in order; nothing when there is none.
Result<std::optional<Vec<TokenStream>>> read_explicit_bounds(const DeriveItem& item,
                                                             const char* attr_name);

// Explicit-bounds mode: the user's predicates, then `#field_ty: #trait_path` for each field
// of `fields` (the trait's perfect-derive fields, or a struct's own). Fails for an enum or a
// union without such fields.
Status add_explicit_bounds(DeriveItem& item, Vec<TokenStream> predicates,
                           const std::optional<Fields>& fields, TokenSlice trait_path);

// `clause` with `more` appended, printed as a where clause.
TokenStream where_clause_with(std::optional<WhereClause> clause, Vec<TokenStream> more);

// What the driver emits once the trait's operations have run.
struct MarkerOutput {
  TokenStream asserts;
  ImplParts parts;
  TokenStream trait_path;
  TokenStream main_where_clause;
  std::optional<TokenStream> implied_trait;
};
TokenStream assemble_marker_output(const DeriveItem& item, const GenericsForms& forms,
                                   MarkerOutput&& output);

// The steps every marker trait shares; only the calls into `D` differ between instances.
template <class D>
Result<TokenStream> derive_marker_trait_inner(DeriveItem item) {
  MC_TRY(TokenStream crate_path, memcraft_crate_name(item));
  MC_TRY(TokenStream trait_path, D::ident(item, crate_path));
  const std::optional<WhereClause> user_where = item.generics.where_clause;

  std::optional<Vec<TokenStream>> explicit_bounds;
  if (const char* attr = D::explicit_bounds_attribute_name()) {
    MC_TRY(explicit_bounds, read_explicit_bounds(item, attr));
  }
  if (explicit_bounds) {
    std::optional<Fields> fields = D::perfect_derive_fields(item);
    MC_CHECK(add_explicit_bounds(item, std::move(*explicit_bounds), fields, trait_path));
  } else {
    add_trait_marker(item.generics, trait_path);
  }

  GenericsForms forms = print_generics(item.generics);
  MC_CHECK(D::check_attributes(item, item.attrs));
  MarkerOutput output;
  MC_TRY(output.asserts, D::asserts(item, crate_path));
  Vec<TokenStream> field_predicates;
  if (!explicit_bounds) {
    MC_TRY(field_predicates, D::impl_predicates(item, crate_path));
  }
  MC_TRY(output.parts, D::trait_impl(item, crate_path));
  output.trait_path = std::move(trait_path);
  std::optional<WhereClause> main_where =
      D::requires_where_clause() ? item.generics.where_clause : user_where;
  output.main_where_clause = where_clause_with(std::move(main_where), std::move(field_predicates));
  output.implied_trait = D::implies_trait(crate_path);
  return assemble_marker_output(item, forms, std::move(output));
}

// The generated code, or the compile error of the first failure.
template <class D>
TokenStream derive_marker_trait(DeriveItem item) {
  auto result = derive_marker_trait_inner<D>(std::move(item));
  if (!result) return result.error().to_compile_error();
  return std::move(result).value();
}

}  // namespace memcraft
