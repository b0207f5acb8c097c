// The marker-trait driver shared by the seven layout traits.
#pragma once

#include <utility>

#include "driver/crate_path.h"
#include "driver/derivable.h"
#include "driver/helper_attributes.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "tokens/quote.h"

namespace memcraft {

// Appends `T: #trait_path` to the where clause for every type parameter, in order.
void add_trait_marker(Generics& generics, TokenSlice trait_path);

// Appends `predicate` to the where clause, creating an empty clause first.
void add_where_predicate(Generics& generics, TokenSlice predicate);

// The predicates of every `#[attr_name(bound = "...")]` in order; nothing when there is none.
Result<Option<Vec<TokenSlice>>> read_explicit_bounds(const DeriveItem& item, const char* attr_name);

// Explicit-bounds mode: the user's predicates, then `#field_ty: #trait_path` for each field
// of `fields` (the trait's perfect-derive fields, or a struct's own). Fails for an enum or a
// union without such fields.
Status add_explicit_bounds(DeriveItem& item, const Vec<TokenSlice>& predicates,
                           const Option<Fields>& fields, TokenSlice trait_path);

// What the driver emits once the trait's operations have run.
struct MarkerOutput {
  TokenStream asserts;
  ImplParts parts;
  TokenStream trait_path;
  TokenStream main_where_clause;
  Option<TokenStream> implied_trait;
};
TokenStream assemble_marker_output(const DeriveItem& item, const GenericsForms& forms,
                                   MarkerOutput&& output);

// The steps every marker trait shares, calling into the trait's operations; the generated
// code, or the compile error of the first failure.
Result<TokenStream> derive_marker_trait_inner(const Derivable& d, DeriveItem item);
TokenStream derive_marker_trait(const Derivable& d, DeriveItem item);

}  // namespace memcraft
