// Printing an item's generics for generated impls.
#pragma once

#include "syntax/item.h"
#include "tokens/token.h"

namespace memcraft {

// `<'a: 'b, T: Copy, const N: usize>`: every parameter with its attributes and bounds, lifetimes
// first, defaults dropped; nothing without parameters.
TokenStream impl_generics(const Generics& generics);
// `<'a, T, N>`: the parameters' names; nothing without parameters.
TokenStream ty_generics(const Generics& generics);
// `where P1, P2`; nothing when there is no clause or it holds no predicate.
TokenStream where_clause(const Option<WhereClause>& clause);
// The same with the predicates `more` after the clause's own.
TokenStream where_clause(const Option<WhereClause>& clause, const Vec<TokenStream>& more);

// The item's generic parameters in the three forms at once.
struct GenericsForms {
  TokenStream impl_generics;
  TokenStream ty_generics;
  TokenStream where_clause;
};
GenericsForms print_generics(const Generics& generics);

}  // namespace memcraft
